#pragma once

#include "libraryfolders.h"
#include "libraryscan.h"

#include <QHash>
#include <QSqlDatabase>
#include <optional>

// What the library reads from and writes to the catalogue: the three episode counts of the titles.
namespace LibraryCatalogue {

// EPITOTAL, EPIDL and EPICOPIED of every title, by ANIMEID, in one query.
QHash<QString, TitleCounts> readCounts(const QSqlDatabase &db);
// The same for the titles a scan matched: one look-up each, or the whole table when they are many.
QHash<QString, TitleCounts> readCounts(const QSqlDatabase &db, const QStringList &animeIds);

// One title's counts; nullopt when the title is gone.
std::optional<TitleCounts> countsOf(const QSqlDatabase &db, const QString &animeId);

// Writes the changes of a scan in one transaction: a raise never lowers a count written since the scan
// (the watcher may have raised it meanwhile); a ticked lower sets the count on disk. All or nothing.
void applyChanges(const QSqlDatabase &db, const QList<ScanChange> &changes);

// Raises one title's count of a kind to `count` when it is lower; true when the row changed.
bool raiseCount(const QSqlDatabase &db, const QString &animeId, LibraryKind kind, int count);

}
