/*
 * Checks the Windows-1252 text helpers. They convert text to and from single bytes, append one
 * CRLF-ended line, read lines with any kind of line end, and rewrite a whole file. Backslashes in
 * paths act as folder separators. Files go in temporary folders and are compared byte for byte.
 */
#include "platform/os/text_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns a marker instead of empty bytes when the file cannot be opened, so a missing file cannot
// match an empty expectation.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A failed ASSERT in a void helper returns only from the helper; the calling test goes on.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}  // namespace

TEST(Windows1252, CharactersAndTheirBytes) {
    const std::pair<QString, QByteArray> cases[] = {
        {QStringLiteral("Peña"), QByteArray("Pe\xF1" "a")},
        {QStringLiteral("á ó Ñ"), QByteArray("\xE1 \xF3 \xD1")},
        {QStringLiteral("€"), QByteArray("\x80")},
        {QStringLiteral("Ÿ"), QByteArray("\x9F")},
        {QStringLiteral("“—”"), QByteArray("\x93\x97\x94")},
        {QStringLiteral("Š"), QByteArray("\x8A")},
    };
    for (const auto& [text, bytes] : cases) {
        EXPECT_EQ(plat::ToWindows1252(text), bytes) << text.toStdString();
        EXPECT_EQ(plat::FromWindows1252(bytes), text) << text.toStdString();
    }
}

TEST(Windows1252, UnrepresentableCharactersBecomeQuestionMarks) {
    // A character with no Windows-1252 byte becomes a single "?".
    EXPECT_EQ(plat::ToWindows1252(QStringLiteral("a中b")), QByteArray("a?b"));
    // A character outside the basic plane is one character: one "?".
    EXPECT_EQ(plat::ToWindows1252(QString::fromUtf8("x\xF0\x9F\x98\x80y")), QByteArray("x?y"));
    // U+0080 has no byte of its own, since byte 0x80 stands for "€" as the table above shows.
    EXPECT_EQ(plat::ToWindows1252(QString(QChar(0x0080))), QByteArray("?"));
}

// All 256 bytes, including those the code page leaves undefined, must decode and encode back to
// themselves.
TEST(Windows1252, EveryByteSurvivesARoundTrip) {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all.append(char(b));
    EXPECT_EQ(plat::ToWindows1252(plat::FromWindows1252(all)), all);
}

// Each call appends the text plus CRLF, creating the file on first use; an empty line adds just
// CRLF. A path in a missing folder returns false, because no folders are created.
TEST(TextFile1252, AppendCreatesAndAddsCrLf) {
    QTemporaryDir dir;
    const QString path = dir.filePath("TSERR.LOG");
    ASSERT_TRUE(plat::AppendLine1252(path, QStringLiteral("línea ñ")));
    ASSERT_TRUE(plat::AppendLine1252(path, QString()));
    ASSERT_TRUE(plat::AppendLine1252(path, QStringLiteral("Respondió : Sí")));
    EXPECT_EQ(readBytes(path), QByteArray("l\xEDnea \xF1\r\n\r\nRespondi\xF3 : S\xED\r\n"));
    EXPECT_FALSE(plat::AppendLine1252(dir.filePath("missing/folder/x.log"), "x"));
}

TEST(TextFile1252, ReadLinesOfAnyLineEnd) {
    QTemporaryDir dir;
    const QString path = dir.filePath("BASES.TXT");
    // CRLF, LF and a lone CR each end a line, so "\r\r" yields an empty line. A last line without
    // an ending is still returned.
    writeBytes(path, QByteArray("uno\r\ndos\nTres \xF1\r\rcinco"));
    bool ok = false;
    EXPECT_EQ(plat::ReadLines1252(path, &ok),
              QStringList({"uno", "dos", QStringLiteral("Tres ñ"), "", "cinco"}));
    EXPECT_TRUE(ok);

    writeBytes(path, QByteArray("a\r\n\r\n"));
    // A final line end adds no empty entry, so "a\r\n\r\n" gives two lines.
    EXPECT_EQ(plat::ReadLines1252(path, &ok), QStringList({"a", ""}));

    writeBytes(path, QByteArray());
    // An empty file gives no lines and ok true; only the missing file below sets ok false.
    EXPECT_TRUE(plat::ReadLines1252(path, &ok).isEmpty());
    EXPECT_TRUE(ok);

    EXPECT_TRUE(plat::ReadLines1252(dir.filePath("none.txt"), &ok).isEmpty());
    EXPECT_FALSE(ok);
}

// Each write replaces the whole content and ends every line with CRLF; the folder listing shows no
// temporary file left beside it.
TEST(TextFile1252, WriteLinesReplacesTheWholeFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("CONSULTASLEN.TSD");
    ASSERT_TRUE(plat::WriteLines1252(path, {"\"TA_CAJAS\",\"1200|3400|\"", QStringLiteral("\"año\",\"10|\"")}));
    EXPECT_EQ(readBytes(path), QByteArray("\"TA_CAJAS\",\"1200|3400|\"\r\n\"a\xF1o\",\"10|\"\r\n"));
    ASSERT_TRUE(plat::WriteLines1252(path, {"x"}));
    EXPECT_EQ(readBytes(path), QByteArray("x\r\n"));
    EXPECT_EQ(plat::ReadLines1252(path), QStringList({"x"}));
    // No stray scratch files are left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"CONSULTASLEN.TSD"}));
    EXPECT_FALSE(plat::WriteLines1252(dir.filePath("missing/x.tsd"), {"x"}));
}

TEST(TextFile1252, BackslashesSeparateFolders) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    // A path built with backslashes reaches the sub folder for both appending and reading.
    const QString systemPath = dir.path() + QStringLiteral("\\sub\\BASES.TXT");
    ASSERT_TRUE(plat::AppendLine1252(systemPath, "a"));
    EXPECT_TRUE(QFile::exists(dir.filePath("sub/BASES.TXT")));
    EXPECT_EQ(plat::ReadLines1252(systemPath), QStringList({"a"}));
}
