#include "platform/ini_file.h"

#include "platform/os_services.h"
#include "platform/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <ini.h>

namespace plat {

namespace {

struct Search {
    QString section;
    QString key;
    std::optional<QString> value;
};

int onEntry(void* user, const char* section, const char* name, const char* value) {
    auto* search = static_cast<Search*>(user);
    if (search->value) return 1;
    if (QString::fromUtf8(section).trimmed().compare(search->section, Qt::CaseInsensitive) != 0) return 1;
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
        : inlineComments_(ini_allow_inline_comments), multiline_(ini_allow_multiline), maxLine_(ini_max_line) {
        ini_allow_inline_comments = false;
        ini_allow_multiline = false;
        if (ini_max_line < 65536) ini_max_line = 65536;
    }
    ~ParserOptions() {
        ini_allow_inline_comments = inlineComments_;
        ini_allow_multiline = multiline_;
        ini_max_line = maxLine_;
    }
    ParserOptions(const ParserOptions&) = delete;
    ParserOptions& operator=(const ParserOptions&) = delete;

private:
    bool inlineComments_;
    bool multiline_;
    int maxLine_;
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
    Search search{section.trimmed(), key.trimmed(), std::nullopt};
    if (search.key.isEmpty()) return std::nullopt;
    // inih reads C strings: a NUL inside the text would end it early.
    QByteArray utf8 = content.toUtf8();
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
