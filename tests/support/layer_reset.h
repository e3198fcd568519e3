#pragma once
// Puts a database-layer instance back to a new instance's state: the shared
// instance lives for the whole test program, so every test starts from this.

#include "db/db_dll.h"

#include <memory>

namespace testsupport {

inline void ReiniciaCapa(db::DB_Dll& d) {
    if (d.gCnn() && d.gCnn()->State() != plat::adStateClosed) d.gCnn()->Close();
    d.gOpenFlag = false;
    d.gIgnoraPassWord = plat::Variant();
    d.glrcs.reset();
    d.gCursorLocation = plat::Variant();
    d.gProveedor.clear();
    d.gDsn.clear();
    d.gServidor.clear();
    d.gDBName.clear();
    d.gUsuario.clear();
    d.gEsAdmin = false;
    d.gUserPassWord.clear();
    d.gConnString.clear();
    d.gExtended.clear();
    d.gLogErr.clear();
    d.ParametrosSQL = false;
    d.gTSTimeOut = 0;
    d.gCnn() = std::make_shared<plat::Connection>();
}

// Opens the instance on the embedded suite database `ruta` as `login`, without
// the administrator check or messages. True when it opened.
inline bool ConectaCapa(db::DB_Dll& d, const QString& ruta, const QString& login) {
    d.gServidor = QStringLiteral("SQLITE");
    d.gDBName = ruta;
    d.gUsuario = login;
    d.OpenServerADODB(false, 3, QString(), false, false);
    return d.gOpenFlag;
}

}  // namespace testsupport
