// Text and value operations of the utility library.

#include "platform/ado/ado_field.h"
#include "platform/utility/utility_library.h"
#include "platform/os/text_file.h"

#include <QDate>
#include <QDir>

#include <cmath>
#include <limits>

namespace plat {

namespace {

// Key stream of the stored form of credentials.
constexpr unsigned char kKey[] = {0x4B, 0x6F, 0x72, 0x75, 0x76, 0x61, 0x6C, 0xA7, 0x31, 0xD5, 0x0E, 0x93};

unsigned char keyByte(qsizetype i) {
    return static_cast<unsigned char>(kKey[i % sizeof kKey] ^ ((i * 29 + 0x5B) & 0xFF));
}

quint16 checksum(const QByteArray& bytes) {
    quint16 crc = 0xFFFF;  // CRC-16/CCITT
    for (const char c : bytes) {
        crc ^= quint16(static_cast<unsigned char>(c)) << 8;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

QString replaceIgnoringCase(QString text, const QString& find, const QString& replacement) {
    if (find.isEmpty()) return text;
    return text.replace(find, replacement, Qt::CaseInsensitive);
}

}  // namespace

Variant UtilityLibrary::ValorCampo(const Variant& value) {
    if (value.isNull()) return Variant(QString());
    return value;
}

Variant UtilityLibrary::ValorCampo(const Field& field) {
    return ValorCampo(field.Value());
}

double UtilityLibrary::ValorNumerico(const QString& text) {
    const double value = Val(text);
    return std::isfinite(value) ? value : 0.0;
}

qint64 UtilityLibrary::ValorEntero(const QString& text) {
    const double value = std::trunc(ValorNumerico(text));
    constexpr double limit = 9.2e18;
    if (value >= limit) return std::numeric_limits<qint64>::max();
    if (value <= -limit) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}

QString UtilityLibrary::NormalizaCodigo(const QString& text, int width) {
    const QString code = text.trimmed();
    if (width <= 0) return code;
    return code.rightJustified(width, QLatin1Char(' '), false);
}

QString UtilityLibrary::FormatoCodigo(const QString& text, int width) {
    const QString code = text.trimmed();
    if (width <= 0) return code;
    return code.leftJustified(width, QLatin1Char(' '), true);
}

QString UtilityLibrary::ReemplazaTexto(const QString& text, const QString& find, const QString& replacement) {
    return replaceIgnoringCase(text, find, replacement);
}

QString UtilityLibrary::CambiaCaracter(const QString& text, const QString& oldText, const QString& newText) {
    return replaceIgnoringCase(text, oldText, newText);
}

QString UtilityLibrary::ReemplazaCadena(const QString& text, const QString& oldText, const QString& newText) {
    return replaceIgnoringCase(text, oldText, newText);
}

// Counted in one pass: a word starts at a character that is not white space
// and follows white space or the start of the text.
int UtilityLibrary::CuentaPalabras(const QString& text) {
    int words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool blank = c.isSpace();
        if (!blank && !inWord) ++words;
        inWord = !blank;
    }
    return words;
}

// Stored form: the UTF-8 bytes of the text followed by their CRC-16, mixed
// with a key stream and written as upper-case hexadecimal. Only characters
// 0-9 and A-F appear, so the form is safe in INI values and comma-separated
// list files. The empty text is stored as itself.
QString UtilityLibrary::CodificaTexto(const QString& text) {
    if (text.isEmpty()) return QString();
    QByteArray bytes = text.toUtf8();
    const quint16 crc = checksum(bytes);
    bytes.append(char(crc >> 8)).append(char(crc & 0xFF));
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char(static_cast<unsigned char>(bytes[i]) ^ keyByte(i));
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// A text that is not in the stored form (typed by hand in an INI file, or
// damaged) is given back as it is.
QString UtilityLibrary::DecodificaTexto(const QString& text) {
    if (text.size() < 6 || text.size() % 2 != 0) return text;
    for (const QChar c : text) {
        const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                         (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
                         (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
        if (!hex) return text;
    }
    QByteArray bytes = QByteArray::fromHex(text.toLatin1());
    for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char(static_cast<unsigned char>(bytes[i]) ^ keyByte(i));
    const QByteArray payload = bytes.left(bytes.size() - 2);
    const quint16 stored = quint16((static_cast<unsigned char>(bytes[bytes.size() - 2]) << 8) |
                                   static_cast<unsigned char>(bytes[bytes.size() - 1]));
    if (checksum(payload) != stored) return text;
    return FromUtf8KeepingBom(payload);
}

QString UtilityLibrary::AgregaBarra(const QString& folder) {
    if (folder.isEmpty()) return folder;
    if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) return folder;
    const bool slash = folder.contains(QLatin1Char('/'));
    const bool backslash = folder.contains(QLatin1Char('\\'));
    if (backslash && !slash) return folder + QLatin1Char('\\');
    if (slash && !backslash) return folder + QLatin1Char('/');
    return folder + QDir::separator();
}

QString UtilityLibrary::FechaActual() {
    return QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace plat
