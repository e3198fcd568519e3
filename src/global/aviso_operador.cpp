#include "global/aviso_operador.h"

#include "platform/dialogs/dialog_service.h"
#include "platform/os/os_services.h"
#include "platform/os/text_file.h"
#include "platform/utility/utility_library.h"

#include <QDir>

namespace global {

QString ArchivoAvisoOperador() {
    QString carpeta = plat::os::TempFolder().trimmed();
    if (carpeta.isEmpty()) carpeta = plat::UtilityLibrary::CarpetaSistema();
    carpeta = plat::UtilityLibrary::AgregaBarra(carpeta);
    if (!carpeta.endsWith(u'/') && !carpeta.endsWith(u'\\')) carpeta += QDir::separator();
    return carpeta + QStringLiteral("TSERR.LOG");
}

QString TextoError(long numero, const QString& descripcion) {
    return QStringLiteral("Ha ocurrido el Siguiente Error (") + QString::number(numero) + QStringLiteral(") ") +
           descripcion.trimmed();
}

QString PalabraRespuesta(int boton) {
    switch (boton) {
    case plat::mb::Retry: return QStringLiteral("Reintentar");
    case plat::mb::Ignore: return QStringLiteral("Ignorar");
    case plat::mb::Abort: return QStringLiteral("Abortar");
    case plat::mb::Cancel: return QStringLiteral("Cancelar");
    case plat::mb::Yes: return QStringLiteral("Sí");
    case plat::mb::No: return QStringLiteral("No");
    default: return QString();
    }
}

QString LineaArchivoErrores(const QDateTime& momento, const QString& rutina, const QString& mensaje, int boton) {
    const QString parteRutina = rutina.isEmpty() ? QString() : QStringLiteral("- ") + rutina;
    return momento.toString(QStringLiteral("MM-dd-yyyy")) + QStringLiteral(" ") +
           momento.toString(QStringLiteral("HH:mm:ss")) + QStringLiteral(" Rutina: ") + parteRutina.trimmed() +
           QStringLiteral(" Mensaje ") + mensaje.trimmed() + QStringLiteral(" Respondió : ") + PalabraRespuesta(boton);
}

qint16 AvisoOperador(const plat::RuntimeError& CodErr, int Botones, const QString& Rutina) {
    try {
        if (CodErr.Number() == 0) return 0;
        const QString mensaje = TextoError(CodErr.Number(), CodErr.Description());
        const QString parteRutina = Rutina.isEmpty() ? QString() : QStringLiteral(" - ") + Rutina;
        const QString titulo = CodErr.Source() + parteRutina + QStringLiteral(" Aviso al operador!!! - 2 ");
        const int boton = plat::Dialogs().MsgBox(mensaje, Botones, titulo);
        try {
            plat::AppendLine1252(ArchivoAvisoOperador(), LineaArchivoErrores(plat::os::Now(), Rutina, mensaje, boton));
        } catch (...) {
            // A folder that cannot be written loses the line; the answer still counts.
        }
        return static_cast<qint16>(boton);
    } catch (...) {
        return 0;
    }
}

}  // namespace global
