#include "inifile.h"

#include "failure.h"

#include <QFile>
#include <QSaveFile>
#include <QStringList>

namespace {

QStringList readLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList{} : text.split(u'\n');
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

void IniFile::setFile(const QString &path)
{
    m_path = path;
}

QString IniFile::readValue(const QString &section, const QString &key) const
{
    bool inSection = false;
    for (const QString &line : readLines(m_path)) {
        const QString trimmed = line.trimmed();
        if (isSectionLine(trimmed)) {
            inSection = sameName(sectionName(trimmed), section);
        } else if (inSection && sameName(keyOf(trimmed), key)) {
            return trimmed.mid(trimmed.indexOf(u'=') + 1).trimmed();
        }
    }
    return {};
}

void IniFile::writeValue(const QString &section, const QString &key, const QString &value) const
{
    QStringList lines = readLines(m_path);
    const QString entry = key + u'=' + value;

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

    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw Failure(FailureNumber::FileIo, QStringLiteral("Cannot write the settings file %1: %2")
                                                 .arg(m_path, file.errorString()));
    file.write((lines.join(u'\n') + u'\n').toUtf8());
    if (!file.commit())
        throw Failure(FailureNumber::FileIo, QStringLiteral("Cannot write the settings file %1: %2")
                                                 .arg(m_path, file.errorString()));
}
