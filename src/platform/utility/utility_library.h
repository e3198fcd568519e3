#pragma once
// The suite's utility library: general, window, workstation, INI-file and
// file-dialog operations. Callers keep their own objects of it; they hold
// no state beyond the application folder and the file dialog's choice.

#include "platform/core/runtime_error.h"
#include "platform/ado/variant.h"

#include <QString>
#include <QVector>

class QWidget;

namespace plat {

class Field;

// File dialog of the library: set the title and filter, show it, read the
// chosen file or the cancelled flag. Goes through the dialog service.
class CommonDialog {
public:
    QString DialogTitle;
    QString Filter;         // "description|pattern"
    QString InitDir;
    QString FileName;       // the chosen file after ShowOpen
    bool Cancelled = false;

    void ShowOpen();
    void ShowSave();
};

class UtilityLibrary {
public:
    // Text and values.
    static Variant ValorCampo(const Variant& value);      // Null becomes "" (a text); others unchanged
    static Variant ValorCampo(const Field& field);
    static double ValorNumerico(const QString& text);     // leading number; none gives 0
    static qint64 ValorEntero(const QString& text);       // whole part of ValorNumerico
    // Key form of a code: trimmed, then right-aligned in `width` with blanks
    // ("7" with width 4 is three blanks and 7; longer texts are kept whole);
    // without a width (width <= 0) the text trimmed.
    static QString NormalizaCodigo(const QString& text, int width = 0);
    // The text trimmed and fitted to the width: cut, or padded with blanks on the right.
    static QString FormatoCodigo(const QString& text, int width);
    // Replacements compare without regard to letter case; an empty text to
    // find leaves the text as it is.
    static QString ReemplazaTexto(const QString& text, const QString& find, const QString& replacement = QString());
    static QString CambiaCaracter(const QString& text, const QString& oldText, const QString& newText);
    static QString ReemplazaCadena(const QString& text, const QString& oldText, const QString& newText);
    static int CuentaPalabras(const QString& text);       // words between white space
    // Stored form of credentials: upper-case hexadecimal with a check, so it
    // never shows the text and fits INI values and comma-separated files.
    static QString CodificaTexto(const QString& text);
    // A text not in the stored form (typed by hand, damaged) comes back as it is.
    static QString DecodificaTexto(const QString& text);
    // Ends in the separator ("\" or "/" as the folder uses); "" stays "".
    static QString AgregaBarra(const QString& folder);
    static QString FechaActual();                          // dd/mm/yyyy

    // Windows.
    // Gives the window the application icon; with the flag, centres a window not yet shown.
    static void PreparaFormulario(QWidget* window, bool flag = true);
    // Index of the element whose data-field name (property "DataField"), or
    // else Tag (property "Tag"), equals the key ignoring case; -1 when none.
    static int BuscaIndiceControl(const QString& key, const QVector<QWidget*>& controls);
    static void LimpiaFormulario(QWidget* window);
    // Enter (13) moves the focus to the next control and sets the key to 0.
    static void NavegaConTeclado(int& keyCode, QWidget* current = nullptr);
    // May change or drop (set to 0) a typed character; letters are given upper case in
    // code fields (property "Mayusculas" true).
    static void FiltraTecla(QWidget* field, int& character);
    // Abort/Retry/Ignore with the critical icon through the dialog service;
    // returns the button, or 0 without asking when the error number is 0.
    static int InformaError(const RuntimeError& error, const QString& routine = QString());

    // Workstation.
    static QString NombreEquipo();
    static QString NombreUsuarioSistema();
    static QString CarpetaSistema();  // the system's temporary folder (writable)

    // INI file with Windows semantics (inih): the value, or the default when
    // the file, section or key is missing. The file is read in Windows-1252;
    // a bare file name is looked up in the program folder (see ini_file.h).
    static QString LeeIni(const QString& file, const QString& section, const QString& key,
                          const QString& defaultValue = QString());

    // Application object.
    QString RutaAplicacion;
};

}  // namespace plat
