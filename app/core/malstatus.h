#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// The statuses a MyAnimeList list gives a title, and how they meet the catalogue's statuses: by name, so the
// import and the export agree on which catalogue status stands for which of the list's.

// The list's statuses as the site writes them, in the order the site numbers them (1 to 4, then 6).
inline const QStringList &malStatusNames()
{
    static const QStringList names{QStringLiteral("Watching"), QStringLiteral("Completed"), QStringLiteral("On-Hold"),
                                   QStringLiteral("Dropped"), QStringLiteral("Plan to Watch")};
    return names;
}

// The form in which two status names are compared: case, blanks and hyphens ignored, so "On hold",
// "ON-HOLD" and "On-Hold" are one status, and "Plan to watch" is "Plan to Watch".
inline QString statusNameKey(QStringView name)
{
    QString key;
    key.reserve(name.size());
    for (const QChar c : name) {
        if (!c.isSpace() && c != u'-' && c != QChar(0x2010) && c != QChar(0x2011))
            key += c;
    }
    return key.toCaseFolded();
}

// The list's name for a catalogue status of the same name; empty when the list has no such status.
inline QString malStatusOf(QStringView description)
{
    const QString key = statusNameKey(description);
    for (const QString &name : malStatusNames()) {
        if (statusNameKey(name) == key)
            return name;
    }
    return {};
}
