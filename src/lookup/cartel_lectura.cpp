#include "lookup/cartel_lectura.h"

#include "banner/dll_display.h"
#include "banner/lbf_ctrl_display.h"

#include <QLocale>
#include <QWidget>

namespace lookup {

namespace {

QString Filas(qint64 filas) {
    return QLocale().toString(filas);
}

}  // namespace

CartelLectura::CartelLectura(QWidget* ventana, AvisoLectura siguiente, const QElapsedTimer& desde, int esperaMs)
    : ventana_(ventana), siguiente_(std::move(siguiente)), desde_(desde), esperaMs_(esperaMs) {
    if (!desde_.isValid()) desde_.start();
}

CartelLectura::~CartelLectura() {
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
        cartel_->Ventana()->setWindowModality(Qt::ApplicationModal);
        cartel_->CartelInicio(QStringLiteral("Procesando Datos"), true);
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
