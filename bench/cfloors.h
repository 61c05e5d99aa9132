#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The plain C loops the figures are set beside: each does the least the same work can be done with (one prepared
// statement stepped, one buffered write, one pass over the bytes), so a figure's ratio says how far the program is
// from what the machine can do, not how it compares with another tool's overheads. Each loop is a few lines a
// reader can check against what it stands for.

// A catalogue opened read-write on a connection of its own, closed when it goes.
class RawCatalogue
{
public:
    explicit RawCatalogue(const QString &path);
    ~RawCatalogue();
    RawCatalogue(const RawCatalogue &) = delete;
    RawCatalogue &operator=(const RawCatalogue &) = delete;
    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

// Steps `sql` and hands every row's columns, as UTF-8 text, to `row`; false when it cannot be prepared or stepped.
using RawRow = std::function<void(const std::vector<QByteArrayView> &columns)>;
bool stepRows(sqlite3 *db, const QByteArray &sql, const RawRow &row);

// How a generated list shows a stored value: its text without surrounding blanks, the favourite mark ("*" for 0),
// the rating as stars (codes 0 to 4 read "5" to "1", 5 reads ""), or the genre positions ("0, 3") as the genres'
// names joined by ", ".
enum class ListCell { Plain, Favourite, Rating, Genres };

// The generated lists' floors: the same SELECT stepped, each field's value shown as `cells` says and written as
// the list writes it, through one buffered FILE; the SELECT's last column (the title, kept by the program to
// name a failing row) is not written. `elements` are the XML element names, one per field.
void writeHtmlRows(sqlite3 *db, const QByteArray &sql, const QString &target, const std::vector<ListCell> &cells,
                   bool numbering);
void writeXmlRows(sqlite3 *db, const QByteArray &sql, const QString &target, const std::vector<ListCell> &cells,
                  const std::vector<QByteArray> &elements, bool numbering);
// libxlsxwriter alone in constant-memory mode: a bold heading row, then every cell as text, or as a number where
// `numbers` says the column holds counts.
void writeXlsxRows(sqlite3 *db, const QByteArray &sql, const QString &target, const QStringList &captions,
                   const std::vector<bool> &numbers, bool numbering);

// One pass over each name, splitting it into bracketed and plain tokens; the count of tokens.
qsizetype splitNameTokens(const QStringList &names);

// One pass over a CSV file's bytes, splitting fields at commas and rows at line ends (quotes honoured); the count
// of fields.
qsizetype splitCsvFields(const QString &path);

// Every figure of the statistics window in one pass over the title table: totals, counts by status, category,
// genre position, rating and the first optional field's text, then the lookup tables' names. The titles counted.
qint64 countStatsInOnePass(sqlite3 *db);

// ASCII capitals made small in place, the least folding any case-blind match of names does.
void foldAscii(std::string &text);

// The titles' names read and case-folded (ASCII letters; the rest as they are), as any matching of names must at
// least do; the count of titles among `wanted` (folded the same way).
qint64 countTitlesNamed(sqlite3 *db, const std::vector<std::string> &wanted);

// The cells of the first sheet of an .xlsx the program wrote (inline strings and numbers), read by one scan of
// the unpacked sheet part; each row's cells handed to `row`. Rows read.
qint64 readXlsxRows(const QString &path, const RawRow &row);

// Rows of text inserted into a table's columns with one prepared statement, all in one transaction that ends
// when the inserter goes.
class RowInserter
{
public:
    RowInserter(sqlite3 *db, const QByteArray &table, const QList<QByteArray> &columns);
    ~RowInserter();
    RowInserter(const RowInserter &) = delete;
    RowInserter &operator=(const RowInserter &) = delete;
    void insert(const std::vector<QByteArrayView> &values);

private:
    sqlite3 *m_db;
    sqlite3_stmt *m_stmt = nullptr;
};

// The catalogue's titles, folded as countTitlesNamed folds them.
std::vector<std::string> foldedTitles(sqlite3 *db);

// Inserts the rows `next` fills (it returns false after the last) through one RowInserter.
using RowSource = std::function<bool(std::vector<QByteArray> &values)>;
void insertRows(sqlite3 *db, const QByteArray &table, const QList<QByteArray> &columns, const RowSource &next);
