/*
 * Starts programs of the suite from a menu entry. ArmaComandoMenu joins the program part with the
 * parameter string that ParametrosLanzamiento builds from the current connection and globals.
 * SeparaPrograma splits the program file from any text after it, and MenuExes hands both to the
 * system without a shell, reporting failures through the operator dialog. ExisteArchivo is the
 * plain readability test that the start-up also uses.
 */
#include "global/lanzamiento.h"

#include "db/db_dll.h"
#include "global/aviso_operador.h"
#include "global/global_values.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/os/os_services.h"
#include "platform/core/step_runner.h"
#include "platform/utility/utility_library.h"

#include <QFile>
#include <QFileInfo>

namespace global {

QString ParametrosLanzamiento(const QString& servidor, const QString& dbName, const QString& usuario,
                              const QString& password, const QString& parametroAdicional,
                              const QString& usuarioLogeado, const QString& caja) {
    // The keys are those LeeParametrosInicio reads, so the started program recovers the same
    // server, database, login, additional parameter, logged user and caja; LeeParametro accepts
    // the blanks around "@UsuarioLogeado".
    return QStringLiteral(" ; @server=") + servidor + QStringLiteral("; @dbname=") + dbName +
           QStringLiteral("; @usuario=") + usuario + QStringLiteral("; @Password=") + password +
           QStringLiteral("; @ParametroAdicional=") + parametroAdicional +
           QStringLiteral("; ombu@ ; @UsuarioLogeado = ") + usuarioLogeado + QStringLiteral("; @Caja=") + caja +
           QStringLiteral(";");
}

ComandoMenu ArmaComandoMenu(const QString& proceso, const QString& parametros, const QString& carpeta) {
    ComandoMenu c;
    c.parametros = parametros;
    // A path of its own is not put in the application folder: one written
    // with "\\", or an absolute one written with "/" after the prefix.
    if (proceso.contains(u'\\') || proceso.mid(6).startsWith(u'/')) c.programa = proceso.mid(6);
    else if (proceso.contains(QLatin1String("SHELL"), Qt::CaseInsensitive)) c.programa = carpeta + proceso.mid(6);
    else c.programa = carpeta + proceso;
    return c;
}

ProgramaYArgumento SeparaPrograma(const QString& texto) {
    const QString t = texto.trimmed();
    // The program's file as named, or without the ".EXE" the suite's menu
    // writes (programs here have no ending); empty when neither exists.
    auto archivo = [](const QString& ruta) -> QString {
        if (QFileInfo(plat::os::LocalPath(ruta)).isFile()) return ruta;
        if (ruta.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) {
            const QString sinFinal = ruta.chopped(4);
            // A text that was only ".exe" becomes empty after chopped(4) and is not tested as a
            // path.
            if (!sinFinal.isEmpty() && QFileInfo(plat::os::LocalPath(sinFinal)).isFile()) return sinFinal;
        }
        return QString();
    };
    // The blanks are tried left to right, so "/opt/my app/P X" first tests "/opt/my", then
    // "/opt/my app/P", and when that is a file it returns the argument "X".
    for (qsizetype blanco = t.indexOf(u' '); blanco > 0; blanco = t.indexOf(u' ', blanco + 1)) {
        const QString programa = archivo(t.left(blanco).trimmed());
        if (!programa.isEmpty()) return {programa, t.mid(blanco + 1).trimmed()};
    }
    const QString entero = archivo(t);
    return {entero.isEmpty() ? t : entero, QString()};
}

void MenuExes(const QString& proceso, const QString& parametroAdicional, qint64& resultado) {
    db::DB_Dll& base = db::DB();
    ComandoMenu comando;
    // Reset first so a failure before the start reports 0.
    resultado = 0;
    plat::RunSteps(
        {
            [&] {
                comando = ArmaComandoMenu(
                    proceso,
                    ParametrosLanzamiento(base.gServidor, base.gDBName, base.gUsuario, base.gUserPassWord,
                                          parametroAdicional, gUsuarioLogeado, gCaja),
                    plat::UtilityLibrary::AgregaBarra(plat::os::ProgramFolder()));
            },
            [&] {
                // Program and parameter string go apart: no shell reads the text.
                const ProgramaYArgumento partes = SeparaPrograma(comando.programa);
                QStringList argumentos;
                // An empty argument is left out, so the started program then receives the
                // parameter string as its only argument.
                if (!partes.argumento.isEmpty()) argumentos << partes.argumento;
                argumentos << comando.parametros;
                resultado = plat::os::StartProgram(plat::os::LocalPath(partes.programa), argumentos);
                if (resultado == 0) plat::raise(plat::err::FileNotFound, db::DB_Dll::NombreEjecutable());
            },
            [&] {
                // Reached with 0 only when the handler lets the run go on past the failed start.
                if (resultado == 0)
                    plat::Dialogs().MsgBox(QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"),
                                           plat::mb::Critical, QStringLiteral("Atención"));
            },
        },
        [](const plat::RuntimeError& e) { return AvisoOperador(e, 18, QStringLiteral("MenuExes")); });
}

bool ExisteArchivo(const QString& ruta) {
    QString limpia = ruta;
    limpia.remove(u'"');
    if (limpia.isEmpty()) return false;
    QFile archivo(plat::os::LocalPath(limpia));
    // Whether the file opens for reading decides, so an existing file this process may not read
    // counts as missing.
    if (!archivo.open(QIODevice::ReadOnly)) return false;
    archivo.close();
    return true;
}

}  // namespace global
