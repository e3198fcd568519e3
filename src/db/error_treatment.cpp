// The operator error dialog of the database layer and its error file.

#include "db/db_dll.h"

#include "platform/dialogs/dialog_service.h"
#include "platform/os/os_services.h"
#include "platform/os/text_file.h"

namespace db {

namespace {

// Turns the dialog's answer code into the word written to the error file. Any code not listed
// gives an empty text, including the 0 left when the dialog throws.
QString TextoRespuesta(int codigo) {
    switch (codigo) {
    case plat::mb::Cancel: return QStringLiteral("Cancelar");
    case plat::mb::Abort: return QStringLiteral("Abortar");
    case plat::mb::Retry: return QStringLiteral("Reintentar");
    case plat::mb::Ignore: return QStringLiteral("Ignorar");
    case plat::mb::Yes: return QStringLiteral("Sí");
    case plat::mb::No: return QStringLiteral("No");
    default: return QString();
    }
}

}  // namespace

// A configured error file name, when set, wins. Otherwise the file is TSERR.LOG in the program
// folder, and a separator is added only when the folder text lacks a trailing "/" or "\".
QString DB_Dll::RutaArchivoErrores() const {
    if (!gLogErr.isEmpty()) return gLogErr;
    const QString carpeta = plat::os::ProgramFolder();
    if (carpeta.endsWith(QLatin1Char('/')) || carpeta.endsWith(QLatin1Char('\\')))
        return carpeta + QStringLiteral("TSERR.LOG");
    return carpeta + QStringLiteral("/TSERR.LOG");
}

qint16 DB_Dll::TratamientoErrores(const plat::RuntimeError& CodErr, const plat::Variant& Botones,
                                  const plat::Variant& Rutina) {
    // Number 0 means there is no error: no dialog is shown, no line is written and the answer is
    // 0.
    if (CodErr.Number() == 0) return 0;

    // Every failure from here on is ignored: the answer is returned regardless.
    QString ruta;
    try {
        ruta = RutaArchivoErrores();
    } catch (...) {
    }
    const QString rutina = Rutina.text();
    const QString parteRutina = rutina.isEmpty() ? QString() : QStringLiteral(" - ") + rutina;
    const QString mensaje = QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(CodErr.Number()) +
                            QStringLiteral(") ") + CodErr.Description().trimmed();
    const QString titulo = CodErr.Source() + parteRutina + QStringLiteral(" Aviso al operador!!! - 5 ");
    // The default is abort/retry/ignore with the critical icon. A non-empty, non-null Botones
    // replaces the whole style, so it must carry its own icon bits; a value that fails to convert
    // keeps the default.
    int estilo = plat::mb::AbortRetryIgnore + plat::mb::Critical;
    try {
        if (!Botones.isEmpty() && !Botones.isNull()) estilo = static_cast<int>(Botones.toInteger());
    } catch (...) {
    }

    // Stays 0 when the dialog throws. The log line then ends with an empty answer and 0 is
    // returned.
    int respuesta = 0;
    try {
        respuesta = plat::Dialogs().MsgBox(mensaje, estilo, titulo);
    } catch (...) {
    }

    try {
        const QDateTime ahora = plat::os::Now();
        // The line reads month-day-year, then the time, then the routine without its leading " -
        // ", the message and the answer word.
        const QString linea = ahora.toString(QStringLiteral("MM-dd-yyyy")) + QStringLiteral(" ") +
                              ahora.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Rutina: ") +
                              parteRutina.trimmed() + QStringLiteral(" Mensaje ") + mensaje.trimmed() +
                              QStringLiteral(" Respondió : ") + TextoRespuesta(respuesta);
        // Still attempted when the path lookup threw and ruta stayed empty.
        plat::AppendLine1252(ruta, linea);
    } catch (...) {
    }
    return static_cast<qint16>(respuesta);
}

plat::Variant DB_Dll::ArchivoErrores() const { return plat::Variant(gLogErr); }

// Setting an empty text makes RutaArchivoErrores fall back to TSERR.LOG in the program folder.
void DB_Dll::setArchivoErrores(const plat::Variant& valor) { gLogErr = valor.text(); }

}  // namespace db
