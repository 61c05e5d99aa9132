#include "missingvalues.h"

#include "importgenres.h"
#include "sql.h"

#include <QSet>

namespace {

// A description as a long text never is: a cell longer than a list value can be is left to the import's warning.
constexpr qsizetype kLongestValue = 255;

}

QStringList missingListValues(const QSqlDatabase &db, const QString &table, const NextCell &cells)
{
    if (table != QLatin1String("CATEGORY") && table != QLatin1String("STATUS"))
        return {};
    QSet<QString> known;
    // table is one of the two names checked above.
    auto stored = runSql(db, QStringLiteral("SELECT DESCRIPTION FROM %1").arg(table));
    while (stored.next())
        known.insert(stored.value(0).toString().trimmed().toCaseFolded());
    QStringList missing;
    for (QString cell = cells(); !cell.isNull(); cell = cells()) {
        if (cell.size() > kLongestValue)
            continue;
        const QString value = cell.trimmed();
        const QString key = value.toCaseFolded();
        if (value.isEmpty() || known.contains(key))
            continue;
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
            if (name.size() <= kLongestValue && genres.positionOf(name) < 0)
                missing << name;
        }
    }
    return missing;
}
