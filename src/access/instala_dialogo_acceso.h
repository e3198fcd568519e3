#pragma once
// Puts the access dialog at the database layer's disposal: from then on a
// connection opened with a request for parameters (a start without server
// or login) asks the user through "Control de Acceso".

#include "db/db_dll.h"

namespace acceso {

// The database layer's way to ask for connection parameters, through the
// access dialog shown modally by the dialog service.
class DialogoAcceso : public db::ParametrosConexion {
public:
    bool PedirParametros(QString& servidor, QString& dbName, QString& usuario, QString& password,
                         int& plataforma) override;
};

// Installs the access dialog into the database layer (once per program;
// calling it again changes nothing).
void InstalaDialogoAcceso();

}  // namespace acceso
