#include "lookup/cartel_lectura.h"

#include "banner/dll_display.h"
#include "banner/lbf_ctrl_display.h"
#include "lookup/entrada_retenida.h"

#include <QPushButton>
#include <QWidget>

namespace lookup {

QString CantidadFilas(qint64 filas) {
    QString texto = QString::number(filas);
    const qsizetype signo = filas < 0 ? 1 : 0;
    for (qsizetype i = texto.size() - 3; i > signo; i -= 3) texto.insert(i, u'.');
    return texto;
}

CartelLectura::CartelLectura(QWidget* ventana, AvisoLectura siguiente, const QElapsedTimer& desde,
                             EntradaRetenida* retenida, int esperaMs)
    : ventana_(ventana), siguiente_(std::move(siguiente)), desde_(desde), esperaMs_(esperaMs), retenida_(retenida) {
    if (!desde_.isValid()) desde_.start();
    if (!retenida_) {
        propia_ = std::make_unique<EntradaRetenida>(ventana);
        retenida_ = propia_.get();
    }
}

CartelLectura::~CartelLectura() {
    retenida_->SetCartel(nullptr, nullptr);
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
        // Held from here on: the first CartelMostrar already processes events.
        cartel_->CartelInicio(QStringLiteral("Procesando Datos"), true);
        retenida_->SetCartel(cartel_->Ventana(), cartel_->Ventana()->CmdDisplayCancelar());
        bool nada = false;
        cartel_->CartelMostrar(nada, plat::Variant(QStringLiteral("Leyendo las filas de la consulta")),
                               plat::Variant(QString()),
                               plat::Variant(QStringLiteral("Cancelar conserva las filas ya leídas")));
        cartel_->Ventana()->CmdDisplayCancelar()->setToolTip(
            QStringLiteral("Detiene la lectura; las filas ya leídas quedan en la lista (Esc)"));
        mostrado_ = true;
    }
    bool cancelado = false;
    cartel_->CartelMostrar(cancelado, std::nullopt,
                           plat::Variant(CantidadFilas(filasLeidas) + QStringLiteral(" filas leídas")));
    if (cancelado) cancelada_ = true;
    return !cancelado;
}

QString TituloLecturaCancelada(qint64 filasLeidas) {
    return QStringLiteral("CONSULTA - lectura cancelada: se muestran las primeras ") + CantidadFilas(filasLeidas) +
           QStringLiteral(" filas");
}

}  // namespace lookup
