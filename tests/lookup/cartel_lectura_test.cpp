// The list window's wait banner: a long read shows it, it animates while
// the rows arrive, and its cancel keeps the rows read so far.

#include "base_lookup.h"

#include "banner/lbf_ctrl_display.h"
#include "lookup/cartel_lectura.h"

#include <QApplication>
#include <QLabel>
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
    static constexpr int Bloque = 4096;  // the reader's block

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
        bool modal = false;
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
                visto.modal = c->isModal();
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

TEST_F(CartelLecturaTest, AQuickReadShowsNoBanner) {
    QVector<Visto> vistos;
    auto v = Lee(0, false, vistos, "SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO WHERE CODIGO <= '010000'");
    EXPECT_EQ(v->Modelo().Filas(), 10000);
    ASSERT_FALSE(vistos.isEmpty());
    for (const Visto& x : vistos) EXPECT_FALSE(x.cartel) << x.filas;
    EXPECT_EQ(v->findChild<QLabel*>("Label1")->text(), "CONSULTA");
}

TEST_F(CartelLecturaTest, ALongReadShowsTheAnimatedBannerUntilTheLastRow) {
    QVector<Visto> vistos;
    auto v = Lee(150, false, vistos);
    EXPECT_EQ(v->Modelo().Filas(), Filas);
    ASSERT_EQ(vistos.size(), Filas / Bloque);
    // Half a second in the banner is up, with its cancel button, and the
    // only window that takes input.
    EXPECT_TRUE(vistos.last().cartel);
    EXPECT_TRUE(vistos.last().modal);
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
    const int leidas = (bloques + 1) * Bloque;
    ASSERT_LT(leidas, Filas);
    EXPECT_EQ(v->Modelo().Filas(), leidas);
    EXPECT_EQ(v->Modelo().Texto(0, 0), "000001");
    EXPECT_EQ(v->Modelo().Texto(leidas - 1, 0), QString("%1").arg(leidas, 6, 10, QChar('0')));
    EXPECT_EQ(v->findChild<QLabel*>("Label1")->text(), lookup::TituloLecturaCancelada(leidas));
    EXPECT_TRUE(v->findChild<QLabel*>("Label1")->text().contains("cancelada"));
    EXPECT_EQ(CartelAbierto(), nullptr);
    EXPECT_TRUE(dialogos.prompts().empty());

    // A new search reads everything again and clears the note.
    v->ProgresoLectura = nullptr;
    v->CmdNueva_Click();
    EXPECT_EQ(v->Modelo().Filas(), Filas);
    EXPECT_EQ(v->findChild<QLabel*>("Label1")->text(), "CONSULTA");
}

}  // namespace
