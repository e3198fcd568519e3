#include "support/filas.h"

#include "platform/ado/ado_connection.h"
#include "platform/ado/ado_recordset.h"

#include <sqlite3.h>

namespace testsupport {

QStringList ValoresFila(plat::Recordset& rs) {
    QStringList fila;
    for (int i = 0; i < rs.FieldCount(); ++i) {
        const plat::Variant v = rs.Fields(i).Value();
        fila << (v.isNull() ? QStringLiteral("<NULL>") : v.text());
    }
    return fila;
}

QStringList Filas(plat::Connection& cn, const QString& sql) {
    QStringList filas;
    auto rs = cn.Execute(sql);
    for (; rs && rs->State() != plat::adStateClosed && !rs->Eof(); rs->MoveNext())
        filas << ValoresFila(*rs).join(QLatin1Char('|'));
    return filas;
}

QString EjecutaSqlite(const QString& ruta, const QString& sql) {
    sqlite3* cn = nullptr;
    if (sqlite3_open(ruta.toUtf8().constData(), &cn) != SQLITE_OK) {
        const QString mensaje = QString::fromUtf8(cn ? sqlite3_errmsg(cn) : "cannot open the file");
        sqlite3_close(cn);
        return mensaje.isEmpty() ? QStringLiteral("cannot open the file") : mensaje;
    }
    char* error = nullptr;
    const int rc = sqlite3_exec(cn, sql.toUtf8().constData(), nullptr, nullptr, &error);
    QString mensaje = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    sqlite3_close(cn);
    if (rc != SQLITE_OK && mensaje.isEmpty()) mensaje = QStringLiteral("SQLite error %1").arg(rc);
    return mensaje;
}

}  // namespace testsupport
