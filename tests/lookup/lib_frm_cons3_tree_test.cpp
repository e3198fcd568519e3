// The family-tree lookup window on an embedded database: both builders,
// find-as-you-type, F5, rebuild, accept, cancel and check marks.

#include "base_lookup.h"

#include "lookup/arbol_constructor.h"
#include "lookup/arbol_sentencias.h"
#include "lookup/lib_cls_cons3.h"
#include "lookup/lib_frm_cons3_tree.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

namespace {

using lookup::Lib_FrmCons3Tree;

// "parent > text" for every node but the root, in node order.
QStringList Estructura(const lookup::ArbolConsulta& a) {
    QStringList lineas;
    for (int i = 1; i < a.Count(); ++i) lineas << a.Item(a.Item(i).Padre).Text + " > " + a.Item(i).Text;
    return lineas;
}

class ArbolVentana : public lookuptest::BaseLookupTest {
protected:
    void SetUp() override {
        BaseLookupTest::SetUp();
        EjecutaTodas({
            "INSERT INTO TA_FAMILIAS VALUES ('01', 'Almacen')",
            "INSERT INTO TA_FAMILIAS VALUES ('0101', 'Secos')",
            "INSERT INTO TA_FAMILIAS VALUES ('010101', 'Harinas')",
            "INSERT INTO TA_FAMILIAS VALUES ('0102', NULL)",
            "INSERT INTO TA_FAMILIAS VALUES ('02', 'Bebidas')",
            "INSERT INTO TA_FAMILIAS VALUES ('03', 'Pan')",
            "INSERT INTO TA_CCOSTO VALUES ('1', 'Ventas')",
            "INSERT INTO TA_CCOSTO VALUES ('12', 'Ventas pan')",
            "INSERT INTO TA_CCOSTO VALUES ('123', 'Ventas pan blanco')",
            "INSERT INTO TA_CCOSTO VALUES ('2', 'Compras')",
            "INSERT INTO TA_CCOSTO VALUES ('21', 'Compras pan')",
            "INSERT INTO MA_CUENTAS (CODIGO, DESCRIPCION) VALUES ('9', 'Caja')",
            "INSERT INTO MA_POSICIONES VALUES ('P1', 'Arancel uno')",
        });
    }

    void EjecutaTodas(const QStringList& sentencias) {
        for (const QString& s : sentencias) Ejecuta(s);
    }

    // A window loaded on the statement, as the engine leaves it.
    void Carga(Lib_FrmCons3Tree& v, const QString& sql, const QString& campo = QString(), bool casillas = false) {
        v.SQL = sql;
        v.CampoDevuelto = campo;
        v.CheckBoxes = casillas;
        v.Form_Load();
    }
    void Escribe(Lib_FrmCons3Tree& v, const QString& texto) {
        v.CmbSearch()->lineEdit()->clear();
        QTest::keyClicks(v.CmbSearch()->lineEdit(), texto);
    }
    void Marca(Lib_FrmCons3Tree& v, int nodo, bool marcado) {
        // As the view does when the user clicks the node's check box.
        QAbstractItemModel* m = v.TreeV()->model();
        const QModelIndex i = static_cast<const QAbstractItemModel*>(m)->match(
            m->index(0, 0), Qt::DisplayRole, v.Arbol().Item(nodo).Text, 1, Qt::MatchExactly | Qt::MatchRecursive).value(0);
        ASSERT_TRUE(i.isValid());
        m->setData(i, marcado ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }

    const QString sqlCostos = "SELECT TOP 1000 CODIGO,DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO";
};

TEST_F(ArbolVentana, TheFamilyTreeHangsEachFamilyUnderItsParent) {
    Lib_FrmCons3Tree v;
    Carga(v, "SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS");
    EXPECT_EQ(v.SQL, lookup::SentenciaFamilias());
    EXPECT_EQ(v.Arbol().Item(0).Key, "A");
    EXPECT_EQ(v.Arbol().Item(0).Text, "Consulta...");
    EXPECT_EQ(Estructura(v.Arbol()), QStringList({"Consulta... > 01 - Almacen", "01 - Almacen > 0101 - Secos",
                                                  "0101 - Secos > 010101 - Harinas", "01 - Almacen > 0102 - ",
                                                  "Consulta... > 02 - Bebidas", "Consulta... > 03 - Pan"}));
    EXPECT_EQ(v.Arbol().Item(3).Key, "A010101");
    EXPECT_TRUE(v.TreeV()->isExpanded(v.TreeV()->model()->index(0, 0)));
    EXPECT_EQ(v.NodoSeleccionado(), 0);
    EXPECT_TRUE(dialogos.prompts().empty());
}

TEST_F(ArbolVentana, TheAutomaticTreeNestsCodesInStatementOrder) {
    Lib_FrmCons3Tree v;
    Carga(v, sqlCostos);
    EXPECT_EQ(v.SQL, sqlCostos);
    EXPECT_EQ(Estructura(v.Arbol()),
              QStringList({"Consulta... > 1 - Ventas", "1 - Ventas > 12 - Ventas pan",
                           "12 - Ventas pan > 123 - Ventas pan blanco", "Consulta... > 2 - Compras",
                           "2 - Compras > 21 - Compras pan"}));

    // The same rows longest code first: nothing nests.
    Carga(v, "SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO WHERE CODIGO IN ('12','1') ORDER BY CODIGO DESC");
    EXPECT_EQ(Estructura(v.Arbol()), QStringList({"Consulta... > 12 - Ventas pan", "Consulta... > 1 - Ventas"}));

    // No rows: the root alone.
    Carga(v, "SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO WHERE CODIGO = 'nada'");
    EXPECT_EQ(v.Arbol().Count(), 1);
    EXPECT_TRUE(dialogos.prompts().empty());
}

TEST_F(ArbolVentana, ARejectedStatementIsReportedAndLeavesTheRootOnAbort) {
    dialogos.answerMessage(plat::mb::OK).answerMessage(plat::mb::Abort);
    Lib_FrmCons3Tree v;
    Carga(v, "SELECT CODIGO, DESCRIPCION FROM NO_EXISTE");
    EXPECT_EQ(v.Arbol().Count(), 1);
    // The builder's own report names it.
    ASSERT_EQ(dialogos.prompts().size(), 2u);
    // The database layer's report of the statement, then the builder's own.
    EXPECT_TRUE(dialogos.prompts()[0].text.contains("NO_EXISTE")) << dialogos.prompts()[0].text.toStdString();
    EXPECT_TRUE(dialogos.prompts()[1].title.contains("ArmarTreeVAutomatico")) << dialogos.prompts()[1].title.toStdString();
    EXPECT_EQ(dialogos.unanswered(), 0);
}

TEST_F(ArbolVentana, ARepeatedCodeIsPutToTheOperatorAndTheBuildGoesOnOnIgnore) {
    EjecutaTodas({"INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDFAMILIA) VALUES ('X1', 'uno', '01')",
             "INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDFAMILIA) VALUES ('X2', 'dos', '01')",
             "INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDFAMILIA) VALUES ('X3', 'tres', '02')"});
    dialogos.answerMessage(plat::mb::Ignore);
    Lib_FrmCons3Tree v;
    Carga(v, "SELECT IDFAMILIA, DESCRIPCION FROM MA_ARTICULOS ORDER BY IDARTICULO");
    EXPECT_EQ(Estructura(v.Arbol()), QStringList({"Consulta... > 01 - uno", "Consulta... > 02 - tres"}));
    ASSERT_EQ(dialogos.prompts().size(), 1u);
    EXPECT_TRUE(dialogos.prompts()[0].text.contains("35602")) << dialogos.prompts()[0].text.toStdString();
}

TEST_F(ArbolVentana, TypingSelectsTheFirstNodeWhoseCodeOrDescriptionStartsWithTheText) {
    Lib_FrmCons3Tree v;
    Carga(v, "SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS");
    Escribe(v, "0101");
    EXPECT_EQ(v.Arbol().Item(v.NodoSeleccionado()).Text, "0101 - Secos");
    Escribe(v, "har");
    EXPECT_EQ(v.Arbol().Item(v.NodoSeleccionado()).Text, "010101 - Harinas");
    // Scrolled into view: its ancestors are open.
    EXPECT_TRUE(v.TreeV()->isExpanded(v.TreeV()->currentIndex().parent()));
    Escribe(v, "harx");  // no node: the selection stays
    EXPECT_EQ(v.Arbol().Item(v.NodoSeleccionado()).Text, "010101 - Harinas");
    v.CmbSearch()->lineEdit()->clear();  // the root's empty code part
    EXPECT_EQ(v.NodoSeleccionado(), 0);
}

TEST_F(ArbolVentana, FiveNarrowsTheAutomaticTreeAndAccumulates) {
    Lib_FrmCons3Tree v;
    Carga(v, sqlCostos);
    Escribe(v, "pan");
    QTest::keyClick(v.CmbSearch()->lineEdit(), Qt::Key_F5);
    EXPECT_EQ(v.SQL, "SELECT TOP 1000 CODIGO,DESCRIPCION FROM TA_CCOSTO  where Descripcion like '%pan%' ORDER BY CODIGO");
    EXPECT_EQ(v.CampoDelBuscador(), "Descripcion");
    EXPECT_EQ(v.CmbSearch()->currentText(), "");
    EXPECT_EQ(Estructura(v.Arbol()),
              QStringList({"Consulta... > 12 - Ventas pan", "12 - Ventas pan > 123 - Ventas pan blanco",
                           "Consulta... > 21 - Compras pan"}));
    Escribe(v, "blanco");
    QTest::keyClick(v.CmbSearch()->lineEdit(), Qt::Key_F5);
    EXPECT_EQ(Estructura(v.Arbol()), QStringList({"Consulta... > 123 - Ventas pan blanco"}));

    // Rebuild keeps the narrowed statement.
    v.CmdNueva()->click();
    EXPECT_EQ(Estructura(v.Arbol()), QStringList({"Consulta... > 123 - Ventas pan blanco"}));

    // A typed apostrophe narrows instead of breaking the statement.
    Escribe(v, "d'x");
    QTest::keyClick(v.CmbSearch()->lineEdit(), Qt::Key_F5);
    EXPECT_EQ(v.Arbol().Count(), 1);
    EXPECT_TRUE(dialogos.prompts().empty());
}

TEST_F(ArbolVentana, FiveOnTheFamilyTreeReloadsTheWholeTree) {
    Lib_FrmCons3Tree v;
    Carga(v, "SELECT * FROM V_TA_FAMILIAS");
    Escribe(v, "pan");
    QTest::keyClick(v.CmbSearch()->lineEdit(), Qt::Key_F5);
    EXPECT_EQ(v.SQL, lookup::SentenciaFamilias());
    EXPECT_EQ(v.Arbol().Count(), 7);
}

TEST_F(ArbolVentana, ArrowAndPageKeysInTheSearchBoxMoveToTheTree) {
    Lib_FrmCons3Tree v;
    Carga(v, sqlCostos);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    for (const Qt::Key tecla : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp}) {
        v.CmbSearch()->lineEdit()->setFocus();
        QTest::keyClick(v.CmbSearch()->lineEdit(), tecla);
        EXPECT_EQ(QApplication::focusWidget(), v.TreeV()) << tecla;
        EXPECT_EQ(v.NodoSeleccionado(), 0) << "the key itself is not passed on";
    }
}

TEST_F(ArbolVentana, AcceptLooksTheChosenCodeUpByTheReturnedField) {
    struct Caso {
        const char* campo;
        const char* sql;
        QString texto;    // node to select ("" the root)
        QString esperado;
    };
    const char* familias = "SELECT * FROM V_TA_FAMILIAS";
    const char* costos = "SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO UNION ALL SELECT CODIGO, DESCRIPCION FROM MA_CUENTAS "
                         "UNION ALL SELECT '77', 'ninguna'";
    const Caso casos[] = {
        {"IDFAMILIA", familias, "0101", "0101"},
        {"IdFamilia", familias, "", ""},
        {"CODIGO", costos, "12", "12"},   // in the cost centres
        {"CODIGO", costos, "9", "9"},     // only in the accounts
        {"CODIGO", costos, "77", ""},     // in neither
        {"CODIGO", costos, "", ""},
        {"IDPOSICION", "SELECT IDPOSICION, DESCRIPCION FROM MA_POSICIONES UNION ALL SELECT 'P9', 'otra'", "P1", "P1"},
        {"IDPOSICION", "SELECT IDPOSICION, DESCRIPCION FROM MA_POSICIONES UNION ALL SELECT 'P9', 'otra'", "P9", ""},
    };
    for (const Caso& c : casos) {
        Lib_FrmCons3Tree v;
        Carga(v, c.sql, c.campo);
        v.show();
        if (!c.texto.isEmpty()) Escribe(v, c.texto);
        ASSERT_EQ(v.Arbol().Item(v.NodoSeleccionado()).Key, "A" + c.texto) << c.campo;
        v.CmdAceptar()->click();
        EXPECT_EQ(v.ValorDevuelto.type(), plat::Variant::Type::Text) << c.campo << c.texto.toStdString();
        EXPECT_EQ(v.ValorDevuelto.text(), c.esperado) << c.campo << c.texto.toStdString();
        EXPECT_FALSE(v.isVisible());
        EXPECT_EQ(v.result(), QDialog::Accepted);
    }
    // Any other field name leaves the value alone.
    Lib_FrmCons3Tree v;
    Carga(v, sqlCostos, "DESCRIPCION");
    v.ValorDevuelto = plat::Variant("antes");
    Escribe(v, "12");
    v.CmdAceptar()->click();
    EXPECT_EQ(v.ValorDevuelto.text(), "antes");
    EXPECT_TRUE(dialogos.prompts().empty());
}

TEST_F(ArbolVentana, CheckedNodesGiveTheirCodesInNodeOrder) {
    struct Caso {
        const char* campo;
        const char* sql;
        QList<int> marcar;  // nodes to check, in this order
        QStringList esperado;
    };
    const char* familias = "SELECT * FROM V_TA_FAMILIAS";
    const Caso casos[] = {
        // The root first (an empty code), then the others: its mark went over every family.
        {"IDFAMILIA", familias, {5, 2, 0}, {"", "01", "0101", "010101", "0102", "02", "03"}},
        {"CODIGO", "SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO ORDER BY CODIGO", {4}, {"2", "21"}},
        {"IDPOSICION", "SELECT IDPOSICION, DESCRIPCION FROM MA_POSICIONES UNION ALL SELECT 'P9', 'otra'", {1, 2}, {"P1"}},
        {"DESCRIPCION", "SELECT CODIGO, DESCRIPCION FROM TA_CCOSTO", {1}, {}},
    };
    for (const Caso& c : casos) {
        Lib_FrmCons3Tree v;
        Carga(v, c.sql, c.campo, true);
        for (int nodo : c.marcar) Marca(v, nodo, true);
        v.CmdAceptar()->click();
        ASSERT_TRUE(v.Valores.has_value());
        EXPECT_EQ(*v.Valores, c.esperado) << c.campo;
        EXPECT_TRUE(v.ValorDevuelto.isEmpty());
    }
}

TEST_F(ArbolVentana, SpaceOnANodeChecksItsSubtreeAndSpaceAgainClearsIt) {
    Lib_FrmCons3Tree v;
    Carga(v, "SELECT * FROM V_TA_FAMILIAS", "IDFAMILIA", true);
    v.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&v));
    Escribe(v, "01");
    v.TreeV()->setFocus();
    QTest::keyClick(v.TreeV(), Qt::Key_Space);
    QStringList marcados;
    for (int i : v.Arbol().Marcados()) marcados << v.Arbol().Item(i).Key;
    EXPECT_EQ(marcados, QStringList({"A01", "A0101", "A010101", "A0102"}));
    EXPECT_EQ(v.TreeV()->model()->index(0, 0, v.TreeV()->currentIndex()).data(Qt::CheckStateRole), Qt::Checked);
    QTest::keyClick(v.TreeV(), Qt::Key_Space);
    EXPECT_TRUE(v.Arbol().Marcados().isEmpty());
}

TEST_F(ArbolVentana, CancelLeavesNoValueAndNoList) {
    Lib_FrmCons3Tree v;
    Carga(v, sqlCostos, "CODIGO", true);
    v.ValorDevuelto = plat::Variant("antes");
    v.CmpsDevueltos = QStringList({"CODIGO"});
    v.show();
    Marca(v, 1, true);
    QTest::keyClick(v.TreeV(), Qt::Key_Escape);
    EXPECT_EQ(v.ValorDevuelto.type(), plat::Variant::Type::Text);
    EXPECT_EQ(v.ValorDevuelto.text(), "");
    EXPECT_FALSE(v.Valores.has_value());
    EXPECT_FALSE(v.CmpsDevueltos.has_value());
    EXPECT_FALSE(v.isVisible());
    EXPECT_EQ(v.result(), QDialog::Rejected);
}

TEST_F(ArbolVentana, ShownThroughTheDialogServiceTheWindowLoadsFirst) {
    Lib_FrmCons3Tree v;
    v.SQL = sqlCostos;
    v.CampoDevuelto = "CODIGO";
    int nodos = 0;
    dialogos.answerModal([&](QDialog& d) {
        auto& ventana = static_cast<Lib_FrmCons3Tree&>(d);
        nodos = ventana.Arbol().Count();
        Escribe(ventana, "21");
        ventana.CmdAceptar()->click();
        return ventana.result();
    });
    EXPECT_EQ(v.Mostrar(), QDialog::Accepted);
    EXPECT_EQ(nodos, 6);
    EXPECT_EQ(v.ValorDevuelto.text(), "21");
    ASSERT_EQ(dialogos.prompts().size(), 1u);
    EXPECT_EQ(dialogos.prompts()[0].title, "Consulta...");
}

TEST_F(ArbolVentana, ClosingByTheFrameRemovesTheNodesWithoutAcceptOrCancel) {
    Lib_FrmCons3Tree v;
    Carga(v, sqlCostos, "CODIGO", true);
    v.show();
    v.close();
    EXPECT_EQ(v.Arbol().Count(), 0);
    ASSERT_TRUE(v.Valores.has_value());
    EXPECT_TRUE(v.Valores->isEmpty());
    EXPECT_TRUE(v.ValorDevuelto.isEmpty());
}

TEST_F(ArbolVentana, ConsultaSearchWithTreeViewOpensTheTreeWindow) {
    lookup::SetVentanaArbol(nullptr);  // the library's own tree window
    lookup::Lib_ClsCons3& c = lookup::Consultas();

    // A single choice of a family, from a table name.
    QString visto;
    dialogos.answerModal([&](QDialog& d) {
        auto& v = dynamic_cast<Lib_FrmCons3Tree&>(d);
        visto = v.SQL;
        Escribe(v, "har");
        v.CmdAceptar()->click();
        return v.result();
    });
    c.CampoDevuelto = "IDFAMILIA";
    c.ConsultaSearch("SELECT IdFamilia, Descripcion FROM V_TA_FAMILIAS", nullptr, QString(), nullptr, nullptr,
                     QString(), true);
    EXPECT_EQ(visto, lookup::SentenciaFamilias());
    EXPECT_EQ(c.ValorDevuelto.text(), "010101");
    EXPECT_TRUE(c.CampoDevuelto.isEmpty());

    // Several choices with check boxes.
    dialogos.answerModal([&](QDialog& d) {
        auto& v = dynamic_cast<Lib_FrmCons3Tree&>(d);
        EXPECT_TRUE(v.CheckBoxes);
        Marca(v, 4, true);  // 2 and its child 21
        v.CmdAceptar()->click();
        return v.result();
    });
    c.CampoDevuelto = "CODIGO";
    c.Checks = true;
    c.ConsultaSearch(sqlCostos, nullptr, QString(), nullptr, nullptr, QString(), true);
    ASSERT_TRUE(c.Valores.has_value());
    EXPECT_EQ(*c.Valores, QStringList({"2", "21"}));
    EXPECT_FALSE(c.Checks);

    // Cancelled.
    dialogos.answerModal([&](QDialog& d) {
        auto& v = dynamic_cast<Lib_FrmCons3Tree&>(d);
        v.CmdCancelar()->click();
        return v.result();
    });
    c.CampoDevuelto = "CODIGO";
    c.ConsultaSearch(sqlCostos, nullptr, QString(), nullptr, nullptr, QString(), true);
    EXPECT_EQ(c.ValorDevuelto.text(), "");
    EXPECT_FALSE(c.Valores.has_value());
    EXPECT_EQ(dialogos.unanswered(), 0);
}

}  // namespace
