#pragma once
// The wait banner as a long-running task uses it:
//
//     banner::Dll_Display cartel(ventana);
//     cartel.CartelInicio("Leyendo artículos", true);
//     for (...) {
//         bool cancelado = false;
//         cartel.CartelMostrar(cancelado, QStringLiteral("Artículo %1").arg(n));
//         if (cancelado) break;
//         ...
//     }
//     cartel.CartelCerrar();
//
// The banner runs on the caller's thread: it animates and answers its
// cancel button while the caller lets window events be processed, which
// CartelMostrar does on every call.

#include "platform/ado/variant.h"

#include <QPointer>
#include <QString>
#include <optional>

class QWidget;

namespace banner {

class Lbf_CtrlDisplay;

class Dll_Display {
public:
    // The banner stays above `propietario` and takes input while that window
    // is modal. Without one, the modal window or the active window at the
    // time the banner is created.
    explicit Dll_Display(QWidget* propietario = nullptr);
    ~Dll_Display();
    Dll_Display(const Dll_Display&) = delete;
    Dll_Display& operator=(const Dll_Display&) = delete;

    // Caption := Titulo; the cancel button is visible exactly when
    // PermiteCancelar; the banner is shown without blocking and without
    // taking the focus.
    void CartelInicio(const QString& Titulo, bool PermiteCancelar);
    // Each given line replaces the text of its LblCtrol (a Null value gives an
    // empty line; an omitted line is left alone); repaints; Cancelado := the
    // cancel button was pressed; then processes pending window events.
    void CartelMostrar(bool& Cancelado, const std::optional<plat::Variant>& L1 = std::nullopt,
                       const std::optional<plat::Variant>& L2 = std::nullopt,
                       const std::optional<plat::Variant>& L3 = std::nullopt);
    // Hides and releases the banner; the next call creates a fresh one.
    void CartelCerrar();
    // true: above all windows that are not themselves always on top.
    void Siempre_Visible(bool valor);

    // The banner window, or nullptr when none exists (does not create one).
    Lbf_CtrlDisplay* Ventana() const { return cartel_.data(); }

private:
    Lbf_CtrlDisplay& Cartel();

    QPointer<QWidget> propietario_;
    QPointer<Lbf_CtrlDisplay> cartel_;
};

}  // namespace banner
