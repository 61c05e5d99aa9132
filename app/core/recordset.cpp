#include "recordset.h"

#include "failure.h"
#include "sqlstatement.h"

#include <limits>
#include <sqlite3.h>

void Recordset::open(const QString &connectionName, const QString &select, const QString &order)
{
    close();
    m_connection = connectionName;
    m_select = select;
    m_order = order;
    m_filter.clear();
    m_filterValues.clear();
    m_sort.clear();

    // Names come from the prepared statement, so they are known before any row is fetched. A column name
    // that several fields share is qualified with its table, as "ANIME.STATUS" and "STATUS.STATUS".
    const SqlStatement prepared(sqliteHandle(m_connection), statement(), SqlStatement::PrepareOnly{});
    sqlite3_stmt *stmt = prepared.handle();
    const int columns = sqlite3_column_count(stmt);
    QStringList names;
    QStringList qualified;
    for (int i = 0; i < columns; ++i) {
        names << QString::fromUtf8(sqlite3_column_name(stmt, i));
        const char *table = sqlite3_column_table_name(stmt, i);
        const char *origin = sqlite3_column_origin_name(stmt, i);
        qualified << ((table && origin) ? QString::fromUtf8(table) + u'.' + QString::fromUtf8(origin) : QString());
    }
    const QStringList original = names;
    for (int i = 0; i < columns; ++i) {
        if (qualified.at(i).isEmpty())
            continue;
        for (int j = 0; j < columns; ++j) {
            if (j != i && original.at(j).compare(original.at(i), Qt::CaseInsensitive) == 0)
                names[i] = qualified.at(i);
        }
    }
    m_fields = names;
    m_qualified = qualified;
    m_stale = true;
    m_open = true;
}

void Recordset::close()
{
    m_open = false;
    m_stale = true;
    m_fields.clear();
    m_qualified.clear();
    m_cells = {};
    m_textPool = {};
    m_rowCount = 0;
}

void Recordset::requery()
{
    // The rows come with the next read, so "requery, then filter, then read" fetches once.
    m_stale = true;
}

void Recordset::setFilter(const QString &condition, const QVariantList &values)
{
    check(statementWith(condition, m_sort));
    m_filter = condition;
    m_filterValues = condition.isEmpty() ? QVariantList{} : values;
    m_stale = true;
}

void Recordset::setSort(const QString &order)
{
    check(statementWith(m_filter, order));
    m_sort = order;
    m_stale = true;
}

QString Recordset::statement() const
{
    return statementWith(m_filter, m_sort);
}

QString Recordset::statementWith(const QString &filter, const QString &sort) const
{
    QString sql = m_select;
    if (!filter.isEmpty())
        sql += QStringLiteral(" WHERE ") + filter;
    if (!sort.isEmpty() && !m_order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + sort + QStringLiteral(", ") + m_order;
    else if (!sort.isEmpty() || !m_order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + (sort.isEmpty() ? m_order : sort);
    return sql;
}

void Recordset::check(const QString &statement) const
{
    const SqlStatement stmt(sqliteHandle(m_connection), statement, SqlStatement::PrepareOnly{});
}

void Recordset::ensureFetched() const
{
    if (m_stale && m_open)
        fetch();
}

void Recordset::fetch() const
{
    // The old rows go first: holding two copies of a large list would double the memory it needs.
    m_cells = {};
    m_textPool = {};
    m_rowCount = 0;
    m_stale = true;

    SqlStatement query(sqliteHandle(m_connection), statement(), m_filterValues);
    sqlite3_stmt *stmt = query.handle();
    // The cells are laid out by the columns the names were taken from; a table changed under the open
    // recordset (another tool, a schema change) must fail here, not be read askew.
    const int columns = sqlite3_column_count(stmt);
    if (columns != m_fields.size())
        throw Failure(3265, QStringLiteral("The catalogue changed under an open list: %1 columns where %2 were "
                                           "expected. Close and open the program again.")
                                .arg(columns)
                                .arg(m_fields.size()),
                      QStringLiteral("SQLite"));
    int rows = 0;
    while (query.next()) {
        if (rows == std::numeric_limits<int>::max())
            throw Failure(FailureNumber::Overflow, QStringLiteral("The list has too many rows to show."));
        for (int i = 0; i < columns; ++i) {
            Cell cell;
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                cell.type = Cell::Integer;
                cell.integer = sqlite3_column_int64(stmt, i);
                break;
            case SQLITE_FLOAT:
                cell.type = Cell::Real;
                cell.real = sqlite3_column_double(stmt, i);
                break;
            case SQLITE_NULL:
                cell.type = Cell::Null;
                cell.integer = 0;
                break;
            default: {
                const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                const int length = sqlite3_column_bytes(stmt, i);
                // Offsets and lengths are 32-bit to keep the cells small; a pool past that fails cleanly.
                if (m_textPool.size() + size_t(length) > std::numeric_limits<std::uint32_t>::max())
                    throw Failure(FailureNumber::Overflow, QStringLiteral("The list's texts are too large to show."));
                cell.type = Cell::Text;
                cell.text.offset = std::uint32_t(m_textPool.size());
                cell.text.length = std::uint32_t(length);
                m_textPool.append(bytes ? bytes : "", size_t(length));
                break;
            }
            }
            m_cells.push_back(cell);
        }
        ++rows;
    }
    m_textPool.shrink_to_fit();
    m_rowCount = rows;
    m_stale = false;
}

int Recordset::recordCount() const
{
    ensureFetched();
    return m_rowCount;
}

const QStringList &Recordset::fieldNames() const
{
    return m_fields;
}

int Recordset::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    int found = -1;
    if (name.contains(u'.')) {
        for (int i = 0; i < m_qualified.size(); ++i) {
            if (m_qualified.at(i).compare(name, Qt::CaseInsensitive) == 0)
                found = (found == -1) ? i : -2;
        }
        return found < 0 ? -1 : found;
    }
    const QString suffix = u'.' + name;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).endsWith(suffix, Qt::CaseInsensitive))
            found = (found == -1) ? i : -2;
    }
    return found < 0 ? -1 : found;
}

QVariant Recordset::value(int row, int field) const
{
    ensureFetched();
    return fetchedValue(row, field);
}

QVariant Recordset::fetchedValue(int row, int field) const noexcept
{
    if (m_stale || row < 0 || row >= m_rowCount || field < 0 || field >= m_fields.size())
        return {};
    const Cell &cell = m_cells[size_t(row) * size_t(m_fields.size()) + size_t(field)];
    switch (cell.type) {
    case Cell::Integer:
        return QVariant(qlonglong(cell.integer));
    case Cell::Real:
        return QVariant(cell.real);
    case Cell::Text:
        return QVariant(QString::fromUtf8(m_textPool.data() + cell.text.offset, qsizetype(cell.text.length)));
    case Cell::Null:
        break;
    }
    return {};
}

QVariant Recordset::value(int row, const QString &name) const
{
    const int field = fieldIndex(name);
    if (field < 0)
        throw Failure(3265, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                           "requested name or ordinal: %1")
                                .arg(name));
    ensureFetched();
    if (row < 0 || row >= m_rowCount)
        throw Failure(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    return value(row, field);
}

QString Recordset::text(int row, const QString &name) const
{
    return value(row, name).toString().trimmed();
}
