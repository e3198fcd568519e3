#include "lookup/cartel_lectura.h"

#include "banner/dll_display.h"
#include "banner/lbf_ctrl_display.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPushButton>
#include <QWidget>
#include <QWindow>

namespace lookup {

namespace {

QString Filas(qint64 filas) {
    return QLocale().toString(filas);
}

bool EsEntrada(QEvent::Type tipo) {
    switch (tipo) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Holds back the input of every window but the banner; Esc cancels.
class FiltroLectura : public QObject {
public:
    explicit FiltroLectura(banner::Lbf_CtrlDisplay* cartel) : cartel_(cartel) {}

    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (!cartel_ || !EsEntrada(evento->type()) || DelCartel(objeto)) return false;
        if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_Escape &&
            cartel_->CmdDisplayCancelar()->isVisible())
            cartel_->CmdDisplayCancelar()->click();
        if (evento->type() == QEvent::Close) evento->ignore();
        return true;
    }

private:
    bool DelCartel(QObject* objeto) const {
        if (auto* w = qobject_cast<QWidget*>(objeto)) return w->window() == cartel_;
        if (auto* v = qobject_cast<QWindow*>(objeto)) return v == cartel_->windowHandle();
        return false;
    }

    QPointer<banner::Lbf_CtrlDisplay> cartel_;
};

CartelLectura::CartelLectura(QWidget* ventana, AvisoLectura siguiente, const QElapsedTimer& desde, int esperaMs)
    : ventana_(ventana), siguiente_(std::move(siguiente)), desde_(desde), esperaMs_(esperaMs) {
    if (!desde_.isValid()) desde_.start();
}

CartelLectura::~CartelLectura() {
    filtro_.reset();
    if (cartel_) cartel_->CartelCerrar();
}

AvisoLectura CartelLectura::Aviso() {
    return [this](qint64 filasLeidas) { return Avisa(filasLeidas); };
}

bool CartelLectura::Avisa(qint64 filasLeidas) {
    if (siguiente_ && !siguiente_(filasLeidas)) {
        cancelada_ = true;
        return false;
    }
    if (!mostrado_) {
        if (desde_.elapsed() <= esperaMs_) return true;
        // Above the list when it is on screen; otherwise (the first read,
        // before the list is shown) above whatever window is in front.
        cartel_ = std::make_unique<banner::Dll_Display>(ventana_ && ventana_->isVisible() ? ventana_.data() : nullptr);
        bool nada = false;
        cartel_->CartelMostrar(nada, plat::Variant(QStringLiteral("Leyendo las filas de la consulta")),
                               plat::Variant(QString()),
                               plat::Variant(QStringLiteral("Cancelar conserva las filas ya leídas")));
        cartel_->CartelInicio(QStringLiteral("Procesando Datos"), true);
        cartel_->Ventana()->CmdDisplayCancelar()->setToolTip(
            QStringLiteral("Detiene la lectura; las filas ya leídas quedan en la lista (Esc)"));
        filtro_ = std::make_unique<FiltroLectura>(cartel_->Ventana());
        QCoreApplication::instance()->installEventFilter(filtro_.get());
        mostrado_ = true;
    }
    bool cancelado = false;
    cartel_->CartelMostrar(cancelado, std::nullopt, plat::Variant(Filas(filasLeidas) + QStringLiteral(" filas leídas")));
    if (cancelado) cancelada_ = true;
    return !cancelado;
}

QString TituloLecturaCancelada(qint64 filasLeidas) {
    return QStringLiteral("CONSULTA - lectura cancelada: se muestran las primeras ") + Filas(filasLeidas) +
           QStringLiteral(" filas");
}

}  // namespace lookup
