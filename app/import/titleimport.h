#pragma once

#include "sqlstatement.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class ImportFieldTable;
class SheetReader;

// A sheet column with the catalogue column it fills (always a column of the import field table).
struct ImportColumn
{
    int sheetColumn = 0;
    QString column;
    QString caption;
};

// What an import writes: the records of sheet rows 2 to records + 1, each from the assigned columns.
struct ImportPlan
{
    int titleColumn = 0;         // the sheet column holding the titles
    QList<ImportColumn> columns; // the assigned sheet columns in sheet order, the title's among them
    int records = 0;
    bool append = true;          // an existing title takes the sheet's values; otherwise it is left alone
};

// The plan for the Field captions of sheet columns 2 to N in order, as the table maps them to columns; the
// columns assigned "(None)" are left out.
ImportPlan planImport(const ImportFieldTable &fields, const QStringList &captions, int titleColumn, int records,
                      bool append);

// Writes a sheet's records into ANIME, one record at a time, so a window can show progress between them.
// A title not yet in the catalogue (compared without regard to case, against every title) becomes a new row
// under a new key; an existing one is updated or left alone as the plan says. Every value is bound.
//
// All records go into one transaction, each inside its own savepoint: a record that fails is rolled back
// alone and the records before it stay. The transaction is committed by finish(), or when the import is
// destroyed, so nothing half-written is ever kept and nothing completed is lost.
class TitleImport
{
public:
    // Begins the transaction and reads what the records are compared against. Throws Failure.
    TitleImport(QSqlDatabase db, const SheetReader &sheet, ImportPlan plan);
    ~TitleImport();
    TitleImport(const TitleImport &) = delete;
    TitleImport &operator=(const TitleImport &) = delete;

    // The sheet row of the next record, and how many records are done.
    int nextRow() const { return m_row; }
    int done() const { return m_row - 2; }
    bool atEnd() const { return m_row > m_plan.records + 1; }

    // Writes the next record and gives the warnings for the values it left out, in column order.
    // A failure rolls that record back and throws Failure; the import is then over.
    QStringList writeNext();
    // Commits every record written. Throws Failure when the catalogue refuses, having rolled them all back.
    void finish();

private:
    struct Written
    {
        QString foldedTitle;
        QString animeId; // set for a new title
    };

    Written writeRecord(int row, QStringList &warnings);
    // The value a cell gives its column, or an invalid QVariant when the column is not written.
    QVariant convert(int row, const ImportColumn &column, const QString &cell, bool newTitle, QStringList &warnings);
    QVariant optionalValue(int row, const ImportColumn &column, int field, const QString &cell, bool newTitle,
                           QStringList &warnings);
    QVariant lookupCode(const QString &table, const QString &description);
    QVariant lookup(const QString &select, const QVariantList &values);
    QString newKey(const QString &title);
    QString folded(const QString &text);

    QSqlDatabase m_db;
    const SheetReader &m_sheet;
    ImportPlan m_plan;
    int m_row = 2;
    bool m_open = false;
    QHash<QString, QStringList> m_titles;    // folded title -> keys of the rows holding it
    QHash<QChar, QStringList> m_keysByPrefix; // first character in upper case -> the keys there were
    QHash<QChar, QString> m_lastKeys;        // prefix -> the last key this import made
    std::array<int, 11> m_optionalTypes{};   // field 1 to 10: 0 Text, 1 Number, 2 Selection
    QHash<QString, QVariant> m_lookups;      // a look-up's statement and values -> what it found
    // Prepared once: every record runs them.
    std::optional<SqlStatement> m_insert;
    std::optional<SqlStatement> m_fold;
    std::optional<SqlStatement> m_savepoint;
    std::optional<SqlStatement> m_release;
    std::optional<SqlStatement> m_rollbackRecord;
};
