#pragma once
// Reading the file that import takes: bytes exactly as they are, from a named
// file or from standard input alike, and never more than a preset file can
// sensibly hold.

#include <QByteArray>
#include <QString>
#include <optional>

class QIODevice;

namespace presets {

// The largest file import reads. An export of ten thousand presets takes
// about 7 MB; a larger file is a mistake, and reading it whole would only
// cost memory.
inline constexpr qint64 kLargoMaximoImportacion = 64LL * 1024 * 1024;

// Reads `archivo`, or `entrada` when `archivo` is "-" (standard input), as
// bytes: what the file holds reaches the JSON reader untouched, whichever
// way it came. A named file larger than the limit is refused before it is
// read; a stream is read only up to the limit. nullopt with the reason in
// `error` when the file cannot be read or is too large.
std::optional<QByteArray> LeeArchivoImportacion(const QString& archivo, QIODevice& entrada, QString& error);

}  // namespace presets
