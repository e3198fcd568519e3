#pragma once
// Text files the suite shares, written and read in Windows-1252 with CR LF
// line ends, byte for byte as on the suite's other machines.

#include <QString>
#include <QStringList>

namespace plat {

QByteArray ToWindows1252(const QString& text);
QString FromWindows1252(const QByteArray& bytes);
// UTF-8 bytes as text, a leading U+FEFF kept as a character of the text
// (QString::fromUtf8 drops it as a byte-order mark).
QString FromUtf8KeepingBom(const QByteArray& bytes);

// Appends one line (CR LF added). Creates the file. Returns false on failure.
bool AppendLine1252(const QString& path, const QString& line);
// Reads every line (CR LF or LF ends). `ok` is false when the file cannot be read.
QStringList ReadLines1252(const QString& path, bool* ok = nullptr);
// Replaces the file atomically with these lines (CR LF after each).
bool WriteLines1252(const QString& path, const QStringList& lines);

}  // namespace plat
