#pragma once

#include <QSqlDatabase>
#include <QString>
#include <functional>

enum class CreateMode { New = 0, Upgrade = -1 };

// Fills a new catalogue from an older one; runs on the new file's own connection, inside its transaction.
using OldRowCopier = std::function<void(const QSqlDatabase &target)>;

// Builds a complete catalogue of the given program version beside path and, once everything is committed,
// puts it in place at path with one atomic rename. Mode New fills the seed rows; mode Upgrade runs
// copyOldRows and closes the old catalogue before the rename. Throws Failure and leaves path as it was.
void CreateDB(const QString &path, const QString &version, CreateMode mode, const OldRowCopier &copyOldRows = {});

// The seed lists of a new catalogue.
namespace SeedLists {
QString categories();
QString genres();
QString songKinds();
QString statuses();
QString optionalFieldNames();
QString editorFieldNames();
}

// Inserts the seed rows of one list into a lookup table (code and DESCRIPTION).
void insertSeedLookup(const QSqlDatabase &db, const QString &table, const QString &list);
// Inserts the 20 field mapping rows of a new catalogue, all mapped to NONE.
void insertSeedFieldMapping(const QSqlDatabase &db);
// Adds the mapping rows of the fields 1.9.0 added (other names, cover) that the catalogue lacks, after the
// last row, each mapped to the service's field of the same kind.
void insertLaterFieldMapping(const QSqlDatabase &db);
