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
#include <QThread>

namespace {

using lookup::Lib_FrmCons3;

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
    // Input works again once the read is over.
    QTest::keyClicks(caja, "0000");
    EXPECT_EQ(caja->text(), "0000");
}

}  // namespace
