// Several writers on one embedded database file: two connections of the
// database layer (two editors), or a layer and a plain connection, taking
// turns in the orders that lose data when the save does not look.

#include "editor/almacen_presets.h"

#include "base_editor.h"
#include "editor/preset_config.h"

#include <thread>

namespace {

using editor::AlmacenPresets;
using editor::FilaPreset;
using editor::PresetLeido;
using editortest::BaseEditorTest;

const QString kConfig = QStringLiteral("@|1|@|@|@|");

class VariosEscritoresTest : public BaseEditorTest {
protected:
    void SetUp() override {
        BaseEditorTest::SetUp();
        ASSERT_TRUE(testsupport::ConectaCapa(otra, ruta, QStringLiteral("beto")));
    }
    void TearDown() override {
        testsupport::ReiniciaCapa(otra);
        BaseEditorTest::TearDown();
    }
    QStringList Presets() { return Filas(QStringLiteral("SELECT CODIGO, NOMBRE, ALMENU FROM TA_CONFIG_RPTS ORDER BY CODIGO")); }
    QStringList Entradas() { return Filas(QStringLiteral("SELECT NOMBRE, PROCESO FROM TA_MENU WHERE TITULO = 'D7530' ORDER BY CLAVE")); }

    db::DB_Dll otra;  // the second editor, user "beto"
};

// Editor A reads code 8, editor B acts on it, A saves "Desde A" pinned.
struct CasoIntercalado {
    const char* nombre;
    bool existeAntes;            // code 8 holds "Antes" when A reads it
    const char* sentenciaDeB;    // what B does between A's read and A's save (empty: nothing)
    bool conflicto;              // A's save is stopped
    QStringList presetsDespues;  // after A's save
};
void PrintTo(const CasoIntercalado& c, std::ostream* os) { *os << c.nombre; }

class IntercaladoTest : public VariosEscritoresTest, public ::testing::WithParamInterface<CasoIntercalado> {};

TEST_P(IntercaladoTest, TheSaveComparesWithWhatWasRead) {
    const CasoIntercalado& c = GetParam();
    if (c.existeAntes) InsertaPreset(QStringLiteral("   8"), QStringLiteral("Antes"), kConfig);
    AlmacenPresets a(db::DB());
    editor::EstadoPreset estado;
    std::optional<PresetLeido> leido;
    a.CargaConfigReporte(QStringLiteral("8"), estado, nullptr, &leido);
    ASSERT_TRUE(leido.has_value());
    EXPECT_EQ(leido->fila.has_value(), c.existeAntes);

    const QString deB = QString::fromUtf8(c.sentenciaDeB);
    if (deB == QLatin1String("save")) {
        ASSERT_TRUE(AlmacenPresets(otra).Graba(QStringLiteral("8"), QStringLiteral("Desde B"), kConfig, 1,
                                               QStringLiteral("beto")).ok());
    } else if (!deB.isEmpty()) {
        Ejecuta(deB);
    }
    const QStringList antes = Presets();
    const QStringList entradasAntes = Entradas();

    const auto r = a.Graba(QStringLiteral("8"), QStringLiteral("Desde A"), kConfig, 1, QStringLiteral("ana"), nullptr, &*leido);
    EXPECT_EQ(r.conflicto, c.conflicto);
    if (c.conflicto) {
        // Nothing was written; the row as found comes back for the question.
        EXPECT_EQ(Presets(), antes);
        EXPECT_EQ(Entradas(), entradasAntes);
        ASSERT_TRUE(r.almacenada.has_value());
        // The user chose to overwrite: the save compares with the row now seen.
        const PresetLeido visto{r.almacenada};
        ASSERT_TRUE(a.Graba(QStringLiteral("8"), QStringLiteral("Desde A"), kConfig, 1, QStringLiteral("ana"), nullptr, &visto).ok());
    } else {
        EXPECT_TRUE(r.ok());
    }
    EXPECT_EQ(Presets(), c.presetsDespues);
    // Whatever happened in between, code 8 has one entry, under A's name.
    EXPECT_EQ(Entradas(), QStringList{QStringLiteral("Desde A|shell:ZA_RURAV @PARAMETROADICIONAL= CFG_8")});
}

INSTANTIATE_TEST_SUITE_P(
    Casos, IntercaladoTest,
    ::testing::Values(
        CasoIntercalado{"FreeCodeSavedByB", false, "save", true, {"   8|Desde A|True"}},
        CasoIntercalado{"LoadedThenChangedByB", true, "save", true, {"   8|Desde A|True"}},
        CasoIntercalado{"LoadedThenStringChanged", true,
                        "UPDATE TA_CONFIG_RPTS SET CONFIGURACION = '@|0|@|@|@|' WHERE CODIGO = '   8'", true,
                        {"   8|Desde A|True"}},
        CasoIntercalado{"LoadedNobodyElse", true, "", false, {"   8|Desde A|True"}},
        CasoIntercalado{"FreeCodeNobodyElse", false, "", false, {"   8|Desde A|True"}},
        // Nothing of anyone's is overwritten: saved again.
        CasoIntercalado{"LoadedThenDeletedByB", true, "DELETE FROM TA_CONFIG_RPTS WHERE CODIGO = '   8'", false,
                        {"   8|Desde A|True"}}),
    [](const ::testing::TestParamInfo<CasoIntercalado>& caso) { return std::string(caso.param.nombre); });

// Names are stored trimmed (the window shows them trimmed).
TEST_F(VariosEscritoresTest, NamesAreStoredTrimmed) {
    ASSERT_TRUE(AlmacenPresets(db::DB()).Graba(QStringLiteral("5"), QStringLiteral("  Cierre  "), kConfig, 1,
                                               QStringLiteral("ana")).ok());
    EXPECT_EQ(Presets(), QStringList{QStringLiteral("   5|Cierre|True")});
    EXPECT_EQ(Entradas(), QStringList{QStringLiteral("Cierre|shell:ZA_RURAV @PARAMETROADICIONAL= CFG_5")});
}

// A writer that meets another writer's transaction waits for it up to its
// command time-out; past it, the save fails with a message that says the
// database was busy (a statement error, not a lost connection) and leaves
// nothing behind.
TEST_F(VariosEscritoresTest, AWriterWaitsForAnotherAndThenSaysTheDatabaseWasBusy) {
    // The time-out is in force from the connection's next statement on (the
    // code proposal, as the window makes it before the user types).
    db::DB().gCnn()->setCommandTimeout(1);
    AlmacenPresets(db::DB()).ProximoCodigo();
    vista->BeginTrans();
    vista->Execute(QStringLiteral("INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('otro', 'X', 'Y')"));

    std::vector<plat::RuntimeError> fallas;
    const auto r = AlmacenPresets(db::DB()).Graba(QStringLiteral("5"), QStringLiteral("Diario"), kConfig, 1,
                                                  QStringLiteral("ana"), [&](const plat::RuntimeError& e) {
                                                      fallas.push_back(e);
                                                      return 0;
                                                  });
    EXPECT_FALSE(r.ok());
    ASSERT_FALSE(fallas.empty());
    EXPECT_EQ(fallas[0].Number(), plat::err::CommandTextError);
    EXPECT_TRUE(fallas[0].Description().contains(QStringLiteral("database was busy"))) << fallas[0].Description().toStdString();
    vista->RollbackTrans();
    EXPECT_TRUE(Presets().isEmpty());
    EXPECT_TRUE(Menu().isEmpty());
    EXPECT_TRUE(Tareas().isEmpty());

    // The other writer finishes while this one waits: this one goes through.
    vista->BeginTrans();
    vista->Execute(QStringLiteral("INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('otro', 'X', 'Y')"));
    db::DB().gCnn()->setCommandTimeout(30);
    AlmacenPresets(db::DB()).ProximoCodigo();
    std::thread otro([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        vista->CommitTrans();
    });
    const auto despues = AlmacenPresets(db::DB()).Graba(QStringLiteral("5"), QStringLiteral("Diario"), kConfig, 1,
                                                        QStringLiteral("ana"));
    otro.join();
    EXPECT_TRUE(despues.ok());
    EXPECT_EQ(Presets(), QStringList{QStringLiteral("   5|Diario|True")});
    EXPECT_EQ(Tareas().size(), 3);
}

// A reader does not wait for a write larger than the writer's page cache
// (which the writer would otherwise hold the file's exclusive lock for until
// it commits), and sees the last committed state.
TEST_F(VariosEscritoresTest, AReaderDoesNotWaitForALargeWrite) {
    InsertaPreset(QStringLiteral("   7"), QStringLiteral("Cierre"), kConfig, 1);
    Ejecuta(QStringLiteral("CREATE TABLE RELLENO (X varchar(4000))"));
    vista->BeginTrans();
    vista->Execute(QStringLiteral("INSERT INTO RELLENO VALUES ('") + QString(3000, QLatin1Char('x')) + QStringLiteral("')"));
    for (int i = 0; i < 12; ++i) vista->Execute(QStringLiteral("INSERT INTO RELLENO SELECT X FROM RELLENO"));  // 4096 rows, 12 MB
    vista->Execute(QStringLiteral("INSERT INTO TA_CONFIG_RPTS (CODIGO, NOMBRE, PROYECTO, CONFIGURACION, ALMENU) "
                                  "VALUES ('  20', 'Sin confirmar', 'RP_CAJA', '@|', 0)"));

    // A short time-out: a reader that waited would fail instead of reading.
    db::DB().gCnn()->setCommandTimeout(1);
    AlmacenPresets a(db::DB());
    EXPECT_EQ(a.ProximoCodigo(), QStringLiteral("8"));
    editor::EstadoPreset estado;
    EXPECT_TRUE(a.CargaConfigReporte(QStringLiteral("7"), estado));
    EXPECT_EQ(estado.nombre, QStringLiteral("Cierre"));
    EXPECT_TRUE(dialogos.prompts().empty());
    vista->CommitTrans();
    EXPECT_EQ(a.ProximoCodigo(), QStringLiteral("21"));
}

}  // namespace
