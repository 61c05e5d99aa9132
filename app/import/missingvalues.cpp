/*
 * Collects, from cells fed one at a time by a NextCell until a null string, the values a lookup
 * list or the Genre list lacks, each reported once in the order first met.
 */
#include "missingvalues.h"

#include "importgenres.h"
#include "texthelpers.h"
#include "valuelists.h"

#include <QSet>

namespace {

// A description as a long text never is: a cell longer than a list value can be is left to the import's warning.
constexpr qsizetype kLongestValue = 255;

}

QStringList missingListValues(const QSqlDatabase &db, const QString &table, const NextCell &cells)
{
    // Any other table gets an empty list without any cell being read.
    if (table != QLatin1String("CATEGORY") && table != QLatin1String("STATUS"))
        return {};
    QSet<QString> known = heldListKeys(db, table);
    QStringList missing;
    for (QString cell = cells(); !cell.isNull(); cell = cells()) {
        if (cell.size() > kLongestValue)
            continue;
        const QString value = cell.trimmed();
        const QString key = foldedKey(value);
        if (value.isEmpty() || known.contains(key))
            continue;
        // Added to known, so a later cell with the same folded key, such as the same word in
        // another case, is not listed again.
        known.insert(key);
        missing << value;
    }
    return missing;
}

QStringList missingGenres(const ImportGenres &genres, const NextCell &cells)
{
    QStringList missing;
    QSet<QString> seen;
    for (QString cell = cells(); !cell.isNull(); cell = cells()) {
        for (const QString &name : ImportGenres::namesIn(cell)) {
            const QString key = name.toCaseFolded();
            if (seen.contains(key))
                continue;
            seen.insert(key);
            // Names are compared by case folding before the length and list checks, so an
            // over-long name is passed over only once.
            if (name.size() <= kLongestValue && genres.positionOf(name) < 0)
                missing << name;
        }
    }
    return missing;
}
