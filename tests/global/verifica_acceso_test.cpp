#include "global/verifica_acceso.h"

#include "global/sentencias.h"
#include "global/transacciones.h"
#include "platform/os/os_services.h"
#include "platform/utility/utility_library.h"

#include "base_global.h"

#include <QRegularExpression>

namespace global {
namespace {

using globaltest::BaseGlobalTest;

// The running program is "CRPCAJA" (see the fixture). The menu gives the
// user "sa" the task "Reportes de Caja" for it, and "ALIAS" shares it.
class VerificaAccesoTest : public BaseGlobalTest {
protected:
    void SetUp() override {
        BaseGlobalTest::SetUp();
        Ejecuta("INSERT INTO TA_MENU (MENU, CLAVE, NOMBRE, PROCESO) VALUES "
                "('M', 'T1', 'Reportes de Caja', 'SHELL C:\\Sistemas\\CrpCaja.exe')");
        Ejecuta("INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('sa', 'S', 'T1')");
        ProgramasAcceso() = TablaProgramas{{{"ALIAS", "CRPCAJA"}}, {"SINCONSULTA"}, {"RESPALDO"}};
    }
    void TearDown() override {
        ProgramasAcceso() = TablaProgramas{};
        plat::os::OverrideComputerName(QString());
        BaseGlobalTest::TearDown();
    }
    std::optional<QStringList> Auditoria() {
        return Fila("SELECT Maquina, Usuario, Formulario, Tarea, Ingreso, NombreUsuario FROM Control_Acceso");
    }
};

struct CasoAcceso {
    const char* nombre;
    const char* login;
    const char* programa;  // argument ("" = the running program)
    const char* formulario;
    const char* tarea;
};
void PrintTo(const CasoAcceso& c, std::ostream* os) { *os << c.nombre; }

class VerificaAccesoCasos : public VerificaAccesoTest, public ::testing::WithParamInterface<CasoAcceso> {};

TEST_P(VerificaAccesoCasos, EscribeLaFilaDeAuditoria) {
    const CasoAcceso& c = GetParam();
    // A workstation name of its own, so the row is the same on any machine
    // (a long host name is cut to the column, see below).
    plat::os::OverrideComputerName("caja-07.sucursal");
    Conecta(QString::fromLatin1(c.login));
    gUsuarioLogeado = "otro";
    VerificaAcceso(QString::fromLatin1(c.programa));

    EXPECT_EQ(gUsuarioLogeado, QString::fromLatin1(c.login));
    const auto fila = Auditoria();
    ASSERT_TRUE(fila.has_value());
    EXPECT_EQ(fila->at(0), "CAJA-07.SUCURSAL");
    EXPECT_EQ(fila->at(1), QString::fromLatin1(c.login).toUpper());
    EXPECT_EQ(fila->at(2), QString::fromLatin1(c.formulario));
    EXPECT_EQ(fila->at(3), QString::fromLatin1(c.tarea));
    EXPECT_NE(fila->at(4), "<NULL>");
    EXPECT_EQ(fila->at(5), QString::fromLatin1(c.login));
    EXPECT_TRUE(dialogos.prompts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, VerificaAccesoCasos,
    ::testing::Values(CasoAcceso{"con_tarea", "sa", "", "CRPCAJA", "REPORTES DE CAJA"},
                      CasoAcceso{"nombre_dado", "sa", "crpcaja", "CRPCAJA", "REPORTES DE CAJA"},
                      CasoAcceso{"nombre_mapeado", "sa", "alias", "CRPCAJA", "REPORTES DE CAJA"},
                      CasoAcceso{"sin_consulta", "sa", "SinConsulta", "SINCONSULTA", ""},
                      CasoAcceso{"sin_tarea", "ana", "", "CRPCAJA", ""},
                      CasoAcceso{"usuario_del_sistema", "OTBCHEOZVO JHTWUHG DF", "", "CRPCAJA", "CRPCAJA"}),
    [](const ::testing::TestParamInfo<CasoAcceso>& caso) { return std::string(caso.param.nombre); });

TEST_F(VerificaAccesoTest, ProgramaDeRespaldoNoDejaFila) {
    Conecta();
    VerificaAcceso("respaldo");
    EXPECT_EQ(Cuenta("Control_Acceso"), 0);
}

TEST_F(VerificaAccesoTest, ProgramaDelMenu) {
    Conecta("ana");
    db::DB_Dll::SetNombreEjecutable("ZI000RE");
    VerificaAcceso();
    const auto fila = Auditoria();
    ASSERT_TRUE(fila.has_value());
    EXPECT_EQ(fila->at(3), "MENU PRINCIPAL");
}

TEST_F(VerificaAccesoTest, ApostrofeEnElUsuario) {
    Ejecuta("INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('o''neil', 'S', 'T1')");
    Conecta("o'neil");
    VerificaAcceso();
    // The task was found; the audit row and the global value (which the menu
    // rights are later written for) keep the user's real name.
    EXPECT_EQ(gUsuarioLogeado, "o'neil");
    const auto fila = Auditoria();
    ASSERT_TRUE(fila.has_value());
    EXPECT_EQ(fila->at(1), "O'NEIL");
    EXPECT_EQ(fila->at(3), "REPORTES DE CAJA");
    EXPECT_EQ(fila->at(5), "o'neil");
}

// A fully qualified workstation name longer than the column: the audit row
// keeps its first 50 characters, and an error row is not lost either.
TEST_F(VerificaAccesoTest, UnNombreDeEquipoLargoSeCortaAlAnchoDeLaColumna) {
    const QString largo = "caja-01." + QString(40, 'x') + ".sucursal.example.com";  // 69 characters
    plat::os::OverrideComputerName(largo);
    Conecta();
    VerificaAcceso();
    QString proceso;
    GrabaAuxErr("SELECT 1", proceso, 208, "Invalid object name");
    plat::os::OverrideComputerName(QString());

    EXPECT_TRUE(dialogos.prompts().empty());
    const auto fila = Auditoria();
    ASSERT_TRUE(fila.has_value());
    EXPECT_EQ(fila->at(0), largo.toUpper().left(50));
    const auto aux = Fila("SELECT PC FROM AUX_ERR");
    ASSERT_TRUE(aux.has_value());
    EXPECT_EQ(aux->at(0), largo.left(50));
}

// The moment of entry is written as 'yyyymmdd hh:mm:ss', which no login
// reads with day and month swapped, and stored as that moment.
TEST_F(VerificaAccesoTest, ElIngresoSeEscribeEnUnaFormaSinAmbiguedad) {
    Conecta();
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    VerificaAcceso();
    const QDateTime despues = QDateTime::currentDateTime().addSecs(1);
    const QString sentencia = gSentencias.join("\n");
    static const QRegularExpression forma("'\\d{8} \\d{2}:\\d{2}:\\d{2}'");
    EXPECT_TRUE(forma.match(sentencia).hasMatch()) << sentencia.toStdString();

    auto rs = vista->Execute("SELECT Ingreso FROM Control_Acceso");
    ASSERT_FALSE(rs->Eof());
    const QDateTime ingreso = rs->Fields("Ingreso").Value().toDate();
    EXPECT_GE(ingreso, antes.addMSecs(-antes.time().msec()));
    EXPECT_LE(ingreso, despues);
}

TEST_F(VerificaAccesoTest, SinTablaDeAuditoriaAvisaAlOperador) {
    Conecta();
    Ejecuta("DROP TABLE Control_Acceso");
    VerificaAcceso();
    ASSERT_EQ(dialogos.prompts().size(), 1u);
    EXPECT_EQ(dialogos.prompts()[0].title, "Aviso al Operador!");
    EXPECT_EQ(Cuenta("AUX_ERR"), 1);
}

}  // namespace
}  // namespace global
