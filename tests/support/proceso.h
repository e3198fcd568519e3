#pragma once
// Runs a program of the project as a user runs it and keeps what it printed.
//
//     const testsupport::Proceso p = testsupport::Corre(CRP_EDITOR_PATH, {"--version"});
//     EXPECT_EQ(p.estado, 0);

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testsupport {

struct Proceso {
    int estado = -1;  // the exit status; -1 when it did not start, crashed or was stopped
    QString salida;   // standard output
    QString errores;  // standard error
};

// `entrada` is written to its standard input, which is then closed; a run
// longer than `esperaMs` is stopped.
inline Proceso Corre(const QString& programa, const QStringList& argumentos, const QByteArray& entrada = QByteArray(),
                     const QProcessEnvironment& entorno = QProcessEnvironment::systemEnvironment(),
                     int esperaMs = 120000) {
    QProcess p;
    p.setProcessEnvironment(entorno);
    p.start(programa, argumentos);
    Proceso r;
    if (!p.waitForStarted(10000)) return r;
    p.write(entrada);
    p.closeWriteChannel();
    if (!p.waitForFinished(esperaMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.estado = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.salida = QString::fromUtf8(p.readAllStandardOutput());
    r.errores = QString::fromUtf8(p.readAllStandardError());
    return r;
}

}  // namespace testsupport
