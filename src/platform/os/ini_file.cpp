#include "platform/os/ini_file.h"

#include "platform/os/os_services.h"
#include "platform/os/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <ini.h>

namespace plat {

namespace {

struct Search {
    QString section;
    QString key;
    QStringList sections;  // the file's section names, by the number the parser sees
    QStringList keys;      // the file's key names, by the number the parser sees
    std::optional<QString> value;
};

// The longest line the parser reads whole (bytes, with its line end); a
// longer line is skipped, so no part of it can be read as a line of its own.
constexpr int kMaxLine = 65536;

bool tooLong(const QString& line) {
    return line.size() >= kMaxLine / 3 && line.toUtf8().size() >= kMaxLine - 2;
}

// The text as the parser is given it. The parser keeps section names in a
// small fixed buffer and cuts longer ones (a workstation section can be 50
// characters), and it splits a key from its value at ":" as well as at "=";
// so each section and each key is given as its number and the names are
// taken from the lists. A key line is split at its first "=" only, as
// Windows does; a line without "=" is no entry, and an over-long line is
// skipped whole.
QString prepareForParser(const QString& content, QStringList& sections, QStringList& keys) {
    QStringList lines = content.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (tooLong(line)) {
            line.clear();
            continue;
        }
        qsizetype start = 0;
        while (start < line.size() && line[start].isSpace()) ++start;
        if (start >= line.size() || line[start] == QLatin1Char(';')) continue;
        if (line[start] == QLatin1Char('[')) {
            const qsizetype close = line.indexOf(QLatin1Char(']'), start + 1);
            if (close < 0) continue;  // no section: the parser reports the line and goes on
            sections << line.mid(start + 1, close - start - 1);
            line = QLatin1Char('[') + QString::number(sections.size()) + line.mid(close);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='), start);
        if (equals < 0) {
            line.clear();
            continue;
        }
        keys << line.mid(start, equals - start);
        line = QLatin1Char('k') + QString::number(keys.size()) + line.mid(equals);
    }
    return lines.join(QLatin1Char('\n'));
}

QString numberedName(const QStringList& names, const char* text, qsizetype skip) {
    bool ok = false;
    const qsizetype number = QByteArray(text).mid(skip).toLongLong(&ok);
    if (!ok || number < 1 || number > names.size()) return QString();
    return names[number - 1];
}

QString sectionName(const Search& search, const char* section) {
    return numberedName(search.sections, section, 0);  // "" for keys before any section
}

int onEntry(void* user, const char* section, const char* name, const char* value) {
    auto* search = static_cast<Search*>(user);
    if (search->value) return 1;
    if (sectionName(*search, section).trimmed().compare(search->section, Qt::CaseInsensitive) != 0) return 1;
    if (numberedName(search->keys, name, 1).trimmed().compare(search->key, Qt::CaseInsensitive) != 0) return 1;
    QString text = FromUtf8KeepingBom(QByteArray(value)).trimmed();
    if (text.size() >= 2 && text.front() == text.back() &&
        (text.front() == QLatin1Char('"') || text.front() == QLatin1Char('\'')))
        text = text.mid(1, text.size() - 2);
    search->value = text;
    return 1;
}

// The parser's options are process-wide; set ours for one parse and put the
// previous ones back.
class ParserOptions {
public:
    ParserOptions()
        : inlineComments_(ini_allow_inline_comments),
          multiline_(ini_allow_multiline),
          maxLine_(ini_max_line),
          commentPrefixes_(ini_start_comment_prefixes) {
        // Only ";" starts a comment line; "#" begins an ordinary key.
        static char semicolon[] = ";";
        ini_start_comment_prefixes = semicolon;
        ini_allow_inline_comments = false;
        ini_allow_multiline = false;
        if (ini_max_line < kMaxLine) ini_max_line = kMaxLine;
    }
    ~ParserOptions() {
        ini_allow_inline_comments = inlineComments_;
        ini_allow_multiline = multiline_;
        ini_max_line = maxLine_;
        ini_start_comment_prefixes = commentPrefixes_;
    }
    ParserOptions(const ParserOptions&) = delete;
    ParserOptions& operator=(const ParserOptions&) = delete;

private:
    bool inlineComments_;
    bool multiline_;
    int maxLine_;
    char* commentPrefixes_;
};

QString resolveFile(const QString& file) {
    QString path = os::LocalPath(file.trimmed());
    if (path.isEmpty()) return path;
    if (!path.contains(QDir::separator())) path = os::ProgramFolder() + QDir::separator() + path;
    if (QFileInfo::exists(path)) return path;
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    for (const QString& entry : folder.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(info.fileName(), Qt::CaseInsensitive) == 0) return folder.filePath(entry);
    return path;
}

}  // namespace

std::optional<QString> FindIniValue(const QString& content, const QString& section, const QString& key) {
    Search search{section.trimmed(), key.trimmed(), {}, {}, std::nullopt};
    if (search.key.isEmpty()) return std::nullopt;
    // inih reads C strings: a NUL inside the text would end it early.
    QByteArray utf8 = prepareForParser(content, search.sections, search.keys).toUtf8();
    utf8.replace('\0', ' ');
    const ParserOptions options;
    ini_parse_string(utf8.constData(), &onEntry, &search);
    return search.value;
}

QString ReadIniValue(const QString& file, const QString& section, const QString& key, const QString& defaultValue) {
    QFile in(resolveFile(file));
    if (!in.open(QIODevice::ReadOnly)) return defaultValue;
    const QByteArray bytes = in.readAll();
    const QString content =
        bytes.startsWith("\xEF\xBB\xBF") ? FromUtf8KeepingBom(bytes.mid(3)) : FromWindows1252(bytes);
    return FindIniValue(content, section, key).value_or(defaultValue);
}

}  // namespace plat
