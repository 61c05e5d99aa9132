#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <vector>

// A read-only, client-side result: one SELECT whose rows are fetched into memory at each requery,
// so reading row n is O(1). A filter (an SQL condition with bound values) and a sort order narrow and
// order it; changing either fetches the rows again.
class Recordset
{
public:
    // select: the statement without ORDER BY or WHERE; order: its own ORDER BY list ("" for none).
    void open(const QString &connectionName, const QString &select, const QString &order = {});
    void close();
    bool isOpen() const { return m_open; }

    void requery();
    // "" removes the filter.
    void setFilter(const QString &condition, const QVariantList &values = {});
    void clearFilter() { setFilter(QString()); }
    const QString &filter() const { return m_filter; }
    // An ORDER BY list such as "ANIMETITLE ASC"; "" goes back to the query's own order.
    void setSort(const QString &order);
    const QString &sort() const { return m_sort; }

    int recordCount() const { return m_rowCount; }
    const QStringList &fieldNames() const { return m_fields; }
    // A field is found by its full name, or by the part after the table name when only one field has it.
    int fieldIndex(const QString &name) const; // -1 when absent or ambiguous
    QVariant value(int row, int field) const { return m_cells[size_t(row) * m_fields.size() + field]; }
    // Throws Failure when the field does not exist.
    QVariant value(int row, const QString &name) const;
    // The value as text, trimmed; a null reads as "".
    QString text(int row, const QString &name) const;

    // The whole statement that a requery runs.
    QString statement() const;

private:
    void fetch();

    QString m_connection;
    QString m_select;
    QString m_order;
    QString m_filter;
    QVariantList m_filterValues;
    QString m_sort;
    bool m_open = false;

    QStringList m_fields;
    std::vector<QVariant> m_cells;
    int m_rowCount = 0;
};
