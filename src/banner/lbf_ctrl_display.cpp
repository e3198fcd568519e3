/*
 * Builds and runs the wait banner window. The constructor lays out the animation label, three
 * fixed-width text lines and the cancel button in a grid, loads the frames, sizes and centres the
 * window and starts the timer. Each timer tick moves the frame counter forward and shows the
 * matching frame. Pressing cancel only changes the button's caption, and CancelacionPedida reads
 * that caption back as the request. The show, activation and close handlers keep the banner from
 * taking the focus and from being closed by the window system.
 */
#include "banner/lbf_ctrl_display.h"

#include "banner/cuadros_animacion.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace banner {

namespace {

// Side of the square animation label and of each frame the loader draws, in device-independent
// pixels.
constexpr int LadoAnimacion = 40;
constexpr int AnchoLineas = 300;

Qt::WindowFlags BanderasCartel() {
    // A tool window with a caption and nothing to close it with; it never
    // receives the keyboard focus.
    return Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowDoesNotAcceptFocus;
}

}  // namespace

Lbf_CtrlDisplay::Lbf_CtrlDisplay(QWidget* propietario) : QWidget(propietario, BanderasCartel()) {
    setObjectName(QStringLiteral("Lbf_CtrlDisplay"));
    setWindowTitle(TituloInicial);
    // Needed together with Qt::WindowDoesNotAcceptFocus so that showing the banner does not pull
    // activation away from the window the task runs in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);

    image1_ = new QLabel(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setFixedSize(LadoAnimacion, LadoAnimacion);
    image1_->setAlignment(Qt::AlignCenter);

    auto* rejilla = new QGridLayout(this);
    rejilla->setContentsMargins(11, 11, 11, 11);
    rejilla->setHorizontalSpacing(12);
    rejilla->setVerticalSpacing(2);
    rejilla->addWidget(image1_, 0, 0, 3, 1, Qt::AlignCenter);

    // Line i goes to grid row i, column 1, beside the animation that spans rows 0 to 2.
    for (int i = 0; i < 3; ++i) {
        auto* linea = new QLabel(this);
        linea->setObjectName(QStringLiteral("LblCtrol_%1").arg(i));
        linea->setAutoFillBackground(true);
        QPalette paleta = linea->palette();
        paleta.setColor(QPalette::Window, Qt::white);
        paleta.setColor(QPalette::WindowText, Qt::black);
        linea->setPalette(paleta);
        linea->setContentsMargins(4, 1, 4, 1);
        linea->setTextFormat(Qt::PlainText);
        // A long text is cut at the banner's edge instead of widening it.
        linea->setFixedSize(AnchoLineas, linea->fontMetrics().height() + 4);
        lblCtrol_[i] = linea;
        rejilla->addWidget(linea, i, 1);
    }

    cmdCancelar_ = new QPushButton(TextoCancelar, this);
    cmdCancelar_->setObjectName(QStringLiteral("CmdDisplayCancelar"));
    cmdCancelar_->setFocusPolicy(Qt::NoFocus);
    cmdCancelar_->setAutoDefault(false);
    cmdCancelar_->setToolTip(QStringLiteral("Pide al proceso en curso que se detenga"));
    // Row 3 stays empty as a 6-pixel gap, so the cancel button sits in row 4 below the text lines.
    rejilla->setRowMinimumHeight(3, 6);
    rejilla->addWidget(cmdCancelar_, 4, 1, Qt::AlignRight);
    connect(cmdCancelar_, &QPushButton::clicked, this, [this] { CmdDisplayCancelar_Click(); });

    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(IntervaloAnimacionMs);
    connect(timer1_, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    // The load: the animation frames, frame 1, the size of the contents,
    // centred on the screen, 200/255 opaque; then the animation runs.
    imageList1_ = CuadrosAnimacion(LadoAnimacion, devicePixelRatioF());
    // Frame 1 goes in before the size is taken, so the label already holds a pixmap when sizeHint
    // is computed.
    MuestraCuadro(1);
    // Centra reads width() and height(), so the size must be fixed before it is called.
    setFixedSize(sizeHint());
    Centra();
    // 200 / 255.0 gives an opacity of about 0.78.
    setWindowOpacity(OpacidadCartel / 255.0);
    timer1_->start();
}

Lbf_CtrlDisplay::~Lbf_CtrlDisplay() = default;

QLabel* Lbf_CtrlDisplay::LblCtrol(int indice) const {
    // Any index outside 0..2 gives nullptr instead of reading past the array.
    return indice >= 0 && indice < 3 ? lblCtrol_[indice] : nullptr;
}

bool Lbf_CtrlDisplay::CancelacionPedida() const {
    return cmdCancelar_->text() == TextoAbortado;  // case-sensitive
}

void Lbf_CtrlDisplay::SiempreVisible(bool valor) {
    // Nothing is done when the flag already matches, which avoids the hide and show that changing
    // the flag causes.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == valor) return;
    const QPoint posicion = pos();
    const QSize tamano = size();
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, valor);  // hides a shown window
    move(posicion);
    resize(tamano);
    if (visible) show();
}

// Starting from 0, the ticks show frames 1, 2, ... up to CantidadCuadros. When that last frame is
// shown the counter drops to 0, so the next tick shows frame 1 again.
void Lbf_CtrlDisplay::Timer1_Timer() {
    ++contador_;
    MuestraCuadro(contador_);
    if (contador_ >= CantidadCuadros) contador_ = 0;
}

void Lbf_CtrlDisplay::CmdDisplayCancelar_Click() {
    cmdCancelar_->setText(TextoAbortado);
}

void Lbf_CtrlDisplay::MuestraCuadro(int numero) {
    cuadroMostrado_ = numero;
    // Frame n is element n - 1. QVector::value returns an empty pixmap for an index out of range
    // instead of failing.
    image1_->setPixmap(imageList1_.value(numero - 1));
}

void Lbf_CtrlDisplay::Centra() {
    // The parent's screen is used when there is a parent, otherwise the primary screen. The full
    // screen geometry is used, not the available area. Example: a 1920x1080 screen at (0,0) and a
    // 360x120 banner give a position of (780, 480).
    const QScreen* pantalla = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!pantalla) return;
    const QRect area = pantalla->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void Lbf_CtrlDisplay::showEvent(QShowEvent* evento) {
    QWidget* activa = QApplication::activeWindow();
    // The banner itself is never recorded, so a second show while it is active keeps the earlier
    // window.
    if (activa != this) ventanaActiva_ = activa;
    QWidget::showEvent(evento);
}

bool Lbf_CtrlDisplay::event(QEvent* evento) {
    // This only acts while the recorded window still exists (QPointer) and is visible.
    if (evento->type() == QEvent::WindowActivate && ventanaActiva_ && ventanaActiva_->isVisible()) {
        ventanaActiva_->activateWindow();
    }
    return QWidget::event(evento);
}

void Lbf_CtrlDisplay::closeEvent(QCloseEvent* evento) {
    // Only closes that come from the window system are refused; close() called by code still goes
    // through.
    if (evento->spontaneous()) {
        evento->ignore();
        return;
    }
    QWidget::closeEvent(evento);
}

}  // namespace banner
