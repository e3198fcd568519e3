#include "access/ejecuta_comando.h"

#include "platform/os/os_services.h"

#include <QEventLoop>
#include <QProcess>

namespace acceso {

bool EjecutaYEspera(const QString& lineaComando, int* codigoSalida) {
    QStringList partes = QProcess::splitCommand(lineaComando.trimmed());
    if (partes.isEmpty()) return false;

    QProcess proceso;
    proceso.setProgram(plat::os::LocalPath(partes.takeFirst()));
    proceso.setArguments(partes);
    proceso.setProcessChannelMode(QProcess::ForwardedChannels);
    proceso.setStandardInputFile(QProcess::nullDevice());

    QEventLoop espera;
    bool arranco = true;
    QObject::connect(&proceso, &QProcess::finished, &espera, &QEventLoop::quit);
    QObject::connect(&proceso, &QProcess::errorOccurred, &espera, [&](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        arranco = false;
        espera.quit();
    });
    proceso.start();
    if (arranco && proceso.state() != QProcess::NotRunning) espera.exec();
    // A program that failed to start may report it only from the event loop.
    if (proceso.error() == QProcess::FailedToStart) arranco = false;
    if (!arranco) return false;
    if (codigoSalida) *codigoSalida = proceso.exitCode();
    return true;
}

}  // namespace acceso
