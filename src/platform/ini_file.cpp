#include "platform/ini_file.h"

#include "platform/os_services.h"
#include "platform/text_file.h"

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
    std::optional<QString> value;
};

// The parser keeps section names in a small fixed buffer and cuts longer
// ones (a workstation section can be 50 characters), so it is given each
// section as its number and the name is taken from the list.
QString numberSections(const QString& content, QStringList& sections) {
    QStringList lines = content.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        qsizetype start = 0;
        while (start < line.size() && line[start].isSpace()) ++start;
        if (start >= line.size() || line[start] != QLatin1Char('[')) continue;
        const qsizetype close = line.indexOf(QLatin1Char(']'), start + 1);
        if (close < 0) continue;  // no section: the parser reports the line and goes on
        sections << line.mid(start + 1, close - start - 1);
        line = QLatin1Char('[') + QString::number(sections.size()) + line.mid(close);
    }
    return lines.join(QLatin1Char('\n'));
}

QString sectionName(const Search& search, const char* section) {
    bool ok = false;
    const qsizetype number = QByteArray(section).toLongLong(&ok);
    if (!ok || number < 1 || number > search.sections.size()) return QString();  // keys before any section
    return search.sections[number - 1];
}

int onEntry(void* user, const char* section, const char* name, const char* value) {
    auto* search = static_cast<Search*>(user);
    if (search->value) return 1;
    if (sectionName(*search, section).trimmed().compare(search->section, Qt::CaseInsensitive) != 0) return 1;
    if (QString::fromUtf8(name).trimmed().compare(search->key, Qt::CaseInsensitive) != 0) return 1;
    QString text = QString::fromUtf8(value).trimmed();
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
        if (ini_max_line < 65536) ini_max_line = 65536;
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
    Search search{section.trimmed(), key.trimmed(), {}, std::nullopt};
    if (search.key.isEmpty()) return std::nullopt;
    // inih reads C strings: a NUL inside the text would end it early.
    QByteArray utf8 = numberSections(content, search.sections).toUtf8();
    utf8.replace('\0', ' ');
    const ParserOptions options;
    ini_parse_string(utf8.constData(), &onEntry, &search);
    return search.value;
}

QString ReadIniValue(const QString& file, const QString& section, const QString& key, const QString& defaultValue) {
    QFile in(resolveFile(file));
    if (!in.open(QIODevice::ReadOnly)) return defaultValue;
    const QByteArray bytes = in.readAll();
    const QString content = bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.mid(3)) : FromWindows1252(bytes);
    return FindIniValue(content, section, key).value_or(defaultValue);
}

}  // namespace plat
