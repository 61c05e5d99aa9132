#include "inifile.h"

#include "failure.h"
#include "filereplace.h"

#include <QFile>
#include <QDir>
#include <QStringConverter>
#include <QStringList>

namespace {

// A settings file is a few kilobytes; anything far larger is not one and is not read whole into memory.
constexpr qint64 kLargestFile = 4 * 1024 * 1024;

QStringList splitLines(QString text)
{
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList{} : text.split(u'\n');
}

bool canBeLatin1(const QStringList &lines)
{
    for (const QString &line : lines) {
        for (const QChar c : line) {
            if (c.unicode() > 0xFF)
                return false;
        }
    }
    return true;
}

bool isSectionLine(const QString &trimmed)
{
    return trimmed.startsWith(u'[') && trimmed.endsWith(u']');
}

QString sectionName(const QString &trimmed)
{
    return trimmed.mid(1, trimmed.size() - 2).trimmed();
}

// The key of a "key=value" line, or a null string for comments and blank lines.
QString keyOf(const QString &trimmed)
{
    if (trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
        return {};
    const qsizetype eq = trimmed.indexOf(u'=');
    return eq < 0 ? QString() : trimmed.left(eq).trimmed();
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}

std::optional<IniFile::Content> IniFile::readContent(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return Content{};
    if (file.size() > kLargestFile || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(kLargestFile);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    Content content;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        content.latin1 = true;
        text = QString::fromLatin1(bytes);
    }
    content.lines = splitLines(text);
    return content;
}

void IniFile::setFile(const QString &path)
{
    m_path = path;
    const Content content = readContent(path).value_or(Content{});
    m_lines = content.lines;
    m_latin1 = content.latin1;
}

QString IniFile::valueIn(const QStringList &lines, const QString &section, const QString &key)
{
    bool inSection = false;
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (isSectionLine(trimmed)) {
            inSection = sameName(sectionName(trimmed), section);
        } else if (inSection && sameName(keyOf(trimmed), key)) {
            return trimmed.mid(trimmed.indexOf(u'=') + 1).trimmed();
        }
    }
    return {};
}

QString IniFile::readValue(const QString &section, const QString &key) const
{
    return valueIn(m_lines, section, key);
}

QString IniFile::readCurrentValue(const QString &section, const QString &key) const
{
    if (m_path.isEmpty())
        return readValue(section, key);
    const std::optional<Content> now = readContent(m_path);
    return now ? valueIn(now->lines, section, key) : readValue(section, key);
}

void IniFile::writeValue(const QString &section, const QString &key, const QString &value)
{
    writeValues({{section, key, value}});
}

void IniFile::writeValues(const QList<Entry> &entries)
{
    for (const Entry &entry : entries) {
        if (entry.value.contains(u'\n') || entry.value.contains(u'\r'))
            throw Failure(FailureNumber::InvalidArgument,
                          QStringLiteral("The setting [%1] %2 cannot hold a line break.").arg(entry.section, entry.key));
    }
    QList<Entry> changed;
    for (const Entry &entry : entries) {
        if (valueIn(m_lines, entry.section, entry.key) != entry.value)
            changed.append(entry);
    }
    if (changed.isEmpty())
        return;
    // The file as it is now, with what the user edited by hand since it was read. A file that has gone is
    // written whole again from memory, so the next start finds every value; one that cannot be read is not
    // overwritten, as its lines could not be kept.
    std::optional<Content> now = readContent(m_path);
    if (!now)
        throw Failure(FailureNumber::FileIo, QStringLiteral("Cannot read the settings file %1 again before writing it.")
                                                 .arg(QDir::toNativeSeparators(m_path)));
    if (!QFile::exists(m_path))
        now = Content{m_lines, m_latin1};
    QStringList remembered = m_lines;
    for (const Entry &entry : std::as_const(changed)) {
        put(now->lines, entry);
        put(remembered, entry);
    }
    save(*now);
    m_lines = remembered;
}

void IniFile::put(QStringList &lines, const Entry &change)
{
    const QString &section = change.section;
    const QString &key = change.key;
    const QString entry = key + u'=' + change.value;

    qsizetype sectionStart = -1; // line after the section header
    qsizetype insertAt = -1;     // after the section's last non-blank line
    bool done = false;
    for (qsizetype i = 0; i < lines.size() && !done; ++i) {
        const QString trimmed = lines.at(i).trimmed();
        if (isSectionLine(trimmed)) {
            if (sectionStart >= 0)
                break;
            if (sameName(sectionName(trimmed), section))
                sectionStart = insertAt = i + 1;
        } else if (sectionStart >= 0) {
            if (sameName(keyOf(trimmed), key)) {
                lines[i] = entry;
                done = true;
            } else if (!trimmed.isEmpty()) {
                insertAt = i + 1;
            }
        }
    }
    if (!done) {
        if (sectionStart < 0) {
            if (!lines.isEmpty() && !lines.constLast().trimmed().isEmpty())
                lines.append(QString());
            lines.append(u'[' + section + u']');
            lines.append(entry);
        } else {
            lines.insert(insertAt, entry);
        }
    }
}

void IniFile::save(const Content &content) const
{
    const QString text = content.lines.join(u'\n') + u'\n';
    // A file read as single bytes stays so while every character fits; otherwise it becomes UTF-8.
    const QByteArray bytes = (content.latin1 && canBeLatin1(content.lines)) ? text.toLatin1() : text.toUtf8();
    // The one durable way: synced, mode and links kept, the old file intact until the new one is whole.
    replaceFileContent(m_path, [&](QFile &file) {
        if (file.write(bytes) != bytes.size())
            throw Failure(FailureNumber::FileIo, QStringLiteral("Cannot write the settings file %1: %2")
                                                     .arg(QDir::toNativeSeparators(m_path), file.errorString()));
    });
}
