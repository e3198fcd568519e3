#include "access/acceso_directo.h"

#include "platform/os/os_services.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace acceso {

namespace {

// GNOME launches desktop entries from the desktop only when they are marked
// trusted; elsewhere the mark is ignored. Without gio (or without a session
// to store the mark) the entry still works as an executable desktop file.
void MarcaConfiable(const QString& ruta) {
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty()) return;
    QProcess proceso;
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    proceso.start(gio, {QStringLiteral("set"), ruta, QStringLiteral("metadata::trusted"), QStringLiteral("true")});
    if (!proceso.waitForFinished(5000)) proceso.kill();
    proceso.waitForFinished(1000);
}

}  // namespace

QString IconoAccesoDirecto(const QString& programa) {
    const QFileInfo info(programa);
    const QDir carpeta = info.absoluteDir();
    if (carpeta.dirName() == QLatin1String("bin")) {
        const QString tema = carpeta.absoluteFilePath(QStringLiteral("../share/icons/hicolor"));
        for (const QString& icono : {QStringLiteral("scalable/apps/") + kNombreIcono + QStringLiteral(".svg"),
                                     QStringLiteral("64x64/apps/") + kNombreIcono + QStringLiteral(".png")})
            if (QFileInfo::exists(tema + QLatin1Char('/') + icono)) return kNombreIcono;
    }
    for (const QString& extension : {QStringLiteral(".svg"), QStringLiteral(".png")}) {
        const QString archivo = carpeta.absoluteFilePath(kNombreIcono + extension);
        if (QFileInfo(archivo).isFile()) return archivo;
    }
    return QString();
}

QString CreaAccesoDirecto(QString* error) {
    const QString programa = QCoreApplication::applicationFilePath();
    const QString ruta =
        plat::os::CreateDesktopShortcut(kNombreAccesoDirecto, programa, {}, IconoAccesoDirecto(programa));
    if (ruta.isEmpty()) {
        if (error)
            *error = QStringLiteral("No se pudo escribir el acceso directo en la carpeta ") +
                     plat::os::DesktopFolder();
        return QString();
    }
    MarcaConfiable(ruta);
    return ruta;
}

}  // namespace acceso
