// The baseline for the static recordset's peak memory: a program that only
// loads QtCore and makes one QString.
#include <QCoreApplication>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString text = QStringLiteral("baseline");
    std::printf("%s\n", qPrintable(text));
    return 0;
}
