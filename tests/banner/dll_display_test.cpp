// The wait banner: its states, its lines, its cancel button and that it
// never takes the keyboard from the window that shows it.

#include "banner/cuadros_animacion.h"
#include "banner/dll_display.h"
#include "banner/lbf_ctrl_display.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <optional>

namespace {

using banner::Dll_Display;
using banner::Lbf_CtrlDisplay;

// Counts the top-level widgets that are banner windows. Tests call it after closing to prove no
// banner window is left; with one banner still open it would return 1.
int CartelesAbiertos() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (qobject_cast<Lbf_CtrlDisplay*>(w)) ++n;
    }
    return n;
}

// Reads labels 0, 1 and 2 in that order, so a test can compare all three lines with a single
// QStringList.
QStringList Lineas(const Lbf_CtrlDisplay& cartel) {
    return {cartel.LblCtrol(0)->text(), cartel.LblCtrol(1)->text(), cartel.LblCtrol(2)->text()};
}

// Runs once with the cancel button allowed and once without. Each pass opens a fresh banner and
// closes it again. Only the button's visibility follows the second argument of CartelInicio; the
// caption, the button text and the three empty lines are the same in both passes.
TEST(Cartel, CartelInicioShowsTheCaptionAndTheCancelButtonOnRequest) {
    for (const bool permite : {true, false}) {
        Dll_Display cartel;
        cartel.CartelInicio(QStringLiteral("Leyendo artículos"), permite);
        Lbf_CtrlDisplay* v = cartel.Ventana();
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(v->isVisible());
        EXPECT_EQ(v->windowTitle(), "Leyendo artículos");
        EXPECT_EQ(v->CmdDisplayCancelar()->isVisible(), permite);
        EXPECT_EQ(v->CmdDisplayCancelar()->text(), "&Cancelar");
        EXPECT_EQ(Lineas(*v), QStringList({"", "", ""}));
        cartel.CartelCerrar();
    }
}

// Builds the window directly, without Dll_Display. The expected opacity is 200/255, about 0.784,
// with 0.005 of slack for the window system's rounding. The centre may be off by 1 pixel, because
// an odd width or height cannot be halved evenly.
TEST(Cartel, ANewBannerIsCentredHalfTransparentAndAnimatesEveryHundredMilliseconds) {
    Lbf_CtrlDisplay v;
    EXPECT_EQ(v.windowTitle(), "Procesando Datos");
    EXPECT_NEAR(v.windowOpacity(), 200.0 / 255.0, 0.005);
    const QRect pantalla = QGuiApplication::primaryScreen()->geometry();
    EXPECT_LE(std::abs(v.geometry().center().x() - pantalla.center().x()), 1);
    EXPECT_LE(std::abs(v.geometry().center().y() - pantalla.center().y()), 1);
    EXPECT_EQ(v.Timer1()->interval(), 100);
    EXPECT_TRUE(v.Timer1()->isActive());
    EXPECT_EQ(v.CuadroMostrado(), 1);
    EXPECT_EQ(v.Contador(), 0);
    ASSERT_EQ(v.ImageList1().size(), 12);
    // The timer really advances the picture.
    QTRY_VERIFY(v.CuadroMostrado() != 1);
}

// The timer is stopped, so only the explicit Timer1_Timer calls move the picture. The first call
// still shows frame 1, the same value a new banner starts with. Fourteen calls run 1 to 12 and
// wrap to 1 and 2, and the test expects Contador to read 2 at that point.
TEST(Cartel, TheAnimationRunsFramesOneToTwelveAndStartsOver) {
    Lbf_CtrlDisplay v;
    v.Timer1()->stop();
    QList<int> mostrados;
    for (int i = 0; i < 14; ++i) {
        v.Timer1_Timer();
        mostrados << v.CuadroMostrado();
        // The picture shown is the frame of that number.
        EXPECT_EQ(v.Image1()->pixmap().toImage(), v.ImageList1().at(v.CuadroMostrado() - 1).toImage());
    }
    EXPECT_EQ(mostrados, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2}));
    EXPECT_EQ(v.Contador(), 2);
}

TEST(Cartel, TheTwelveFramesAreDistinctPictures) {
    // Each frame is compared with the next one; the modulo wraps the comparison, so frame 12 is
    // checked against frame 1.
    const QVector<QPixmap> cuadros = banner::CuadrosAnimacion(40);
    ASSERT_EQ(cuadros.size(), 12);
    for (int i = 0; i < cuadros.size(); ++i) {
        EXPECT_EQ(cuadros[i].size(), QSize(40, 40));
        const QImage actual = cuadros[i].toImage();
        const QImage siguiente = cuadros[(i + 1) % cuadros.size()].toImage();
        EXPECT_NE(actual, siguiente) << "frame " << i + 1;
        // Something is drawn.
        QImage vacia(actual.size(), actual.format());
        // The image is filled explicitly because a QImage built from a size and a format holds
        // uninitialised pixels, and the comparison needs a truly empty picture.
        vacia.fill(Qt::transparent);
        EXPECT_NE(actual, vacia) << "frame " << i + 1;
    }
}

// In each case, std::nullopt means "leave this line alone" and a Variant means "replace it". A
// null Variant and a default Variant both leave their line empty, and numbers come back as their
// text.
TEST(Cartel, CartelMostrarReplacesTheGivenLinesOnly) {
    using L = std::optional<plat::Variant>;
    struct Caso {
        const char* nombre;
        L l1, l2, l3;
        QStringList esperado;
    };
    const QList<Caso> casos = {
        {"all three", plat::Variant("uno"), plat::Variant("dos"), plat::Variant("tres"), {"uno", "dos", "tres"}},
        {"none: only repaints", std::nullopt, std::nullopt, std::nullopt, {"a", "b", "c"}},
        {"second only", std::nullopt, plat::Variant("nuevo"), std::nullopt, {"a", "nuevo", "c"}},
        {"null empties its line", plat::Variant::null(), std::nullopt, plat::Variant(), {"", "b", ""}},
        {"numbers as text", plat::Variant(42), plat::Variant(1.5), std::nullopt, {"42", "1.5", "c"}},
    };
    for (const Caso& caso : casos) {
        Dll_Display cartel;
        cartel.CartelInicio(QStringLiteral("x"), true);
        bool cancelado = true;
        // Sets a, b and c first, so each case shows exactly which lines its own call changed.
        // cancelado starts as true, so the later EXPECT_FALSE proves that CartelMostrar writes
        // false when no cancel has happened.
        cartel.CartelMostrar(cancelado, plat::Variant("a"), plat::Variant("b"), plat::Variant("c"));
        cartel.CartelMostrar(cancelado, caso.l1, caso.l2, caso.l3);
        EXPECT_EQ(Lineas(*cartel.Ventana()), caso.esperado) << caso.nombre;
        EXPECT_FALSE(cancelado) << caso.nombre;
        cartel.CartelCerrar();
    }
}

// The first click changes the caption to "Abortado" and the second leaves it that way. cancelado
// is reset to false before each of the three calls, so every call must write true itself. After
// CartelCerrar, a new CartelInicio must reset the caption, the counter and the lines.
TEST(Cartel, CancelIsReportedUntilTheBannerIsClosedAndAFreshBannerStartsClean) {
    Dll_Display cartel;
    cartel.CartelInicio(QStringLiteral("Copiando"), true);
    bool cancelado = true;
    cartel.CartelMostrar(cancelado, plat::Variant("paso 1"));
    EXPECT_FALSE(cancelado);

    QPushButton* boton = cartel.Ventana()->CmdDisplayCancelar();
    QTest::mouseClick(boton, Qt::LeftButton);
    EXPECT_EQ(boton->text(), "Abortado");
    QTest::mouseClick(boton, Qt::LeftButton);
    EXPECT_EQ(boton->text(), "Abortado");
    for (int i = 0; i < 3; ++i) {
        cancelado = false;
        cartel.CartelMostrar(cancelado);
        EXPECT_TRUE(cancelado);
    }

    cartel.CartelCerrar();
    EXPECT_EQ(cartel.Ventana(), nullptr);
    EXPECT_EQ(CartelesAbiertos(), 0);

    cartel.CartelInicio(QStringLiteral("Otra vez"), true);
    cartel.CartelMostrar(cancelado);
    EXPECT_FALSE(cancelado);
    EXPECT_EQ(cartel.Ventana()->CmdDisplayCancelar()->text(), "&Cancelar");
    EXPECT_EQ(cartel.Ventana()->Contador(), 0);
    EXPECT_EQ(Lineas(*cartel.Ventana()), QStringList({"", "", ""}));
    cartel.CartelCerrar();
}

// The caption comparison is exact and case-sensitive. A caption in other letter case does not
// count as a cancel.
TEST(Cartel, OnlyTheExactCaptionAbortadoCountsAsCancel) {
    Dll_Display cartel;
    cartel.CartelInicio(QStringLiteral("x"), true);
    bool cancelado = true;
    cartel.Ventana()->CmdDisplayCancelar()->setText(QStringLiteral("ABORTADO"));
    cartel.CartelMostrar(cancelado);
    EXPECT_FALSE(cancelado);
    cartel.CartelCerrar();
}

// Closing a banner that was never started must not create a window.
TEST(Cartel, CartelCerrarWithoutCartelInicioLeavesNoBanner) {
    Dll_Display cartel;
    cartel.CartelCerrar();
    EXPECT_EQ(cartel.Ventana(), nullptr);
    EXPECT_EQ(CartelesAbiertos(), 0);
}

// QTest::qSleep does not process events. The frame can therefore only change if CartelMostrar lets
// the timer run. The 5-second limit stops a failing run from looping for ever.
TEST(Cartel, CartelMostrarKeepsTheAnimationRunning) {
    Dll_Display cartel;
    cartel.CartelInicio(QStringLiteral("x"), false);
    const int antes = cartel.Ventana()->CuadroMostrado();
    QElapsedTimer reloj;
    reloj.start();
    bool cancelado = false;
    // A busy caller that only calls CartelMostrar between its steps.
    while (cartel.Ventana()->CuadroMostrado() == antes && reloj.elapsed() < 5000) {
        QTest::qSleep(5);
        cartel.CartelMostrar(cancelado);
    }
    EXPECT_NE(cartel.Ventana()->CuadroMostrado(), antes);
    cartel.CartelCerrar();
}

// In Qt, changing a widget's window flags hides it. The test therefore checks that the banner is
// visible again and still in the same place after each toggle.
TEST(Cartel, SiempreVisiblePutsTheBannerOnTopAndBackKeepingItsPlace) {
    Dll_Display cartel;
    cartel.CartelInicio(QStringLiteral("x"), true);
    Lbf_CtrlDisplay* v = cartel.Ventana();
    const QRect antes = v->geometry();
    cartel.Siempre_Visible(true);
    EXPECT_TRUE(v->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->geometry(), antes);
    cartel.Siempre_Visible(false);
    EXPECT_FALSE(v->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->geometry(), antes);
    // The banner never takes the focus, before or after.
    EXPECT_TRUE(v->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    cartel.CartelCerrar();
}

TEST(Cartel, TheWindowThatShowsTheBannerKeepsTheKeyboard) {
    QWidget ventana;
    auto* campo = new QLineEdit(&ventana);
    (new QVBoxLayout(&ventana))->addWidget(campo);
    // The owner window is shown, activated and given a focused field before the banner appears.
    // Anything that steals activation or focus afterwards would show up in the checks below.
    ventana.show();
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    campo->setFocus();

    Dll_Display cartel(&ventana);
    cartel.CartelInicio(QStringLiteral("Procesando"), true);
    bool cancelado = false;
    cartel.CartelMostrar(cancelado, plat::Variant("uno"));
    // The short wait lets the window system deliver any activation change before activeWindow and
    // focusWidget are read.
    QTest::qWait(50);

    Lbf_CtrlDisplay* v = cartel.Ventana();
    EXPECT_TRUE(v->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(v->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_EQ(QApplication::activeWindow(), &ventana);
    EXPECT_EQ(QApplication::focusWidget(), campo);
    QTest::keyClicks(campo, QStringLiteral("abc"));
    EXPECT_EQ(campo->text(), "abc");
    // Clicking the cancel button does not take the keyboard either.
    QTest::mouseClick(v->CmdDisplayCancelar(), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), campo);
    cartel.CartelCerrar();
}

// dialogo.exec() runs a modal loop, and the zero-delay singleShot runs the body inside that loop.
// The click is sent to the banner's QWindow, so Qt's modal blocking applies to it just as it would
// to a user's click. cancelado is read only after exec returns.
TEST(Cartel, TheCancelButtonAnswersWhileTheOwnerIsModal) {
    QDialog dialogo;
    Dll_Display cartel(&dialogo);
    bool cancelado = false;
    QTimer::singleShot(0, &dialogo, [&] {
        cartel.CartelInicio(QStringLiteral("Leyendo"), true);
        QWidget* boton = cartel.Ventana()->CmdDisplayCancelar();
        // A click through the window system, as a user's, which modality filters.
        QTest::mouseClick(cartel.Ventana()->windowHandle(), Qt::LeftButton, {},
                          boton->mapTo(cartel.Ventana(), boton->rect().center()));
        cartel.CartelMostrar(cancelado);
        dialogo.accept();
    });
    dialogo.exec();
    EXPECT_TRUE(cancelado);
    cartel.CartelCerrar();
}

// The owner is destroyed at the end of the inner block. The test expects Ventana to report null
// from then on. A later CartelInicio must build a new window with the new caption, and deleting
// the Dll_Display must leave no banner behind.
TEST(Cartel, ABannerWhoseOwnerIsGoneIsCreatedAgain) {
    Dll_Display* cartel = nullptr;
    {
        QWidget ventana;
        cartel = new Dll_Display(&ventana);
        cartel->CartelInicio(QStringLiteral("x"), true);
        ASSERT_NE(cartel->Ventana(), nullptr);
    }
    EXPECT_EQ(cartel->Ventana(), nullptr);
    cartel->CartelInicio(QStringLiteral("y"), false);
    ASSERT_NE(cartel->Ventana(), nullptr);
    EXPECT_EQ(cartel->Ventana()->windowTitle(), "y");
    delete cartel;
    EXPECT_EQ(CartelesAbiertos(), 0);
}

}  // namespace
