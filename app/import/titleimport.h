#pragma once

#include "importgenres.h"
#include "ratingscale.h"
#include "sql.h"
#include "sqlstatement.h"
#include "valuewarning.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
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

// What an import writes: the records of sheet rows firstRow to lastRow, each from the assigned columns.
struct ImportPlan
{
    int titleColumn = 0;         // the sheet column holding the titles
    QList<ImportColumn> columns; // the assigned sheet columns in sheet order, the title's among them
    int firstRow = 2;
    int lastRow = 1;
    bool append = true;          // an existing title takes the sheet's values; otherwise it is left alone
    RatingScale ratingScale = RatingScale::Stars; // how the Rating column scores
    // Values the user chose to add to the lookup lists before the records are written (new keys after the
    // last; nothing renumbered), so that the records can use them.
    QStringList addCategories;
    QStringList addStatuses;
    QStringList addGenres;

    int records() const { return qMax(lastRow - firstRow + 1, 0); }
    // The caption of the sheet column assigned to this catalogue column.
    QString captionOf(const QString &column) const
    {
        for (const ImportColumn &assigned : columns) {
            if (assigned.column == column)
                return assigned.caption;
        }
        return column;
    }
};

// The plan for the Field captions of consecutive sheet columns from firstColumn on, as the table maps them to
// columns; the columns assigned "(None)" are left out. The records run from firstRow for `records` rows.
ImportPlan planImport(const ImportFieldTable &fields, const QStringList &captions, int titleColumn, int records,
                      bool append, int firstColumn = 2, int firstRow = 2);

// The import's warnings: the sheet row, the column's caption ("" for the record as a whole) and "Record <row>: ...".
using ImportWarning = ValueWarning;

// What an import did with its records.
struct ImportCounts
{
    int added = 0;   // new titles
    int updated = 0; // existing titles that took the sheet's values
    int skipped = 0; // existing titles left alone, and records without a title
    int replaced = 0; // existing titles one of whose stored values the sheet changed
};

// The text of a sheet cell; rows and columns count from 1.
using CellText = std::function<QString(int row, int column)>;

// Writes a sheet's records into ANIME, one record at a time, so a window can show progress between them.
// A title not yet in the catalogue (trimmed, compared without regard to case) becomes a new row under a new
// key; an existing one is updated or left alone as the plan says. An existing title takes only the sheet's
// filled cells: an empty cell keeps what the title holds, and each stored value a filled cell changes is noted
// (replacements()), so nothing the user had changes unseen. Every value is bound. Only the titles whose
// length one of the sheet's titles has are read from the catalogue, so a short import stays short.
//
// The whole import is one transaction, so the catalogue never holds half an import: cancel() or the end of
// the program before finish() leaves it as it was. A record that fails is rolled back alone (an update of an
// existing title runs inside a savepoint of its own, a new title is one INSERT), and finish() then keeps the
// records before it.
class TitleImport
{
public:
    // Begins the transaction and reads the existing titles the sheet names. Throws Failure.
    TitleImport(QSqlDatabase db, CellText cells, ImportPlan plan);
    TitleImport(QSqlDatabase db, const SheetReader &sheet, ImportPlan plan);
    ~TitleImport();
    TitleImport(const TitleImport &) = delete;
    TitleImport &operator=(const TitleImport &) = delete;

    // The sheet row of the next record, and how many records are done.
    int nextRow() const { return m_row; }
    int done() const { return m_row - m_plan.firstRow; }
    bool atEnd() const { return m_row > m_plan.lastRow; }
    const ImportCounts &counts() const { return m_counts; }
    // The stored values the sheet changed, one per title and field, in record order: the field's caption and
    // "Record <row>: '<title>' <field>: '<old>' → '<new>'".
    const QList<ImportWarning> &replacements() const { return m_replacements; }

    // Writes the next record and gives the warnings for the values it left out, in column order.
    // A failure rolls that record back and throws Failure; the import is then over.
    QList<ImportWarning> writeNext();
    // Commits every record written. Throws Failure when the catalogue refuses, having rolled them all back.
    void finish();
    // Rolls back every record this import wrote.
    void cancel();

private:
    enum class Outcome { Skipped, Added, Updated };
    struct Written
    {
        Outcome outcome = Outcome::Skipped;
        QString foldedTitle;
        QString animeId; // set for a new title
    };

    void readExistingTitles();
    // Closes the transaction, committed or not, and gives the connection back its page cache.
    void end();
    Written writeRecord(int row, QList<ImportWarning> &warnings);
    // The value a cell gives its column, or an invalid QVariant when the column is not written.
    QVariant convert(int row, const ImportColumn &column, const QString &cell, bool newTitle,
                     QList<ImportWarning> &warnings);
    QVariant optionalValue(int row, const ImportColumn &column, int field, const QString &cell, bool newTitle,
                           QList<ImportWarning> &warnings);
    QVariant lookupCode(const QString &table, const QString &description);
    QVariant genreValue(int row, const ImportColumn &column, const QString &cell, bool newTitle,
                        QList<ImportWarning> &warnings);
    QVariant lookup(const QString &select, const QVariantList &values);
    QString newKey(const QString &title);
    // Notes the stored values of the title the assignments change; true when one changes.
    bool noteReplacements(int row, const QString &title, const QString &animeId, const QStringList &columns,
                          const QVariantList &values);
    // A stored value as the user knows it: a description for a code, stars for a rating.
    QString shownValue(const QString &column, const QVariant &stored);

    QSqlDatabase m_db;
    CellText m_cells;
    ImportPlan m_plan;
    int m_row = 2;
    std::optional<ScopedTransaction> m_transaction;
    ImportCounts m_counts;
    QList<ImportWarning> m_replacements;
    std::optional<ImportGenres> m_genres;    // read once the values chosen are added
    QSet<QString> m_warnedGenres;            // folded names already warned about: once each
    // A title this import added, known by the sheet row it came from and its key's prefix and number: a
    // million of them take a few bytes each rather than two strings and a list.
    struct AddedTitle
    {
        int row = 0;
        char16_t prefix = 0;
        qint64 number = 0;
        QString key() const;
    };
    void noteAdded(int row, const QString &foldedTitle, const QString &animeId);
    // The keys of the rows holding the title: those the catalogue held, then the one this import added.
    QStringList keysOf(const QString &foldedTitle) const;

    QHash<QString, QStringList> m_titles;    // folded title -> keys of the rows holding it before the import
    QMultiHash<size_t, AddedTitle> m_added;  // the folded title's hash -> the title added
    QSet<QString> m_otherNamed;              // folded titles found as other names: those titles keep their own
    QHash<QChar, QString> m_lastKeys;        // prefix -> the last key of that prefix
    std::array<int, 11> m_optionalTypes{};   // field 1 to 10: 0 Text, 1 Number, 2 Selection
    QHash<QString, QVariant> m_lookups;      // a look-up's statement and values -> what it found
    std::array<QHash<QString, QVariant>, 2> m_codes; // category, status: a cell's text -> its code
    bool m_recordSavepoint = false;          // a record's savepoint is open
    int m_cacheSize = 0;                     // the connection's page cache before the import
    // Prepared once: every record runs them.
    std::optional<SqlStatement> m_insert;
    std::optional<SqlStatement> m_savepoint;
    std::optional<SqlStatement> m_release;
    std::optional<SqlStatement> m_rollbackRecord;
};
