#pragma once
// The wait banner: a small semi-transparent window with three lines of
// progress text, an endless busy animation and an optional cancel button.
// It never takes the keyboard: the window that shows it keeps the focus.
// Dll_Display is the interface a task calls; this is the window itself.

#include <QPixmap>
#include <QPointer>
#include <QVector>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

namespace banner {

class Lbf_CtrlDisplay : public QWidget {
    Q_OBJECT
public:
    // The banner stays above `propietario` (a window; may be null) and takes
    // input even while that window is modal.
    explicit Lbf_CtrlDisplay(QWidget* propietario = nullptr);
    ~Lbf_CtrlDisplay() override;

    // Controls (object names LblCtrol_0 to LblCtrol_2, CmdDisplayCancelar, Image1, Timer1).
    QLabel* LblCtrol(int indice) const;
    QPushButton* CmdDisplayCancelar() const { return cmdCancelar_; }
    QLabel* Image1() const { return image1_; }
    QTimer* Timer1() const { return timer1_; }
    // The twelve animation frames, frame n as element n - 1.
    const QVector<QPixmap>& ImageList1() const { return imageList1_; }

    // The frame counter (0 to 11) and the frame Image1 shows (1 to 12).
    int Contador() const { return contador_; }
    int CuadroMostrado() const { return cuadroMostrado_; }

    // The cancel request: the button's caption is exactly "Abortado".
    bool CancelacionPedida() const;

    // Above every window that is not itself always on top (true), or back
    // to the ordinary stacking (false). Position and size stay as they are.
    void SiempreVisible(bool valor);

    // Advances the animation by one frame (what Timer1 does every 100 ms).
    void Timer1_Timer();

protected:
    // The window system cannot close the banner: its task closes it.
    void closeEvent(QCloseEvent* evento) override;
    // A window system that activates the banner anyway (one that ignores the
    // no-focus hint) gives the activation back to the window that had it.
    void showEvent(QShowEvent* evento) override;
    bool event(QEvent* evento) override;

private:
    void CmdDisplayCancelar_Click();
    void MuestraCuadro(int numero);
    void Centra();

    QLabel* lblCtrol_[3] = {nullptr, nullptr, nullptr};
    QPushButton* cmdCancelar_ = nullptr;
    QLabel* image1_ = nullptr;
    QTimer* timer1_ = nullptr;
    QVector<QPixmap> imageList1_;
    QPointer<QWidget> ventanaActiva_;  // the active window when the banner was shown
    int contador_ = 0;
    int cuadroMostrado_ = 0;
};

// The banner's texts.
inline const QString TituloInicial = QStringLiteral("Procesando Datos");
inline const QString TextoCancelar = QStringLiteral("&Cancelar");
inline const QString TextoAbortado = QStringLiteral("Abortado");
inline constexpr int IntervaloAnimacionMs = 100;
inline constexpr int OpacidadCartel = 200;  // of 255

}  // namespace banner
