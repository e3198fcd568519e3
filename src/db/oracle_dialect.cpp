// Translation of SQL Server statement texts into Oracle's dialect. It is a
// chain of textual rules, applied in a fixed order, each to the result of the
// previous one; every search and replacement ignores letter case. Each rule
// is one or a few passes over the text, so a translation costs time in
// proportion to the length of the statement.
#include "db/oracle_dialect.h"
#include "db/texto_sql.h"

#include "platform/core/runtime_error.h"
#include "platform/utility/utility_library.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QTime>
#include <QStringView>
#include <QVector>

namespace db {

namespace {

constexpr Qt::CaseSensitivity kCi = Qt::CaseInsensitive;

// Translation failures (a literal without its closing apostrophe, a TOP
// without anything after its count) are the runtime's "invalid procedure
// call or argument", as a string function given a negative length raises.
[[noreturn]] void FallaTraduccion() {
    plat::raise(plat::err::InvalidProcedureCall, QStringLiteral("ORACLE_Dicc"));
}

bool EsBlancoAscii(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Statements nearly always have several words: a quick look settles that,
// and only texts where it finds fewer than two are counted by the utility
// library. Both separate words by the same white space (QChar::isSpace, so a
// no-break space separates too): a text the utility library reads as one
// word must never pass as two here.
bool TieneDosPalabras(QStringView v) {
    qsizetype i = 0;
    while (i < v.size() && v[i].isSpace()) ++i;
    while (i < v.size() && !v[i].isSpace()) ++i;
    while (i < v.size() && v[i].isSpace()) ++i;
    return i < v.size();
}

void Reemplaza(QString& texto, const QString& buscado, const QString& nuevo) {
    texto.replace(buscado, nuevo, kCi);
}

// Rule 1: "TOP n" becomes a ROWNUM limit. Oracle numbers the rows before it
// groups or sorts them, so a statement with a GROUP BY or ORDER BY tail is
// wrapped and limited outside; without a tail the limit joins the WHERE.
QString ReglaTop(const QString& texto) {
    if (!texto.contains(QStringLiteral("top "), kCi)) return texto;
    const QStringView v(texto);
    const qsizetype t = v.indexOf(QStringLiteral("top"), 0, kCi);
    const QStringView pre = v.left(t);
    const QStringView resto = texto::RecortaBlancos(v.mid(t + 3));
    const qsizetype blanco = resto.indexOf(u' ');
    if (blanco < 0) FallaTraduccion();
    const QStringView n = resto.left(blanco);
    const QStringView cuerpo = resto.mid(blanco + 1);

    const bool conCola = v.indexOf(QStringLiteral(" GROUP BY "), 0, kCi) >= 0 ||
                         v.indexOf(QStringLiteral("ORDER BY "), 0, kCi) >= 0;
    QString r;
    if (conCola) {
        r.reserve(texto.size() + 40);
        r += QStringLiteral("SELECT * FROM (");
        r += pre;
        r += cuerpo;
        r += QStringLiteral(") WHERE ROWNUM <= ");
        r += n;
        return r;
    }
    const bool conWhere = v.indexOf(QStringLiteral(" WHERE "), 0, kCi) >= 0;
    r.reserve(texto.size() + 30);
    r += pre;
    r += u' ';
    r += cuerpo;
    r += u' ';
    r += conWhere ? QStringLiteral(" AND ROWNUM <= ") : QStringLiteral(" WHERE ROWNUM <= ");
    r += n;
    r += QStringLiteral("  ");
    return r;
}

// SQL Server's table hints ("with(nolock)", "WITH (ROWLOCK, UPDLOCK)"),
// which Oracle rejects, are removed.
void ReglaSugerencias(QString& texto) {
    if (!texto.contains(QStringLiteral("with"), kCi)) return;
    static const QRegularExpression kSugerencia(
        QStringLiteral(R"re(\s*\bWITH\s*\(\s*(?:%1)(?:\s*,\s*(?:%1))*\s*\))re")
            .arg(QStringLiteral("NOLOCK|READUNCOMMITTED|READCOMMITTED|REPEATABLEREAD|SERIALIZABLE|ROWLOCK|"
                                "PAGLOCK|TABLOCKX|TABLOCK|UPDLOCK|HOLDLOCK|XLOCK|READPAST|NOWAIT")),
        QRegularExpression::CaseInsensitiveOption);
    texto.replace(kSugerencia, QStringLiteral(" "));
}

// Rule 2: LEN with up to four blanks before its parenthesis.
void ReglaLen(QString& texto) {
    static const QString kLen[] = {QStringLiteral(" LEN("), QStringLiteral(" LEN ("), QStringLiteral(" LEN  ("),
                                   QStringLiteral(" LEN   ("), QStringLiteral(" LEN    (")};
    static const QString kLength = QStringLiteral(" LENGTH(");
    for (const QString& forma : kLen) Reemplaza(texto, forma, kLength);
}

bool EsDigito(char16_t c) { return c >= u'0' && c <= u'9'; }

// Reads up to `maximo` digits at `i`; false when there is none.
bool LeeNumero(QStringView v, qsizetype& i, int maximo, int& valor, int& cifras) {
    valor = 0;
    cifras = 0;
    while (i < v.size() && cifras < maximo && EsDigito(v[i].unicode())) {
        if (cifras < 9) valor = valor * 10 + (v[i].unicode() - u'0');
        ++cifras;
        ++i;
    }
    return cifras > 0;
}

bool EsSeparadorFecha(QStringView v, qsizetype i) {
    return i < v.size() && (v[i] == u'/' || v[i] == u'-' || v[i] == u'.');
}

}  // namespace

// The forms the whole system reads as dates (those of plat::ParseDate),
// checked without building a date-time: d/m/yyyy and d/m/yy (years 00-29
// are 20xx, 30-99 are 19xx), or yyyy/m/d, with "/", "-" or "." between the
// parts; optionally followed, after blanks or "T", by a time h:mm or h:mm:ss
// (yyyy/m/d also takes fractions of a second); blanks around are allowed.
// The date must exist in the calendar; it comes back as DD/MM/YYYY, any time
// dropped.

bool FechaLiteral(QStringView v, QString& ddmmyyyy) {
    qsizetype i = 0;
    while (i < v.size() && EsBlancoAscii(v[i].unicode())) ++i;
    int a = 0, b = 0, c = 0, ca = 0, cb = 0, cc = 0;
    if (!LeeNumero(v, i, 5, a, ca) || (ca != 4 && ca > 2) || !EsSeparadorFecha(v, i)) return false;
    ++i;
    if (!LeeNumero(v, i, 3, b, cb) || cb > 2 || !EsSeparadorFecha(v, i)) return false;
    ++i;
    const bool anioPrimero = ca == 4;
    if (!LeeNumero(v, i, 5, c, cc)) return false;
    int dia = 0, mes = b, anio = 0;
    if (anioPrimero) {
        if (cc > 2) return false;
        anio = a;
        dia = c;
    } else {
        if (cc != 2 && cc != 4) return false;
        dia = a;
        anio = cc == 2 ? (c < 30 ? 2000 + c : 1900 + c) : c;
    }
    if (i < v.size() && (v[i] == u' ' || v[i] == u'T')) {
        qsizetype j = i;
        while (j < v.size() && (v[j] == u' ' || v[j] == u'T')) ++j;
        int h = 0, m = 0, sg = 0, ch = 0, cm = 0, cs = 0;
        if (LeeNumero(v, j, 3, h, ch) && ch <= 2 && j < v.size() && v[j] == u':') {
            ++j;
            if (!LeeNumero(v, j, 3, m, cm) || cm != 2) return false;
            if (j < v.size() && v[j] == u':') {
                ++j;
                if (!LeeNumero(v, j, 3, sg, cs) || cs != 2) return false;
                if (anioPrimero && j < v.size() && v[j] == u'.') {
                    ++j;
                    int fraccion = 0, cf = 0;
                    if (!LeeNumero(v, j, 1 << 30, fraccion, cf)) return false;
                }
            }
            if (!QTime::isValid(h, m, sg)) return false;
            i = j;
        }
        // Otherwise only blanks may follow, as checked below.
    }
    while (i < v.size() && EsBlancoAscii(v[i].unicode())) ++i;
    if (i != v.size() || !QDate::isValid(anio, mes, dia)) return false;
    ddmmyyyy = QString::asprintf("%02d/%02d/%04d", dia, mes, anio);
    return true;
}

namespace {

// Rule 4: date literals become TO_DATE('DD/MM/YYYY','DD/MM/YYYY'). The
// literals are the apostrophe pairs read from the start (an opening one and
// the next one). Every occurrence of a date literal, quoted, is wrapped, in
// one pass from left to right; literals the caller already wrapped come out
// wrapped twice and are unwrapped afterwards.
QString ReglaFechas(const QString& texto) {
    QVector<qsizetype> apostrofos;
    for (qsizetype i = 0; i < texto.size(); ++i)
        if (texto[i] == u'\'') apostrofos.push_back(i);
    if (apostrofos.isEmpty()) return texto;
    if (apostrofos.size() % 2 != 0) FallaTraduccion();

    const QStringView v(texto);
    auto literalEntre = [&](qsizetype k) {
        return v.mid(apostrofos[k] + 1, apostrofos[k + 1] - apostrofos[k] - 1);
    };

    // Date literals of the pairs, by their text in lower case.
    QHash<QString, QString> fechas;
    for (qsizetype k = 0; k + 1 < apostrofos.size(); k += 2) {
        const QStringView literal = literalEntre(k);
        QString ddmmyyyy;
        if (FechaLiteral(literal, ddmmyyyy)) {
            const QString clave = literal.toString().toLower();
            if (!fechas.contains(clave))
                fechas.insert(clave, QStringLiteral("TO_DATE('") + ddmmyyyy + QStringLiteral("','DD/MM/YYYY')"));
        }
    }
    if (fechas.isEmpty()) return texto;

    QString r;
    r.reserve(texto.size() + fechas.size() * 32);
    qsizetype copiado = 0;
    qsizetype k = 0;
    while (k + 1 < apostrofos.size()) {
        const QStringView literal = literalEntre(k);
        const auto it = fechas.constFind(literal.toString().toLower());
        if (it != fechas.constEnd()) {
            r += v.mid(copiado, apostrofos[k] - copiado);
            r += it.value();
            copiado = apostrofos[k + 1] + 1;
            k += 2;
        } else {
            ++k;
        }
    }
    r += v.mid(copiado);

    static const QString kDoble = QStringLiteral("TO_DATE(TO_DATE(");
    static const QString kSimple = QStringLiteral("TO_DATE(");
    static const QString kColaDoble = QStringLiteral("'DD/MM/YYYY'),'DD/MM/YYYY')");
    static const QString kColaSimple = QStringLiteral("'DD/MM/YYYY')");
    while (r.contains(kDoble, kCi)) {
        Reemplaza(r, kDoble, kSimple);
        Reemplaza(r, kColaDoble, kColaSimple);
    }
    return r;
}

// Rule 7: comparisons with the empty text, from the first "WHERE " on.
void ReglaVacios(QString& texto) {
    const qsizetype p = texto.indexOf(QStringLiteral("WHERE "), 0, kCi);
    if (p < 0) return;
    QString cola = texto.mid(p);
    Reemplaza(cola, QStringLiteral("= ''"), QStringLiteral(" IS NULL "));
    Reemplaza(cola, QStringLiteral("=''"), QStringLiteral(" IS NULL "));
    texto.truncate(p);
    texto += cola;
}

// Rule 8: style 103 of a TO_CHAR (left by rule 6) becomes 'DD/MM/YYYY'. The
// last "(" before each "103" is followed while scanning forward.
QString ReglaEstilo103(const QString& texto) {
    static const QString k103 = QStringLiteral("103");
    static const QString kToChar = QStringLiteral("TO_CHAR(");
    static const QString kFormato = QStringLiteral("'DD/MM/YYYY'");
    const QStringView v(texto);
    qsizetype q = v.indexOf(k103);
    if (q < 0) return texto;
    QString r;
    r.reserve(texto.size() + 16);
    qsizetype copiado = 0;
    qsizetype explorado = 0;
    qsizetype ultimoParentesis = -1;
    while (q >= 0) {
        for (; explorado <= q; ++explorado)
            if (v[explorado] == u'(') ultimoParentesis = explorado;
        if (ultimoParentesis >= 7 && v.mid(ultimoParentesis - 7, 8).compare(kToChar, kCi) == 0) {
            r += v.mid(copiado, q - copiado);
            r += kFormato;
            copiado = q + 3;
        }
        q = v.indexOf(k103, q + 3);
    }
    r += v.mid(copiado);
    return r;
}

}  // namespace

QString OracleDicc(const QString& connectionString, const QString& valor) {
    if (!connectionString.contains(QStringLiteral("ORACLE"), kCi)) return valor;
    if (!TieneDosPalabras(valor) && plat::UtilityLibrary::CuentaPalabras(valor) < 2) {
        if (valor.toUpper() == QStringLiteral("LEN")) return QStringLiteral("LENGTH");
        return valor;
    }

    QString texto = valor;
    ReglaSugerencias(texto);
    texto = ReglaTop(texto);                                                             // 1
    ReglaLen(texto);                                                                     // 2
    texto.replace(u'[', u'"').replace(u']', u'"');                                       // 3
    texto = ReglaFechas(texto);                                                          // 4
    Reemplaza(texto, QStringLiteral("Charindex"), QStringLiteral("InStr"));              // 5
    Reemplaza(texto, QStringLiteral("CONVERT(NVARCHAR,"), QStringLiteral("TO_CHAR("));   // 6
    Reemplaza(texto, QStringLiteral("CONVERT(INT,"), QStringLiteral("TO_NUMBER("));
    ReglaVacios(texto);                                                                  // 7
    texto = ReglaEstilo103(texto);                                                       // 8
    Reemplaza(texto, QStringLiteral("SUBSTRING("), QStringLiteral("SUBSTR("));           // 9
    Reemplaza(texto, QStringLiteral("ISNULL("), QStringLiteral("NVL("));                 // 10
    return texto;
}

}  // namespace db
