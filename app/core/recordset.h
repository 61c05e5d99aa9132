#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <memory>
#include <vector>

// A read-only, client-side result: one SELECT whose rows are fetched into memory at each requery,
// so reading row n is O(1). A filter (an SQL condition with bound values) and a sort order narrow and
// order it. Opening, re-querying, filtering and sorting check the statement at once but fetch nothing:
// the rows come with the first read after one of them, so "set the filter, then refresh" costs one fetch.
// Rows are kept compactly (eight bytes a cell: a small number, or a place in a UTF-8 text pool) because the title
// list holds every title of the catalogue; cells and texts grow in fixed pieces, never by copying what was read.
class Recordset
{
public:
    // select: the statement without ORDER BY or WHERE; order: its own ORDER BY list ("" for none).
    void open(const QString &connectionName, const QString &select, const QString &order = {});
    void close();
    bool isOpen() const { return m_open; }

    void requery();
    // "" removes the filter. Throws Failure, leaving the filter as it was, when the condition is not valid SQL.
    void setFilter(const QString &condition, const QVariantList &values = {});
    void clearFilter() { setFilter(QString()); }
    const QString &filter() const { return m_filter; }
    const QVariantList &filterValues() const { return m_filterValues; }
    // An ORDER BY list such as "ANIMETITLE ASC"; "" goes back to the query's own order, which also breaks ties.
    // Throws Failure, leaving the sort as it was, when the list is not valid SQL.
    void setSort(const QString &order);
    const QString &sort() const { return m_sort; }

    int recordCount() const;
    const QStringList &fieldNames() const;
    // A field is found by its name in the result, by TABLE.COLUMN, or by its bare column name when only one
    // field has it. -1 when absent or ambiguous.
    int fieldIndex(const QString &name) const;
    QVariant value(int row, int field) const;
    // The value as the last fetch left it, never fetching and never throwing: invalid while the rows are
    // stale or out of range. For painting, which must not run SQL (a view refreshes the rows first).
    QVariant fetchedValue(int row, int field) const noexcept;
    // Throws Failure when the field or the row does not exist.
    QVariant value(int row, const QString &name) const;
    // The value as text, trimmed; a null reads as "".
    QString text(int row, const QString &name) const;

    // The whole statement that a requery runs.
    QString statement() const;
    // The statement without WHERE and ORDER BY, and its own ORDER BY list, as opened.
    const QString &select() const { return m_select; }
    const QString &order() const { return m_order; }

    // Takes the rows another recordset of the same statement fetched (on another connection to the same file, on
    // a reader's thread), with the filter and sort they were read with, in one step; the rows shown until then
    // are freed and the other is left closed. Throws Failure, changing nothing, when its fields differ or it holds
    // no fetched rows (this thread never fetches on the other's connection).
    void takeRows(Recordset &from);

private:
    // A cell: its kind in the low three bits; a number that fits in the rest, or a text's place and length
    // in the pool, or the index of a wide number (a real, an integer too large to fit).
    using Cell = std::uint64_t;
    enum CellKind : std::uint8_t { NullCell, IntegerCell, TextCell, RealCell, WideIntegerCell };

    // Fixed pieces of memory that are never moved once written, so growing never copies (and never needs
    // twice the memory of) what was read. They are mapped from the system; a new fetch writes over the pieces of
    // the last one, and closing gives them back.
    struct Unmap
    {
        size_t bytes = 0;
        void operator()(void *memory) const noexcept;
    };
    template<class T>
    struct Pieces
    {
        std::vector<std::unique_ptr<T[], Unmap>> pieces;
        size_t used = 0; // the pieces this fetch has written to; the rest wait for it to need them

        // Makes the next piece hold at least atLeast bytes, keeping the one there when it is large enough.
        // Throws Failure when the system has no memory for it.
        void next(size_t atLeast);
        // Passes a piece number that a long piece before it spans.
        void skip();
        void rewind() { used = 0; }
        void trim() { pieces.resize(used); }
        void clear()
        {
            std::vector<std::unique_ptr<T[], Unmap>>().swap(pieces);
            used = 0;
        }
    };

    void appendCell(Cell cell) const;
    Cell cellAt(size_t index) const;
    Cell textCell(const char *bytes, size_t length) const;
    QString textOf(Cell cell) const;
    // Forgets the rows; freeMemory also gives back the pieces they were kept in.
    void clearRows(bool freeMemory) const;

    QString statementWith(const QString &filter, const QString &sort) const;
    void check(const QString &statement) const;
    void ensureFetched() const;
    void fetch() const;

    QString m_connection;
    QString m_select;
    QString m_order;
    QString m_filter;
    QVariantList m_filterValues;
    QString m_sort;
    bool m_open = false;

    // What the last fetch brought; refilled lazily after open, setFilter and setSort.
    mutable bool m_stale = true;
    mutable QStringList m_fields;
    mutable QStringList m_qualified; // TABLE.COLUMN of each field, where the field comes from a table
    mutable Pieces<Cell> m_cells;
    mutable size_t m_cellCount = 0;
    mutable Pieces<char> m_text;
    mutable std::uint64_t m_textEnd = 0; // where the next text goes: piece * piece size + offset
    mutable std::vector<qint64> m_wide; // reals (bit copies) and integers that do not fit in a cell
    mutable int m_rowCount = 0;
};
