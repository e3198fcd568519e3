/*
 * Tests the static helpers the forms use. Code values are padded, fitted, replaced and parsed, and
 * credentials get a hex stored form. Widgets are found by their DataField or Tag property,
 * cleared, and navigated with the keyboard. ScriptedDialogs answers each dialog in turn and
 * records its prompt for checking. INI files are written as raw bytes into temporary folders, and
 * CRP_APP_FOLDER points bare file names at one of them.
 */
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/utility/utility_library.h"

#include "support/scoped_env.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <limits>
#include <memory>

using U = plat::UtilityLibrary;
using plat::Variant;

// The text is trimmed, then padded on the left with blanks up to the width; longer text is kept
// whole. A width of 0 or less only trims, so " x y " keeps its inner blank.
TEST(UtilityText, NormalizaCodigoRightAlignsInTheWidth) {
    struct Case {
        const char* text;
        int width;
        const char* key;
    };
    const Case cases[] = {
        {"7", 4, "   7"},   {" 7 ", 4, "   7"}, {"0007", 4, "0007"}, {"12345", 4, "12345"},
        {"", 4, "    "},    {"AB", 25, "                       AB"},  {" abc ", 0, "abc"},
        {" x y ", -1, "x y"},
    };
    for (const Case& c : cases) EXPECT_EQ(U::NormalizaCodigo(c.text, c.width), c.key) << c.text << '/' << c.width;
}

// The text is trimmed, then padded on the right or cut to the width, so "12345" at width 4 gives
// "1234". A width of 0 only trims.
TEST(UtilityText, FormatoCodigoFitsTheWidth) {
    struct Case {
        const char* text;
        int width;
        const char* fitted;
    };
    const Case cases[] = {
        {"7", 4, "7   "}, {"   7", 4, "7   "}, {"12345", 4, "1234"}, {"", 3, "   "}, {" ab ", 0, "ab"},
    };
    for (const Case& c : cases) EXPECT_EQ(U::FormatoCodigo(c.text, c.width), c.fitted) << c.text << '/' << c.width;
    // Trimmed, the first characters of a display column give the code back.
    const QString column = U::FormatoCodigo("  12", 4) + " Caja central";
    EXPECT_EQ(column.left(4).trimmed(), "12");
    EXPECT_EQ(U::NormalizaCodigo(column.left(4), 4), U::NormalizaCodigo("12", 4));
}

TEST(UtilityText, ReplacementsIgnoreLetterCase) {
    // With no replacement given, every occurrence is deleted. An empty search text changes
    // nothing.
    EXPECT_EQ(U::ReemplazaTexto("a|b||c", "|"), "abc");
    EXPECT_EQ(U::ReemplazaTexto("@Server=x=y", "="), "@Serverxy");
    // The NUL character is replaced by character 255, which gives ÿ.
    EXPECT_EQ(U::ReemplazaTexto(QString("a") + QChar(0) + "b", QString(QChar(0)), QString(QChar(255))),
              QStringLiteral("aÿb"));
    EXPECT_EQ(U::ReemplazaTexto("abc", ""), "abc");
    EXPECT_EQ(U::CambiaCaracter("1|2|3", "|", ","), "1,2,3");
    EXPECT_EQ(U::CambiaCaracter("12,5", ",", "."), "12.5");
    EXPECT_EQ(U::CambiaCaracter("ab*", "*", "%"), "ab%");
    // Matching ignores letter case, so both the lower-case and upper-case names are replaced.
    EXPECT_EQ(U::ReemplazaCadena("select * from v_ma_articulos, V_MA_ARTICULOS", "V_MA_ARTICULOS", "VT_MA_ARTICULOS"),
              "select * from VT_MA_ARTICULOS, VT_MA_ARTICULOS");
    // Inserted text is not searched again, so "a" to "aa" on "aaa" gives six letters.
    EXPECT_EQ(U::ReemplazaCadena("aaa", "a", "aa"), "aaaaaa");  // no endless replacement
}

// Only whitespace separates words, tabs and newlines included; "SUBSTRING(a, 1, 2)" has three
// blank-separated parts.
TEST(UtilityText, CuentaPalabras) {
    const std::pair<const char*, int> cases[] = {
        {"", 0}, {"   ", 0}, {"LEN", 1}, {" uno  dos ", 2}, {"a\tb\nc", 3}, {"SUBSTRING(a, 1, 2)", 3},
    };
    for (const auto& [text, words] : cases) EXPECT_EQ(U::CuentaPalabras(text), words) << text;
}

TEST(UtilityText, NumbersFromText) {
    // The leading number is read and the rest ignored; leading blanks and a minus sign are
    // accepted. An out-of-range value such as 1e999 gives 0.
    const std::pair<const char*, double> numeric[] = {
        {"12abc", 12}, {"", 0}, {"abc", 0}, {" -3.75", -3.75}, {"1200|3400|", 1200}, {"1e999", 0},
    };
    for (const auto& [text, value] : numeric) EXPECT_DOUBLE_EQ(U::ValorNumerico(text), value) << text;
    // The fraction is dropped toward zero, so -3.75 gives -3, and too-large values are clamped to
    // the largest qint64.
    const std::pair<const char*, qint64> whole[] = {
        {"12abc", 12}, {"", 0}, {"x", 0}, {"-3.75", -3}, {"3.99", 3}, {"1e30", std::numeric_limits<qint64>::max()},
    };
    for (const auto& [text, value] : whole) EXPECT_EQ(U::ValorEntero(text), value) << text;
}

// A null becomes an empty string Variant; 7, "x" and a default empty Variant pass through
// unchanged.
TEST(UtilityText, ValorCampoTurnsNullIntoEmptyText) {
    EXPECT_EQ(U::ValorCampo(Variant::null()), Variant(QString()));
    EXPECT_EQ(U::ValorCampo(Variant::null()).toString(), "");
    EXPECT_EQ(U::ValorCampo(Variant(7)), Variant(7));
    EXPECT_EQ(U::ValorCampo(Variant("x")), Variant("x"));
    EXPECT_TRUE(U::ValorCampo(Variant()).isEmpty());
}

// The stored form must differ from the text, hide its trimmed content, use only upper-case hex
// digits, decode back exactly, and come out the same on every call. The texts include a leading
// U+FEFF, hex-looking text and 300 characters.
TEST(UtilityText, StoredFormOfCredentials) {
    for (const QString& text : {QStringLiteral("sa"), QStringLiteral("contraseña ñáó"), QStringLiteral("a,b|c;d=e \"f\""),
                                QStringLiteral(" blancos "), QString(300, QLatin1Char('x')), QStringLiteral("CAFE"),
                                QStringLiteral("\uFEFFclave"), QStringLiteral("\uFEFF")}) {
        const QString stored = U::CodificaTexto(text);
        EXPECT_NE(stored, text);
        EXPECT_FALSE(stored.contains(text.trimmed()));
        // Safe in INI values and comma-separated list files.
        EXPECT_TRUE(QRegularExpression("^[0-9A-F]+$").match(stored).hasMatch()) << stored.toStdString();
        EXPECT_EQ(U::DecodificaTexto(stored), text);
        EXPECT_EQ(U::CodificaTexto(text), stored);  // same text, same stored form
    }
    EXPECT_EQ(U::CodificaTexto(""), "");
    EXPECT_EQ(U::DecodificaTexto(""), "");
}

TEST(UtilityText, DecodingTextNotInStoredFormGivesItBack) {
    // Text that is not a valid stored form is returned unchanged, even when it is made only of hex
    // digits, such as "CAFE" or "ABCDEF123456".
    for (const char* text : {"sa", "CAFE", "CAFE01", "ABCDEF123456", "zz", "12345", "GG0011", "Peña"}) {
        EXPECT_EQ(U::DecodificaTexto(text), text) << text;
    }
    // A damaged stored form is not decoded into something else.
    QString stored = U::CodificaTexto("secreto");
    // A '0' becomes '1' and any other digit becomes '0', so the stored form is always changed.
    stored[2] = stored[2] == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    EXPECT_EQ(U::DecodificaTexto(stored), stored);
}

// A separator is added only when the text does not already end with one. It is a backslash if the
// text already contains one and a slash otherwise. Empty text stays empty.
TEST(UtilityText, AgregaBarra) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Caja", "C:\\Caja\\"}, {"C:\\", "C:\\"},      {"/opt/caja", "/opt/caja/"}, {"/opt/caja/", "/opt/caja/"},
        {"/", "/"},                 {"caja", "caja/"},     {"", ""},
    };
    for (const auto& [folder, expected] : cases) EXPECT_EQ(U::AgregaBarra(folder), expected) << folder;
}

TEST(UtilityText, FechaActualIsTodayAsDdMmYyyy) {
    const QString today = U::FechaActual();
    // Checks both the shape dd/MM/yyyy and that it parses back to today's date.
    EXPECT_TRUE(QRegularExpression("^\\d{2}/\\d{2}/\\d{4}$").match(today).hasMatch());
    EXPECT_EQ(QDate::fromString(today, "dd/MM/yyyy"), QDate::currentDate());
}

namespace {

// A window with named fields, as the editor builds its control arrays.
struct Form {
    QWidget window;
    // Line edits for Codigo, Nombre and Fecha, in this order; BuscaIndiceControl returns positions
    // in this vector.
    QVector<QWidget*> fields;
    QVector<QWidget*> boxes;
    Form() {
        auto* layout = new QVBoxLayout(&window);
        for (const char* name : {"Codigo", "Nombre", "Fecha"}) {
            auto* edit = new QLineEdit(&window);
            edit->setProperty("DataField", name);
            layout->addWidget(edit);
            fields << edit;
        }
        for (const char* tag : {"UNEGOCIO", "CAJA"}) {
            auto* box = new QCheckBox(&window);
            box->setProperty("Tag", tag);
            layout->addWidget(box);
            boxes << box;
        }
    }
};

}  // namespace

// Names match regardless of letter case. -1 means no match, which is also the result for an empty
// name.
TEST(UtilityWindows, BuscaIndiceControlByDataFieldElseTag) {
    Form form;
    EXPECT_EQ(U::BuscaIndiceControl("CODIGO", form.fields), 0);
    EXPECT_EQ(U::BuscaIndiceControl("fecha", form.fields), 2);
    EXPECT_EQ(U::BuscaIndiceControl("Caja", form.boxes), 1);
    EXPECT_EQ(U::BuscaIndiceControl("Otro", form.fields), -1);
    EXPECT_EQ(U::BuscaIndiceControl("", form.fields), -1);

    // A data-field name wins over an earlier element's Tag; empty slots are skipped.
    QLineEdit tagged, named;
    tagged.setProperty("Tag", "Codigo");
    named.setProperty("DataField", "codigo");
    // The null slot is skipped. The DataField match at index 2 beats the earlier Tag match at 1;
    // without it, the Tag match is returned.
    EXPECT_EQ(U::BuscaIndiceControl("Codigo", {nullptr, &tagged, &named}), 2);
    EXPECT_EQ(U::BuscaIndiceControl("Codigo", {nullptr, &tagged}), 1);
}

// Only the line edits and the text edit are emptied. The editable combo keeps its chosen item, the
// spin box its value and the check box its check. A null window is accepted.
TEST(UtilityWindows, LimpiaFormularioEmptiesTextFieldsOnly) {
    Form form;
    for (QWidget* w : form.fields) static_cast<QLineEdit*>(w)->setText("dato");
    auto* notes = new QTextEdit("nota", &form.window);
    auto* combo = new QComboBox(&form.window);
    combo->setEditable(true);
    combo->addItems({"   1 Central", "   2 Norte"});
    combo->setCurrentIndex(1);
    auto* spin = new QSpinBox(&form.window);
    spin->setValue(5);
    static_cast<QCheckBox*>(form.boxes[0])->setChecked(true);

    U::LimpiaFormulario(&form.window);

    for (QWidget* w : form.fields) EXPECT_EQ(static_cast<QLineEdit*>(w)->text(), "");
    EXPECT_EQ(notes->toPlainText(), "");
    EXPECT_EQ(combo->currentText(), "   2 Norte");
    EXPECT_EQ(spin->value(), 5);
    EXPECT_TRUE(static_cast<QCheckBox*>(form.boxes[0])->isChecked());
    U::LimpiaFormulario(nullptr);
}

// The window is shown so that its fields can take focus. Enter (13) moves focus to the next
// enabled field and is consumed by setting it to 0. Any other key, such as 65, is left as is and
// focus stays where it was.
TEST(UtilityWindows, EnterMovesTheFocusOn) {
    Form form;
    form.fields[1]->setEnabled(false);
    form.window.show();
    form.fields[0]->setFocus();

    int key = 13;
    U::NavegaConTeclado(key, form.fields[0]);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(form.window.focusWidget(), form.fields[2]);  // the disabled field is passed over

    key = 65;
    U::NavegaConTeclado(key, form.fields[2]);
    EXPECT_EQ(key, 65);
    EXPECT_EQ(form.window.focusWidget(), form.fields[2]);
}

// Letters are upper-cased only in an edit whose Mayusculas property is true, 0xF1 to 0xD1
// included. Digits, control codes and negative values pass unchanged, and a null control changes
// nothing.
TEST(UtilityWindows, FiltraTeclaUpperCasesCodeFields) {
    QLineEdit code, name;
    code.setProperty("Mayusculas", true);
    const std::pair<int, int> cases[] = {{'a', 'A'}, {0xF1, 0xD1}, {'Z', 'Z'}, {'1', '1'}, {8, 8}, {13, 13}, {-5, -5}};
    for (const auto& [typed, expected] : cases) {
        int c = typed;
        U::FiltraTecla(&code, c);
        EXPECT_EQ(c, expected) << typed;
        c = typed;
        U::FiltraTecla(&name, c);
        EXPECT_EQ(c, typed) << typed;
    }
    int c = 'a';
    U::FiltraTecla(nullptr, c);
    EXPECT_EQ(c, 'a');
}

// Two answers are queued, Retry then Ignore, and returned in that order. Each prompt's text starts
// with the number in parentheses and the trimmed description, and names the procedure when one is
// given. Error number 0 returns 0 and shows no prompt.
TEST(UtilityWindows, InformaErrorAsksAbortRetryIgnore) {
    plat::ScriptedDialogs dialogs;
    dialogs.answerMessage(plat::mb::Retry).answerMessage(plat::mb::Ignore);
    const plat::RuntimeError failure(3709, " Conexion cerrada ", "ADODB.Recordset");
    EXPECT_EQ(U::InformaError(failure, "CargaConfigReporte"), plat::mb::Retry);
    EXPECT_EQ(U::InformaError(plat::RuntimeError(-2147467259, "x")), plat::mb::Ignore);
    ASSERT_EQ(dialogs.prompts().size(), 2u);
    const plat::Prompt& p = dialogs.prompts()[0];
    EXPECT_EQ(p.style, 18);
    EXPECT_TRUE(p.text.startsWith("Ha ocurrido el Siguiente Error (3709) Conexion cerrada")) << p.text.toStdString();
    EXPECT_TRUE(p.text.contains("CargaConfigReporte"));
    EXPECT_TRUE(dialogs.prompts()[1].text.contains("(-2147467259)"));
    // No error, no question.
    EXPECT_EQ(U::InformaError(plat::RuntimeError(0, "")), 0);
    EXPECT_EQ(dialogs.prompts().size(), 2u);
}

// Before the window is shown, its frame is centred horizontally on the screen's available area, to
// within one pixel. A null window is ignored.
TEST(UtilityWindows, PreparaFormularioCentresAWindowNotYetShown) {
    QWidget window;
    window.resize(200, 100);
    U::PreparaFormulario(&window, true);
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_LE(std::abs(window.frameGeometry().center().x() - screen.center().x()), 1);
    U::PreparaFormulario(nullptr, false);
}

// The names are only checked to be non-empty. The system folder must accept a newly created file,
// which is then removed.
TEST(UtilityWorkstation, NamesAndSystemFolder) {
    EXPECT_FALSE(U::NombreUsuarioSistema().isEmpty());
    EXPECT_FALSE(U::NombreEquipo().isEmpty());
    // The error file falls back on this folder: it must take a file.
    const QString folder = U::CarpetaSistema();
    QFile probe(QDir(folder).filePath("TSERR.LOG.probe"));
    ASSERT_TRUE(probe.open(QIODevice::WriteOnly)) << folder.toStdString();
    probe.remove();
}

namespace {

// The bytes are written unconverted, so each test sets the encoding, byte order mark and line ends
// itself.
QString writeIni(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

}  // namespace

// Each case reads one key with "def" as the default. A missing file, section or key, or an empty
// key name, all give that default.
TEST(LeeIni, WindowsSemantics) {
    QTemporaryDir dir;
    const QString path = writeIni(dir, "ZI000re.INI",
                                  "; comentario\r\n"
                                  "[PUESTO1]\r\n"
                                  "FlatToolbars = 0 \r\n"
                                  "Usuario=Pe\xF1" "a\r\n"
                                  "Clave=a;b\r\n"
                                  "Citado=\"  con blancos  \"\r\n"
                                  "Vacio=\r\n"
                                  "FlatToolbars=9\r\n"
                                  "[Otra]\r\n"
                                  "Usuario=otro\r\n"
                                  "[puesto1]\r\n"
                                  "Tarde=1\r\n"
                                  "#Caja=4\r\n");
    struct Case {
        const char* section;
        const char* key;
        QString expected;
    };
    const Case cases[] = {
        {"PUESTO1", "FlatToolbars", "0"},      // trimmed, first occurrence wins
        {"puesto1", "flattoolbars", "0"},      // letter case ignored
        {"Puesto1", "Usuario", QStringLiteral("Peña")},  // Windows-1252
        {"PUESTO1", "Clave", "a;b"},           // ";" inside a value is no comment
        {"PUESTO1", "Citado", "  con blancos  "},
        {"PUESTO1", "Vacio", ""},              // present but empty: not the default
        {"Otra", "Usuario", "otro"},
        {"PUESTO1", "Tarde", "1"},             // a section met again goes on
        {"PUESTO1", "#Caja", "4"},             // "#" starts no comment
        {"PUESTO1", "Falta", "def"},
        {"Nada", "Usuario", "def"},
        {"PUESTO1", "", "def"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U::LeeIni(path, c.section, c.key, "def"), c.expected) << c.section << '/' << c.key;
    EXPECT_EQ(U::LeeIni(dir.filePath("missing.ini"), "PUESTO1", "Usuario", "def"), "def");
}

// Section names of 49, 50 and 56 characters are told apart. The blanks around a bracketed name and
// a comment after it are ignored. Keys before any section belong to the empty section name.
TEST(LeeIni, WorkstationSectionsOfFiftyCharactersAndMore) {
    // A workstation section is the machine and user names, up to 50 characters.
    const QByteArray fifty = "PUESTO-DE-CAJA-NUMERO-UNO-DEL-LOCAL|ADMINISTRADORE";
    ASSERT_EQ(fifty.size(), 50);
    const QByteArray longer = fifty + "-Y-MAS";
    QTemporaryDir dir;
    const QString path = writeIni(dir, "ZI000re.INI",
                                  "Suelta=0\r\n"
                                  "[" + longer + "]\r\nFlatToolbars=7\r\n"
                                  "[" + fifty + "]\r\nFlatToolbars=2\r\n"
                                  "[" + fifty.left(49) + "]\r\nFlatToolbars=3\r\n"
                                  "  [ Base ] ; comentario\r\nServidor=SRV\r\n");
    struct Case {
        QByteArray section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {fifty, "FlatToolbars", "2"}, {fifty.left(49), "FlatToolbars", "3"}, {longer, "FlatToolbars", "7"},
        {"Base", "Servidor", "SRV"},  {"", "Suelta", "0"},  // keys before any section
    };
    for (const Case& c : cases)
        EXPECT_EQ(U::LeeIni(path, QString::fromLatin1(c.section), c.key, "def"), c.expected) << c.section.constData();
}

// A bare file name is looked up in the CRP_APP_FOLDER folder and found whatever its letter case,
// and so is a full path written with a backslash.
TEST(LeeIni, BareNameInTheProgramFolderAnyLetterCase) {
    QTemporaryDir dir;
    writeIni(dir, "zi000re.ini", "[Base]\nServidor=SRV\n");
    ScopedEnv folder("CRP_APP_FOLDER", dir.path().toLocal8Bit());
    EXPECT_EQ(U::LeeIni("ZI000re.INI", "BASE", "servidor", "def"), "SRV");
    EXPECT_EQ(U::LeeIni(dir.path() + "\\ZI000RE.INI", "BASE", "servidor", "def"), "SRV");
}

// Windows splits a key from its value at "=" only; a ":" is part of the
// key or the value. A value may begin with U+FEFF.
TEST(LeeIni, OnlyEqualsSeparatesAndLinesWithoutItAreNoEntries) {
    QTemporaryDir dir;
    const QString path = writeIni(dir, "a.ini",
                                  "\xEF\xBB\xBF[S]\n"
                                  "Ruta:Datos=C:\\Datos\n"
                                  "Servidor:SRV9\n"
                                  "Hora=10:30\n"
                                  "Marca=\xEF\xBB\xBFvalor\n");
    // The byte order mark at the start of the file is skipped, so [S] is still read as a section.
    // The one at the start of Marca's value is kept.
    EXPECT_EQ(U::LeeIni(path, "S", "Ruta:Datos"), "C:\\Datos");
    EXPECT_EQ(U::LeeIni(path, "S", "Ruta", "def"), "def");
    EXPECT_EQ(U::LeeIni(path, "S", "Servidor", "def"), "def");
    EXPECT_EQ(U::LeeIni(path, "S", "Hora"), "10:30");
    EXPECT_EQ(U::LeeIni(path, "S", "Marca"), QStringLiteral("\uFEFFvalor"));
}

// A line longer than the reader takes is skipped whole: its tail can plant no key.
TEST(LeeIni, AnOverLongLineIsSkippedWhole) {
    QTemporaryDir dir;
    // The 70000-byte Nota line is skipped whole, and the Servidor line after it is still read.
    // Otra fits, so the "Servidor=MALO" inside it is just the end of its value: 65000 + 13
    // characters.
    const QByteArray relleno(70000, 'x');
    const QString path = writeIni(dir, "a.ini", "[Base]\nNota=" + relleno + "\nServidor=SRV\n"
                                                "Otra=" + relleno.left(65000) + "Servidor=MALO\n");
    EXPECT_EQ(U::LeeIni(path, "Base", "Nota", "def"), "def");
    EXPECT_EQ(U::LeeIni(path, "Base", "Servidor"), "SRV");
    EXPECT_EQ(U::LeeIni(path, "Base", "Otra").size(), 65000 + 13);
    // Here "Servidor=MALO" would begin at the 65536th character of the Nota line, yet it is still
    // not read as a key.
    const QByteArray plantado = "[Base]\nNota=" + relleno.left(65536 - 6) + "Servidor=MALO\n";
    EXPECT_EQ(U::LeeIni(writeIni(dir, "b.ini", plantado), "Base", "Servidor", "def"), "def");
}

// With a UTF-8 byte order mark the file is read as UTF-8, so the accented name comes back intact.
// The 5000-character value is read whole and the next line is still found.
TEST(LeeIni, Utf8WithByteOrderMarkAndLongLines) {
    QTemporaryDir dir;
    const QByteArray longValue(5000, 'x');
    const QString path = writeIni(dir, "a.ini", "\xEF\xBB\xBF[S]\nNombre=Peña\nLargo=" + longValue + "\nFin=1\n");
    EXPECT_EQ(U::LeeIni(path, "S", "Nombre"), QStringLiteral("Peña"));
    EXPECT_EQ(U::LeeIni(path, "S", "Largo"), QString::fromLatin1(longValue));
    EXPECT_EQ(U::LeeIni(path, "S", "Fin"), "1");
}

// One file answer is queued, then a cancel. The title, the filter (carried in the prompt's text)
// and the initial folder reach the dialog service, and each call records an Open or Save prompt.
TEST(CommonDialog, ShowOpenAndShowSaveGoThroughTheDialogService) {
    plat::ScriptedDialogs dialogs;
    dialogs.answerFile("/datos/caja.mdb").cancelFile();
    plat::CommonDialog cd;
    cd.DialogTitle = "Base de datos";
    cd.Filter = "Access|*.mdb";
    cd.InitDir = "/datos";
    cd.ShowOpen();
    EXPECT_FALSE(cd.Cancelled);
    EXPECT_EQ(cd.FileName, "/datos/caja.mdb");
    cd.ShowSave();
    EXPECT_TRUE(cd.Cancelled);
    EXPECT_EQ(cd.FileName, "/datos/caja.mdb");  // a cancelled dialog keeps the last choice
    ASSERT_EQ(dialogs.prompts().size(), 2u);
    EXPECT_EQ(dialogs.prompts()[0].kind, plat::Prompt::Kind::Open);
    EXPECT_EQ(dialogs.prompts()[0].title, "Base de datos");
    EXPECT_EQ(dialogs.prompts()[0].text, "Access|*.mdb");
    EXPECT_EQ(dialogs.prompts()[0].initialFolder, "/datos");
    EXPECT_EQ(dialogs.prompts()[1].kind, plat::Prompt::Kind::Save);
}
