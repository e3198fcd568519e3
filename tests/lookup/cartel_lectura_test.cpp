// The list window's wait banner: a long read shows it, it animates while
// the rows arrive, and its cancel keeps the rows read so far.

#include "base_lookup.h"

#include "banner/lbf_ctrl_display.h"
#include "lookup/cartel_lectura.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QKeyEvent>
#include <QThread>
#include <QWindow>

namespace {

using lookup::Lib_ClsCons3;
using lookup::Lib_FrmCons3;
using lookuptest::Ventana;

banner::Lbf_CtrlDisplay* CartelAbierto() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<banner::Lbf_CtrlDisplay*>(w); c && c->isVisible()) return c;
    return nullptr;
}

class CartelLecturaTest : public lookuptest::BaseLookupTest {
protected:
    static constexpr int Filas = 40000;

    void SetUp() override {
        BaseLookupTest::SetUp();
        Ejecuta(QStringLiteral("INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION) SELECT printf('%06d', n), 'Centro ' || n "
                               "FROM (WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < %1) "
                               "SELECT n FROM c)")
                    .arg(Filas));
    }

    // What the test hook saw after each block.
    struct Visto {
        qint64 filas = 0;
        bool cartel = false;
        bool conCancelar = false;
        int cuadro = 0;
    };

    // A list window reading `sql`, slowed by `esperaMs` per block; with `cancela`
    // the banner's cancel button is clicked, as a user would, once it shows.
    std::unique_ptr<Lib_FrmCons3> Lee(int esperaMs, bool cancela, QVector<Visto>& vistos,
                                      const QString& sql = "SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO") {
        auto v = std::make_unique<Lib_FrmCons3>();
        v->CarpetaAnchos = carpeta.path();
        v->SQL = sql;
        v->ProgresoLectura = [&, esperaMs, cancela](qint64 filas) {
            Visto visto;
            visto.filas = filas;
            if (banner::Lbf_CtrlDisplay* c = CartelAbierto()) {
                visto.cartel = true;
                visto.conCancelar = c->CmdDisplayCancelar()->isVisible();
                visto.cuadro = c->CuadroMostrado();
                if (cancela) {
                    QPushButton* b = c->CmdDisplayCancelar();
                    QTest::mouseClick(c->windowHandle(), Qt::LeftButton, {}, b->mapTo(c, b->rect().center()));
                }
            }
            vistos << visto;
            QThread::msleep(static_cast<unsigned long>(esperaMs));
            return true;
        };
        v->Load();
        return v;
    }
};

// Notes every banner shown while it lives.
class VigilaCarteles : public QObject {
public:
    VigilaCarteles() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && qobject_cast<banner::Lbf_CtrlDisplay*>(o)) ++mostrados;
        return false;
    }
    int mostrados = 0;
};

TEST_F(CartelLecturaTest, AQuickReadShowsNoBanner) {
    VigilaCarteles vigila;
    QVector<Visto> vistos;
    auto v = Lee(0, false, vistos, "SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO WHERE CODIGO <= '010000'");
    EXPECT_EQ(v->Modelo().Filas(), 10000);
    EXPECT_EQ(vigila.mostrados, 0);
    EXPECT_EQ(v->findChild<QLabel*>("Label1")->text(), "CONSULTA");
}

TEST_F(CartelLecturaTest, ALongReadShowsTheAnimatedBannerUntilTheLastRow) {
    QVector<Visto> vistos;
    VigilaCarteles vigila;
    auto v = Lee(150, false, vistos);
    EXPECT_EQ(v->Modelo().Filas(), Filas);
    EXPECT_EQ(vigila.mostrados, 1);
    ASSERT_GE(vistos.size(), 4);
    // Half a second in the banner is up, with its cancel button.
    EXPECT_TRUE(vistos.last().cartel);
    EXPECT_TRUE(vistos.last().conCancelar);
    // It animated between blocks.
    QSet<int> cuadros;
    for (const Visto& x : vistos)
        if (x.cartel) cuadros << x.cuadro;
    EXPECT_GT(cuadros.size(), 1);
    // Gone once the read ends.
    EXPECT_EQ(CartelAbierto(), nullptr);
    EXPECT_EQ(v->findChild<QLabel*>("Label1")->text(), "CONSULTA");
}

TEST_F(CartelLecturaTest, CancelKeepsTheRowsReadAndSaysSoInTheTitleStrip) {
    QVector<Visto> vistos;
    auto v = Lee(200, true, vistos);
    // The cancel was clicked at the first block that saw the banner; the
    // reading stopped there and the rows read stay, in order.
    int bloques = 0;
    while (bloques < vistos.size() && !vistos[bloques].cartel) ++bloques;
    ASSERT_LT(bloques, vistos.size()) << "the banner never showed";
    ASSERT_EQ(vistos.size(), bloques + 1);
    const int leidas = static_cast<int>(vistos[bloques].filas);
    ASSERT_LT(leidas, Filas);
    EXPECT_EQ(v->Modelo().Filas(), leidas);
    EXPECT_EQ(v->Modelo().Texto(0, 0), "000001");
    EXPECT_EQ(v->Modelo().Texto(leidas - 1, 0), QString("%1").arg(leidas, 6, 10, QChar('0')));
    EXPECT_EQ(v->findChild<QLabel*>("Label1")->text(), lookup::TituloLecturaCancelada(leidas));
    EXPECT_TRUE(v->findChild<QLabel*>("Label1")->text().contains("cancelada"));
    EXPECT_EQ(CartelAbierto(), nullptr);
    EXPECT_TRUE(dialogos.prompts().empty());

    // A new search reads everything again and clears the note; so does a
    // search the database refuses.
    v->ProgresoLectura = nullptr;
    v->CmdNueva_Click();
    EXPECT_EQ(v->Modelo().Filas(), Filas);
    EXPECT_EQ(v->findChild<QLabel*>("Label1")->text(), "CONSULTA");
    v->ProgresoLectura = [&](qint64) { return false; };
    v->CmdNueva_Click();
    EXPECT_NE(v->findChild<QLabel*>("Label1")->text(), "CONSULTA");
    dialogos.answerMessage(plat::mb::OK);
    v->SQL = "SELECT CODIGO FROM NO_EXISTE";
    v->Load();
    EXPECT_EQ(v->Modelo().Filas(), 0);
    EXPECT_EQ(v->findChild<QLabel*>("Label1")->text(), "CONSULTA");
}

TEST_F(CartelLecturaTest, DuringAReadTheListKeepsTheKeyboardTakesNoInputAndEscCancels) {
    auto v = std::make_unique<Lib_FrmCons3>();
    v->CarpetaAnchos = carpeta.path();
    v->SQL = QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO WHERE CODIGO <= '000010' ORDER BY CODIGO");
    v->Load();
    v->show();
    v->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    QLineEdit* caja = v->CmbSearch(0);
    caja->setFocus();

    // F5-style reload of every row, slowed down; once the banner shows the
    // user clicks Accept, types, closes the window, then presses Esc.
    v->SQL = QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO");
    int bloques = 0, bloqueCancelado = -1;
    qint64 leidasAlCancelar = 0;
    bool activaLaLista = false;
    v->ProgresoLectura = [&](qint64 filas) {
        ++bloques;
        if (CartelAbierto() && bloqueCancelado < 0) {
            activaLaLista = QApplication::activeWindow() == v.get() && QApplication::focusWidget() == caja;
            QPushButton* aceptar = v->findChild<QPushButton*>("CmdAceptar");
            QTest::mouseClick(v->windowHandle(), Qt::LeftButton, {}, aceptar->mapTo(v.get(), aceptar->rect().center()));
            QTest::keyClicks(caja, "ZZ");
            v->close();
            QTest::keyClick(caja, Qt::Key_Escape);
            bloqueCancelado = bloques;
            leidasAlCancelar = filas;
        }
        QThread::msleep(200);
        return true;
    };
    v->Load();
    ASSERT_GT(bloqueCancelado, 0) << "the banner never showed";
    EXPECT_TRUE(activaLaLista);
    EXPECT_GT(leidasAlCancelar, 0);
    EXPECT_EQ(v->Modelo().Filas(), leidasAlCancelar);
    EXPECT_TRUE(v->findChild<QLabel*>("Label1")->text().contains("cancelada"));
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->result(), 0);
    EXPECT_EQ(caja->text(), "");
    EXPECT_EQ(CartelAbierto(), nullptr);
    // What was typed was held, not lost: it arrives once the read is over.
    QCoreApplication::processEvents();
    EXPECT_EQ(caja->text(), "ZZ");
    // Input works again.
    QTest::keyClicks(caja, "0000");
    EXPECT_EQ(caja->text(), "ZZ0000");
}

// Keys as the window system hands them over: queued for `ventana` and
// delivered the next time window events are processed.
void Teclea(QWindow* ventana, const QString& texto) {
    for (const QChar c : texto) {
        const int tecla = c.toUpper().unicode();
        QCoreApplication::postEvent(ventana, new QKeyEvent(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c)));
        QCoreApplication::postEvent(ventana, new QKeyEvent(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(c)));
    }
}

void Pulsa(QWindow* ventana, Qt::Key tecla) {
    QCoreApplication::postEvent(ventana, new QKeyEvent(QEvent::KeyPress, tecla, Qt::NoModifier));
    QCoreApplication::postEvent(ventana, new QKeyEvent(QEvent::KeyRelease, tecla, Qt::NoModifier));
}

TEST_F(CartelLecturaTest, KeysTypedDuringAReadSearchTheWholeListOnceItIsRead) {
    auto v = std::make_unique<Lib_FrmCons3>();
    v->CarpetaAnchos = carpeta.path();
    v->CampoDevuelto = "CODIGO";
    v->SQL = QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO WHERE CODIGO <= '000010' ORDER BY CODIGO");
    v->Load();
    v->show();
    v->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(v.get()));
    QLineEdit* caja = v->CmbSearch(0);
    caja->setFocus();

    // A new read of every row, slow enough for the banner; while its first
    // block is in, the user types a code that lies far beyond it.
    v->SQL = QStringLiteral("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO");
    int bloques = 0;
    bool cartel = false;
    v->ProgresoLectura = [&](qint64) {
        cartel = cartel || CartelAbierto();
        if (++bloques == 1) {
            Teclea(v->windowHandle(), "035000");
            QThread::msleep(600);
        }
        return true;
    };
    v->Load();
    EXPECT_TRUE(cartel);
    ASSERT_EQ(v->Modelo().Filas(), Filas);
    QCoreApplication::processEvents();
    EXPECT_EQ(caja->text(), "035000");
    ASSERT_GE(v->FilaSeleccionada(), 0);
    EXPECT_EQ(v->Modelo().Texto(v->FilaSeleccionada(), 0), "035000");
    QTest::mouseClick(v->findChild<QPushButton*>("CmdAceptar"), Qt::LeftButton);
    EXPECT_EQ(v->ValorDevuelto.text(), "035000");
}

TEST_F(CartelLecturaTest, KeysTypedWhileALookupOpensGoToItNotToTheWindowBeneath) {
    // The window the lookup is opened from, with the keyboard.
    QWidget editor;
    auto* campo = new QLineEdit(&editor);
    int enters = 0;
    QObject::connect(campo, &QLineEdit::returnPressed, [&] { ++enters; });
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    campo->setFocus();

    Lib_ClsCons3& c = lookup::Consultas();
    c.CampoDevuelto = "CODIGO";
    int bloques = 0;
    c.AlMostrarVentana = [&](Lib_FrmCons3& v) {
        v.CarpetaAnchos = carpeta.path();
        v.ProgresoLectura = [&](qint64) {
            if (++bloques == 1) {
                // Typed before the list is on screen, so into the window that has the keyboard.
                Teclea(editor.windowHandle(), "012345");
                Pulsa(editor.windowHandle(), Qt::Key_Return);
                QThread::msleep(600);
            }
            return true;
        };
    };
    QString enLaCaja;
    dialogos.answerModal([&](QDialog& d) {
        Lib_FrmCons3& v = Ventana(d);
        v.show();
        QCoreApplication::processEvents();
        enLaCaja = v.CmbSearch(0)->text();
        v.CmdAceptar_Click();
        return d.result();
    });
    c.ConsultaSearch("SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO");
    EXPECT_GT(bloques, 1);
    EXPECT_EQ(campo->text(), "");
    EXPECT_EQ(enters, 0);
    EXPECT_EQ(enLaCaja, "012345");
    EXPECT_EQ(c.ValorDevuelto.text(), "012345");
}

TEST(CantidadFilas, GroupsThousandsWithAPoint) {
    const struct {
        qint64 filas;
        const char* texto;
    } casos[] = {{0, "0"},           {999, "999"},          {1000, "1.000"}, {761856, "761.856"},
                 {1000000, "1.000.000"}, {-1234, "-1.234"}, {-123, "-123"}};
    for (const auto& c : casos) EXPECT_EQ(lookup::CantidadFilas(c.filas), c.texto);
    EXPECT_EQ(lookup::TituloLecturaCancelada(761856),
              "CONSULTA - lectura cancelada: se muestran las primeras 761.856 filas");
}

}  // namespace
