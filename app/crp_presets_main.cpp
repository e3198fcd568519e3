// crp-presets: the cash-report presets of a suite database from the command
// line (crp-presets --help). The program lives in src/presets.

#include "presets/programa_presets.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("crp-presets"));
    QTextStream salida(stdout);
    QTextStream errores(stderr);
    // Standard input is read as bytes: "import -" sees exactly what a file would hold.
    // (A closed standard input leaves it unopened; only "import -" needs it and says so.)
    QFile entrada;
    (void)entrada.open(stdin, QIODevice::ReadOnly);
    return presets::EjecutaPresets(QCoreApplication::arguments().mid(1), salida, errores, entrada);
}
