/*
 * Stores series-to-title assignments as numbered SERIESn/TITLEn pairs; reading stops at the first
 * empty SERIES, and writing merges the new pairs into what is read, then rewrites the whole
 * numbered list.
 */
#include "libraryassignments.h"

#include "inifile.h"

#include <QStringList>
#include <algorithm>

namespace {

const QString kSection = QStringLiteral("LIBRARY TITLES");
// A hand-edited file cannot make the read run on without end.
constexpr int kMostAssignments = 100000;

QString seriesKey(int number)
{
    return QStringLiteral("SERIES") + QString::number(number);
}

QString titleKey(int number)
{
    return QStringLiteral("TITLE") + QString::number(number);
}

}

QHash<QString, QString> readLibraryAssignments(const IniFile &settings)
{
    QHash<QString, QString> assignments;
    // An empty SERIES ends the list: with SERIES1 and SERIES2 set and SERIES3 empty, SERIES4 is
    // never read. A pair with an empty TITLE is skipped.
    for (int number = 1; number <= kMostAssignments; ++number) {
        const QString series = settings.readValue(kSection, seriesKey(number)).trimmed();
        if (series.isEmpty())
            break;
        const QString title = settings.readValue(kSection, titleKey(number)).trimmed();
        if (!title.isEmpty())
            assignments.insert(series, title);
    }
    return assignments;
}

void writeLibraryAssignments(IniFile &settings, const QHash<QString, QString> &added)
{
    QHash<QString, QString> all = readLibraryAssignments(settings);
    for (auto it = added.cbegin(); it != added.cend(); ++it) {
        if (!it.key().isEmpty())
            all.insert(it.key(), it.value());
    }
    // Sorted and renumbered from 1, so the pairs written have no gaps whatever numbering the file
    // had.
    QStringList series = all.keys();
    std::sort(series.begin(), series.end());
    QList<IniFile::Entry> entries;
    int number = 0;
    for (const QString &key : std::as_const(series)) {
        ++number;
        entries.append({kSection, seriesKey(number), key});
        entries.append({kSection, titleKey(number), all.value(key)});
    }
    settings.writeValues(entries);
}
