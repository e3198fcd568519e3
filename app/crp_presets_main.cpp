// crp-presets: the cash-report presets of a suite database from the command
// line (crp-presets --help). The program lives in src/presets.

#include "presets/programa_presets.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("crp-presets"));
    QTextStream salida(stdout);
    QTextStream errores(stderr);
    QTextStream entrada(stdin);
    return presets::EjecutaPresets(QCoreApplication::arguments().mid(1), salida, errores, entrada);
}
