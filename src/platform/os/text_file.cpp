#include "platform/os/text_file.h"

#include "platform/os/os_services.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace plat {

QString FromUtf8KeepingBom(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

namespace {

// Unicode of the bytes 0x80-0x9F in Windows-1252. The five bytes the code
// page leaves undefined (81, 8D, 8F, 90, 9D) map to the C1 control of the
// same value, as Windows does, so every byte survives a round trip.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Byte of a Unicode code point, or '?' (the code page's default character)
// when the code page cannot represent it.
char byteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c) return static_cast<char>(0x80 + i);
    return '?';
}

}  // namespace

QByteArray ToWindows1252(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) out.append(byteOf(c));
    return out;
}

QString FromWindows1252(const QByteArray& bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        out.append(QChar(u >= 0x80 && u < 0xA0 ? kHigh[u - 0x80] : char16_t(u)));
    }
    return out;
}

bool AppendLine1252(const QString& path, const QString& line) {
    QFile file(os::LocalPath(path));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
    const QByteArray bytes = ToWindows1252(line) + "\r\n";
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

QStringList ReadLines1252(const QString& path, bool* ok) {
    QStringList lines;
    QFile file(os::LocalPath(path));
    if (!file.open(QIODevice::ReadOnly)) {
        if (ok) *ok = false;
        return lines;
    }
    const QByteArray bytes = file.readAll();
    if (ok) *ok = file.error() == QFileDevice::NoError;
    // A line ends at CR LF, LF or a lone CR; an unterminated last line counts.
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (bytes[i] != '\n' && bytes[i] != '\r') continue;
        lines.append(FromWindows1252(bytes.mid(start, i - start)));
        if (bytes[i] == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.append(FromWindows1252(bytes.mid(start)));
    return lines;
}

bool WriteLines1252(const QString& path, const QStringList& lines) {
    QSaveFile file(os::LocalPath(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    for (const QString& line : lines) {
        const QByteArray bytes = ToWindows1252(line) + "\r\n";
        if (file.write(bytes) != bytes.size()) {
            file.cancelWriting();
            return false;
        }
    }
    return file.commit();
}

}  // namespace plat
