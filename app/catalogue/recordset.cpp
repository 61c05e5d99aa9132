/*
 * Caches the rows of one query in memory. open, requery, setFilter and setSort all call fetch,
 * which rebuilds the statement from the stored parts, runs it and replaces the whole cell grid.
 * The cells are stored row by row, so cell (r, f) lies at r × field count + f. Reading by name
 * first resolves the field, then checks the row, throwing Failure with code 3265 or 3021.
 */
#include "recordset.h"

#include "failure.h"
#include "sql.h"

#include <QSqlDatabase>
#include <QSqlRecord>

void Recordset::open(const QString &connectionName, const QString &select, const QString &order)
{
    m_connection = connectionName;
    m_select = select;
    m_order = order;
    // Reopening drops any earlier filter and sort, so the new query starts in its own order.
    m_filter.clear();
    m_filterValues.clear();
    m_sort.clear();
    // If fetch throws, m_open keeps its earlier value; a fresh recordset stays closed.
    fetch();
    m_open = true;
}

void Recordset::close()
{
    m_open = false;
    m_fields.clear();
    m_cells = {};
    m_rowCount = 0;
}

void Recordset::requery()
{
    fetch();
}

void Recordset::setFilter(const QString &condition, const QVariantList &values)
{
    m_filter = condition;
    // Bound values are dropped with the condition, so an unfiltered statement gets no parameters.
    m_filterValues = condition.isEmpty() ? QVariantList{} : values;
    fetch();
}

void Recordset::setSort(const QString &order)
{
    m_sort = order;
    fetch();
}

QString Recordset::statement() const
{
    QString sql = m_select;
    if (!m_filter.isEmpty())
        sql += QStringLiteral(" WHERE ") + m_filter;
    // A set sort replaces the query's own order. For example, select "SELECT * FROM STATUS", order
    // "STATUS" and filter "STATUS = ?" give "SELECT * FROM STATUS WHERE STATUS = ? ORDER BY
    // STATUS".
    const QString &order = m_sort.isEmpty() ? m_order : m_sort;
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;
    return sql;
}

void Recordset::fetch()
{
    // The connection is looked up without being opened; it must already be open under
    // m_connection.
    QSqlQuery query = runSql(QSqlDatabase::database(m_connection, false), statement(), m_filterValues);
    const QSqlRecord record = query.record();
    QStringList fields;
    for (int i = 0; i < record.count(); ++i)
        fields << record.fieldName(i);

    std::vector<QVariant> cells;
    const int columns = int(fields.size());
    int rows = 0;
    while (query.next()) {
        for (int i = 0; i < columns; ++i)
            cells.push_back(query.value(i));
        ++rows;
    }
    cells.shrink_to_fit();
    // Members change only after every row is read, so a throw from runSql leaves the previous rows
    // in place.
    m_fields = std::move(fields);
    m_cells = std::move(cells);
    m_rowCount = rows;
}

int Recordset::fieldIndex(const QString &name) const
{
    int found = -1;
    const QString suffix = u'.' + name;
    for (int i = 0; i < m_fields.size(); ++i) {
        const QString &field = m_fields.at(i);
        if (field.compare(name, Qt::CaseInsensitive) == 0)
            return i;
        // For fields "ANIME.STATUS" and "STATUS.STATUS", the name "STATUS" matches both suffixes,
        // so found becomes -2 and the result is -1. An exact full-name match still returns at
        // once.
        if (field.endsWith(suffix, Qt::CaseInsensitive))
            found = (found == -1) ? i : -2;
    }
    return found < 0 ? -1 : found;
}

QVariant Recordset::value(int row, const QString &name) const
{
    const int field = fieldIndex(name);
    if (field < 0)
        throw Failure(3265, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                           "requested name or ordinal: %1")
                                .arg(name));
    if (row < 0 || row >= m_rowCount)
        throw Failure(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    return value(row, field);
}

QString Recordset::text(int row, const QString &name) const
{
    return value(row, name).toString().trimmed();
}
