#include "editor/base_demo.h"

#include "global/inicia_sistema.h"
#include "platform/ado/ado_connection.h"
#include "platform/ado/connection_string.h"
#include "platform/core/runtime_error.h"
#include "platform/embedded/sqlserver_dialect.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace editor {

namespace {

// The demo's rows, in the suite's key form (codes right-aligned in four characters).
const char* const kDatosDemo[] = {
    "INSERT INTO TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('   1', 'Casa Central')",
    "INSERT INTO TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('   2', 'Sucursal Norte')",
    "INSERT INTO TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION) VALUES ('   3', 'Sucursal Sur')",
    "INSERT INTO TA_CAJAS (IDCAJAS, DESCRIPCION, UNIDADNEGOCIO) VALUES ('   1', 'Caja Principal', '   1')",
    "INSERT INTO TA_CAJAS (IDCAJAS, DESCRIPCION, UNIDADNEGOCIO) VALUES ('   2', 'Caja Rapida', '   1')",
    "INSERT INTO TA_CAJAS (IDCAJAS, DESCRIPCION, UNIDADNEGOCIO) VALUES ('   3', 'Caja Norte', '   2')",
    "INSERT INTO TA_CAJAS (IDCAJAS, DESCRIPCION, UNIDADNEGOCIO) VALUES ('   4', 'Caja Sur', '   3')",
    "INSERT INTO TA_CPTE (CODIGO, LETRA, DESCRIPCION) VALUES ('  FA', 'A', 'Factura')",
    "INSERT INTO TA_CPTE (CODIGO, LETRA, DESCRIPCION) VALUES ('  FA', 'B', 'Factura')",
    "INSERT INTO TA_CPTE (CODIGO, LETRA, DESCRIPCION) VALUES ('  NC', 'A', 'Nota de Crédito')",
    "INSERT INTO TA_CPTE (CODIGO, LETRA, DESCRIPCION) VALUES ('  ND', 'A', 'Nota de Débito')",
    "INSERT INTO TA_CPTE (CODIGO, LETRA, DESCRIPCION) VALUES ('  RC', 'X', 'Recibo')",
    "INSERT INTO TA_CPTE (CODIGO, LETRA, DESCRIPCION) VALUES ('  TK', 'X', 'Ticket')",
    // Users: a central administrator and an ordinary cashier.
    "INSERT INTO TA_USUARIOS (NOMBRE, UNEGOCIO, IDCAJA, ADMINCENTRAL, Administrador) "
    "VALUES ('admin', '   1', '   1', 1, '1')",
    "INSERT INTO TA_USUARIOS (NOMBRE, UNEGOCIO, IDCAJA, ADMINCENTRAL, Administrador) "
    "VALUES ('cajero', '   2', '   3', 0, '0')",
    // The menu node of cash and banks, the editor's own entry and the rights to both.
    "INSERT INTO TA_MENU (MENU, TITULO, CLAVE, NOMBRE, IMAGEN, PROCESO, HABILITADO) "
    "VALUES ('OMBU', 'D7', 'D75', 'Caja y Bancos', 'MovCajaYBanco', '', 1)",
    "INSERT INTO TA_MENU (MENU, TITULO, CLAVE, NOMBRE, IMAGEN, PROCESO, HABILITADO) "
    "VALUES ('OMBU', 'D75', 'D7520', 'Configuración de Reportes de Caja', 'MovCajaYBanco', 'shell:crp-editor', 1)",
    "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('admin', 'ZI000RE', 'D75')",
    "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('admin', 'ZI000RE', 'D7520')",
    "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('cajero', 'ZI000RE', 'D75')",
    "INSERT INTO TA_TAREAS (USUARIO, SISTEMA, TAREA) VALUES ('cajero', 'ZI000RE', 'D7520')",
    // Presets; the second is pinned to the menu, with the rows the editor writes for it.
    "INSERT INTO TA_CONFIG_RPTS (CODIGO, NOMBRE, PROYECTO, CONFIGURACION, ALMENU) VALUES ('   1', "
    "'Cierre diario de caja', 'RP_CAJA', '@|1|1|1|1|1|1|1|1|1|1|1|@|EF|TJ|CH|DC|DB|@|@|0|1|1|0|0|0|', 0)",
    "INSERT INTO TA_CONFIG_RPTS (CODIGO, NOMBRE, PROYECTO, CONFIGURACION, ALMENU) VALUES ('   2', "
    "'Resumen semanal', 'RP_CAJA', '@|1|0|1|1|0|1|0|1|1|1|1|@|EF|CH|@|FA|NC|@|1|0|1|0|0|0|', 1)",
    "INSERT INTO TA_CONFIG_RPTS (CODIGO, NOMBRE, PROYECTO, CONFIGURACION, ALMENU) VALUES ('   3', "
    "'Cobranzas por recibo', 'RP_CAJA', '@|0|0|0|0|0|0|0|0|0|0|0|@|EF|@|RC|@|0|0|0|0|0|1|', 0)",
    "INSERT INTO TA_MENU (MENU,TITULO,CLAVE,NOMBRE,IMAGEN,PROCESO,HABILITADO) "
    "VALUES('OMBU','D75','D7530' ,'Reporte de Caja','MovCajaYBanco','',1)",
    "INSERT INTO TA_MENU (MENU,TITULO,CLAVE,NOMBRE,IMAGEN,PROCESO,HABILITADO) "
    "VALUES('OMBU','D7530','D753001','Resumen semanal','MovCajaYBanco','shell:ZA_RURAV @PARAMETROADICIONAL= CFG_2',1)",
    "INSERT INTO TA_TAREAS (USUARIO,SISTEMA,TAREA) VALUES ('admin','ZI000RE','D7530')",
    "INSERT INTO TA_TAREAS (USUARIO,SISTEMA,TAREA) VALUES ('admin','ZI000RE','D753001')",
    // Focus colours of the text fields: light yellow background, black text.
    "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO) VALUES ('CFondo', '14745599', 'Colores')",
    "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO) VALUES ('CLetra', '0', 'Colores')",
};

// `soloTablas`: the tables to create (with their indexes); empty for the whole schema.
void CreaBase(const QString& archivo, const QStringList& sentencias, const QStringList& soloTablas = {}) {
    auto cn = std::make_shared<plat::Connection>();
    auto seCrea = [&](const QString& lote) {
        if (soloTablas.isEmpty()) return true;
        for (const QString& tabla : soloTablas)
            if (lote.contains(QStringLiteral("CREATE TABLE dbo.") + tabla + QStringLiteral(" ("), Qt::CaseInsensitive))
                return true;
        return false;
    };
    try {
        cn->Open(QStringLiteral("Provider=SQLite;Data Source=") + plat::ConnectionString::quoteValue(archivo) +
                 QStringLiteral(";Mode=Create;"));
        cn->BeginTrans();
        for (const QString& lote : plat::sqlserver::SplitScriptOnGo(EsquemaSuite()))
            if (seCrea(lote)) cn->Execute(lote);
        for (const QString& s : sentencias) cn->Execute(s);
        cn->CommitTrans();
        cn->Close();
    } catch (const plat::RuntimeError& e) {
        throw std::runtime_error((archivo + QStringLiteral(": ") + e.Description()).toStdString());
    }
}

// Claims the file for the demo: creates it empty, and fails when anything is
// there already (checked and created in one step, so nothing another program
// puts there meanwhile is overwritten). An empty file is a fresh database.
void Reserva(const QString& archivo, const QString& queEs) {
    QFile f(archivo);
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return;
    if (QFileInfo::exists(archivo) || QFileInfo(archivo).isSymLink())
        throw std::runtime_error((archivo + QStringLiteral(" exists already") + queEs +
                                  QStringLiteral("; nothing was changed. Remove it first, or name another file."))
                                     .toStdString());
    throw std::runtime_error((QStringLiteral("cannot create ") + archivo + QStringLiteral(": ") + f.errorString() +
                              QStringLiteral("; nothing was changed"))
                                 .toStdString());
}

}  // namespace

void CreaBaseDemo(const QString& archivo) {
    const QFileInfo info(archivo);
    if (!QDir().mkpath(info.absolutePath()))
        throw std::runtime_error(("cannot create the folder " + info.absolutePath()).toStdString());
    const QString principal = info.absoluteFilePath();
    const QString estadisticas = global::ArchivoEstadisticasEmbebido(principal);
    if (QFileInfo(estadisticas).absoluteFilePath() == principal)
        throw std::runtime_error((principal + QStringLiteral(" is the name of the statistics file the demo writes "
                                                             "next to it; name another file"))
                                     .toStdString());
    // Both files are claimed before either is written: an existing database,
    // or the statistics file that every database of the folder shares, is
    // never replaced.
    Reserva(principal, QString());
    try {
        Reserva(estadisticas, QStringLiteral(" (the statistics file of the databases in ") + info.absolutePath() +
                                  QStringLiteral(")"));
    } catch (...) {
        QFile::remove(principal);
        throw;
    }
    try {
        QStringList datos;
        for (const char* s : kDatosDemo) datos << QString::fromUtf8(s);
        CreaBase(principal, datos);
        // The statistics database holds only the configuration table: every
        // start opens it, and a smaller schema opens faster.
        CreaBase(estadisticas,
                 {QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO) VALUES ('TimeOut', '90', 'BaseDeDatos')")},
                 {QStringLiteral("TA_CONFIGURACION")});
    } catch (...) {
        // The files are this call's own: a half-made demo is not left behind.
        QFile::remove(principal);
        QFile::remove(estadisticas);
        throw;
    }
}

QString ParametrosDemo(const QString& archivo, const QString& usuario) {
    return QStringLiteral("@Server=SQLITE;@DbName=") + QFileInfo(archivo).absoluteFilePath() +
           QStringLiteral(";@Usuario=") + usuario + QStringLiteral(";@Password=;@UsuarioLogeado=") + usuario +
           QStringLiteral(";@Caja=1;@ParametroAdicional=;");
}

}  // namespace editor
