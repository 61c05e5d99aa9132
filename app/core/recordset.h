#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <deque>
#include <string>

// A read-only, client-side result: one SELECT whose rows are fetched into memory at each requery,
// so reading row n is O(1). A filter (an SQL condition with bound values) and a sort order narrow and
// order it. Opening, re-querying, filtering and sorting check the statement at once but fetch nothing:
// the rows come with the first read after one of them, so "set the filter, then refresh" costs one fetch. Rows are kept compactly (a number, or a place in one UTF-8 text pool) because the title list
// holds every title of the catalogue.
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

private:
    struct Cell
    {
        enum Type : std::uint8_t { Null, Integer, Real, Text };
        union {
            qint64 integer;
            double real;
            struct
            {
                std::uint32_t offset;
                std::uint32_t length;
            } text;
        };
        Type type;
    };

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
    mutable std::deque<Cell> m_cells; // blocks, so growing never copies the whole list
    mutable std::string m_textPool;
    mutable int m_rowCount = 0;
};
