#include "recordset.h"

#include "failure.h"
#include "sqlstatement.h"

#include <bit>
#include <cstring>
#include <limits>
#include <sqlite3.h>
#include <sys/mman.h>
#include <utility>

namespace {

// Cells and texts are each kept in pieces: a small first one, then huge pages. Places count bytes from the start of
// the first piece.
constexpr size_t kFirstPieceBytes = size_t(256) << 10;
constexpr size_t kPieceBytes = size_t(2) << 20;
constexpr size_t kPageBytes = 4096;

constexpr size_t pieceOf(std::uint64_t place)
{
    return place < kFirstPieceBytes ? 0 : 1 + size_t((place - kFirstPieceBytes) / kPieceBytes);
}

constexpr std::uint64_t pieceStart(size_t piece)
{
    return piece == 0 ? 0 : kFirstPieceBytes + std::uint64_t(piece - 1) * kPieceBytes;
}

constexpr size_t pieceBytes(size_t piece)
{
    return piece == 0 ? kFirstPieceBytes : kPieceBytes;
}

constexpr size_t roundUp(size_t bytes, size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}
constexpr int kKindBits = 3;
constexpr std::uint64_t kKindMask = (1u << kKindBits) - 1;
// A text's place takes 32 bits, its length the 29 above them.
constexpr std::uint64_t kMaxTextEnd = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t kMaxTextLength = (std::uint64_t(1) << 29) - 1;
constexpr qint64 kMaxInline = (qint64(1) << 60) - 1;
constexpr qint64 kMinInline = -(qint64(1) << 60);

Failure tooLarge()
{
    return Failure(FailureNumber::Overflow, QStringLiteral("The list's texts are too large to show."));
}

}

void Recordset::Unmap::operator()(void *memory) const noexcept
{
    if (memory)
        munmap(memory, bytes);
}

template<class T>
void Recordset::Pieces<T>::next(size_t atLeast)
{
    if (used < pieces.size() && pieces[used] && pieces[used].get_deleter().bytes >= atLeast) {
        ++used;
        return;
    }
    // A list's first piece is small and faulted in a page at a time as it is written, so the many small lists
    // stay small. A list that outgrows it is large, and its next pieces are asked for as huge pages, mapped at
    // their boundary: a fault for every 4 KB costs more than reading the rows into them (on a virtual machine, a
    // quarter of the main list's load). The advice is a hint; without it the pages are small.
    const bool huge = used > 0;
    const size_t bytes = roundUp(atLeast, huge ? kPieceBytes : kPageBytes);
    const size_t slack = huge ? kPieceBytes : 0;
    void *mapped = mmap(nullptr, bytes + slack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw Failure(FailureNumber::Overflow, QStringLiteral("There is not enough memory to show the list."));
    auto *start = static_cast<char *>(mapped);
    char *piece = start;
    if (huge) {
        piece = reinterpret_cast<char *>(roundUp(reinterpret_cast<std::uintptr_t>(start), kPieceBytes));
        if (piece != start)
            munmap(start, size_t(piece - start));
        if (const size_t tail = slack - size_t(piece - start))
            munmap(piece + bytes, tail);
        madvise(piece, bytes, MADV_HUGEPAGE);
    }
    std::unique_ptr<T[], Unmap> owned(reinterpret_cast<T *>(piece), Unmap{bytes});
    if (used < pieces.size())
        pieces[used] = std::move(owned);
    else
        pieces.push_back(std::move(owned));
    ++used;
}

template<class T>
void Recordset::Pieces<T>::skip()
{
    if (used < pieces.size())
        pieces[used].reset();
    else
        pieces.emplace_back(nullptr, Unmap{});
    ++used;
}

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
    m_fields = {};
    m_qualified = {};
    clearRows(true);
}

void Recordset::clearRows(bool freeMemory) const
{
    if (freeMemory) {
        m_cells.clear();
        m_text.clear();
    } else {
        m_cells.rewind();
        m_text.rewind();
    }
    m_cellCount = 0;
    m_textEnd = 0;
    m_wide = {};
    m_rowCount = 0;
}

void Recordset::appendCell(Cell cell) const
{
    const std::uint64_t place = std::uint64_t(m_cellCount) * sizeof(Cell);
    const size_t piece = pieceOf(place);
    if (piece == m_cells.used)
        m_cells.next(pieceBytes(piece));
    m_cells.pieces[piece][(place - pieceStart(piece)) / sizeof(Cell)] = cell;
    ++m_cellCount;
}

Recordset::Cell Recordset::cellAt(size_t index) const
{
    const std::uint64_t place = std::uint64_t(index) * sizeof(Cell);
    const size_t piece = pieceOf(place);
    return m_cells.pieces[piece][(place - pieceStart(piece)) / sizeof(Cell)];
}

Recordset::Cell Recordset::textCell(const char *bytes, size_t length) const
{
    if (length == 0)
        return TextCell;
    if (length > kMaxTextLength)
        throw tooLarge();
    // A text never straddles two pieces: one that does not fit in what is left starts the next piece, and
    // one longer than a piece gets a piece of its own size, its place spanning as many piece numbers.
    std::uint64_t place = m_textEnd;
    size_t piece = pieceOf(place);
    std::uint64_t offset = place - pieceStart(piece);
    if (offset != 0 && offset + length > pieceBytes(piece)) {
        ++piece;
        place = pieceStart(piece);
        offset = 0;
    }
    const std::uint64_t end = place + length;
    if (end > kMaxTextEnd + 1)
        throw tooLarge();
    if (offset == 0) {
        m_text.next(std::max(size_t(length), pieceBytes(piece)));
        const size_t last = pieceOf(end - 1);
        for (size_t spanned = piece + 1; spanned <= last; ++spanned)
            m_text.skip();
        m_textEnd = last > piece ? pieceStart(last + 1) : end;
    } else {
        m_textEnd = end;
    }
    std::memcpy(m_text.pieces[piece].get() + offset, bytes, length);
    return TextCell | (place << kKindBits) | (std::uint64_t(length) << (kKindBits + 32));
}

QString Recordset::textOf(Cell cell) const
{
    const std::uint64_t place = (cell >> kKindBits) & 0xFFFFFFFFu;
    const auto length = qsizetype(cell >> (kKindBits + 32));
    if (length == 0)
        return QStringLiteral("");
    const size_t piece = pieceOf(place);
    return QString::fromUtf8(m_text.pieces[piece].get() + (place - pieceStart(piece)), length);
}

void Recordset::takeRows(Recordset &from)
{
    if (!m_open || !from.m_open || from.m_stale || from.m_fields != m_fields)
        throw Failure(3265, QStringLiteral("The catalogue changed under an open list: its fields are not the list's. "
                                           "Close and open the program again."),
                      QStringLiteral("SQLite"));
    m_filter = from.m_filter;
    m_filterValues = from.m_filterValues;
    m_sort = from.m_sort;
    std::swap(m_cells, from.m_cells);
    std::swap(m_cellCount, from.m_cellCount);
    std::swap(m_text, from.m_text);
    std::swap(m_textEnd, from.m_textEnd);
    std::swap(m_wide, from.m_wide);
    std::swap(m_rowCount, from.m_rowCount);
    m_stale = false;
    from.close();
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
    // The new rows are written over the old, in the same memory: holding two copies of a large list would double
    // the memory it needs, and memory the list already has costs nothing to fill again.
    clearRows(false);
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
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER: {
                const qint64 number = sqlite3_column_int64(stmt, i);
                if (number >= kMinInline && number <= kMaxInline) {
                    appendCell(IntegerCell | (Cell(number) << kKindBits));
                } else {
                    m_wide.push_back(number);
                    appendCell(WideIntegerCell | (Cell(m_wide.size() - 1) << kKindBits));
                }
                break;
            }
            case SQLITE_FLOAT:
                m_wide.push_back(std::bit_cast<qint64>(sqlite3_column_double(stmt, i)));
                appendCell(RealCell | (Cell(m_wide.size() - 1) << kKindBits));
                break;
            case SQLITE_NULL:
                appendCell(NullCell);
                break;
            default: {
                const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(stmt, i));
                appendCell(textCell(bytes, bytes ? size_t(sqlite3_column_bytes(stmt, i)) : 0));
                break;
            }
            }
        }
        ++rows;
    }
    m_rowCount = rows;
    m_cells.trim();
    m_text.trim();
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
    const Cell cell = cellAt(size_t(row) * size_t(m_fields.size()) + size_t(field));
    switch (CellKind(cell & kKindMask)) {
    case IntegerCell:
        return QVariant(qlonglong(qint64(cell) >> kKindBits));
    case WideIntegerCell:
        return QVariant(qlonglong(m_wide[size_t(cell >> kKindBits)]));
    case RealCell:
        return QVariant(std::bit_cast<double>(m_wide[size_t(cell >> kKindBits)]));
    case TextCell:
        return QVariant(textOf(cell));
    case NullCell:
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
