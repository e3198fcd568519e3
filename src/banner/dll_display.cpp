#include "banner/dll_display.h"

#include "banner/lbf_ctrl_display.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

namespace banner {

Dll_Display::Dll_Display(QWidget* propietario) : propietario_(propietario) {}

Dll_Display::~Dll_Display() {
    delete cartel_.data();
}

Lbf_CtrlDisplay& Dll_Display::Cartel() {
    if (!cartel_) {
        QWidget* duenio = propietario_.data();
        if (!duenio) duenio = QApplication::activeModalWidget();
        if (!duenio) duenio = QApplication::activeWindow();
        if (duenio) duenio = duenio->window();
        cartel_ = new Lbf_CtrlDisplay(duenio);
    }
    return *cartel_;
}

void Dll_Display::CartelInicio(const QString& Titulo, bool PermiteCancelar) {
    Lbf_CtrlDisplay& cartel = Cartel();
    cartel.setWindowTitle(Titulo);
    cartel.CmdDisplayCancelar()->setVisible(PermiteCancelar);
    cartel.show();
}

void Dll_Display::CartelMostrar(bool& Cancelado, const std::optional<plat::Variant>& L1,
                                const std::optional<plat::Variant>& L2, const std::optional<plat::Variant>& L3) {
    Lbf_CtrlDisplay& cartel = Cartel();
    const std::optional<plat::Variant>* lineas[3] = {&L1, &L2, &L3};
    for (int i = 0; i < 3; ++i) {
        if (lineas[i]->has_value()) cartel.LblCtrol(i)->setText((*lineas[i])->text());
    }
    if (cartel.isVisible()) cartel.repaint();
    Cancelado = cartel.CancelacionPedida();
    QCoreApplication::processEvents();
}

void Dll_Display::CartelCerrar() {
    Lbf_CtrlDisplay& cartel = Cartel();
    cartel.hide();
    delete &cartel;
    cartel_.clear();
}

void Dll_Display::Siempre_Visible(bool valor) {
    Cartel().SiempreVisible(valor);
}

}  // namespace banner
