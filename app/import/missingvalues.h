#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

class ImportGenres;

// The cells of one sheet column, one after another, until a null QString ends them.
using NextCell = std::function<QString()>;

// The values a column names that a lookup list (CATEGORY or STATUS) lacks, compared as the import compares
// them (trimmed, without regard to case): each once, in the spelling first met, in sheet order. Offered to the
// user before an import, so that the list can take them rather than the titles losing them.
QStringList missingListValues(const QSqlDatabase &db, const QString &table, const NextCell &cells);
// The same for a Genre column: the genre names of its cells that the Genre list lacks, even through the
// genre equivalents.
QStringList missingGenres(const ImportGenres &genres, const NextCell &cells);
