#pragma once
// The task-rights check at start-up: finds the menu task the running
// program belongs to for the logged-in user and writes the access-audit row
// into Control_Acceso. It never refuses access.

#include <QString>
#include <QStringList>
#include <QVector>

namespace global {

// Executable names of other programs of the suite that the check treats
// apart, compared without regard to letter case. The names belong to the
// wider suite; the table ships empty (the program of this system is not in
// it) and the installation fills it.
struct TablaProgramas {
    struct Mapeo {
        QString programa;  // the running program's name
        QString destino;   // the program whose menu task it shares
    };
    QVector<Mapeo> mismaTarea;  // rights query and audit under the target name
    QStringList sinConsulta;    // no rights query; the audit row has an empty task
    QStringList sinControl;     // the backup program: neither query nor audit row
};
TablaProgramas& ProgramasAcceso();

enum class TratoAcceso { Normal, SinConsulta, SinControl };
// The name the check works with and how it treats it.
QString MapeaPrograma(const QString& programa, TratoAcceso& trato);

// The rights query for a user and a program name.
QString ConsultaDerechos(const QString& usuario, const QString& programa);

// `programa` empty means the running program's executable name.
void VerificaAcceso(const QString& programa = QString());

}  // namespace global
