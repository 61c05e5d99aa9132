/*
 * Holds the out-of-line parts of CellBudget and SheetCells: the messages that refuse a file, the
 * slow path for a cell that arrives out of column order, reading cells back, trimming and
 * clearing, and the large-page hint given when room is reserved up front.
 */
#include "sheetcells.h"

#include "failure.h"
#include "workbook.h"

#include <QDir>
#include <algorithm>
#include <cstdint>
#if defined(Q_OS_LINUX)
#include <sys/mman.h>
#endif

namespace {

// Storage reserved for a large sheet is filled front to back; faulted in a large page at a time rather than
// 4 kB at a time, a million rows' cells cost a few hundred page faults instead of tens of thousands. Only a hint:
// where the system declines it, nothing changes.
void adviseLargePages([[maybe_unused]] const void *data, [[maybe_unused]] qint64 bytes)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLargePage = 2 * 1024 * 1024;
    // The start is rounded up and the end rounded down to 2 MB boundaries, so only whole large
    // pages inside the block are advised; 5 MB from address 0x1000 gives the one page from
    // 0x200000 to 0x400000.
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(bytes)) & ~(kLargePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

template <typename T>
void reserveLarge(PackedArray<T> &list, qint64 count)
{
    list.reserve(qsizetype(count));
    // Advises over the whole capacity, not just the requested count.
    adviseLargePages(list.data(), qint64(list.capacity()) * qint64(sizeof(T)));
}

}

void CellBudget::refuse() const
{
    // The cell limit is written out as text; the text limit is given in MB from kMaxTextBytes.
    throw Failure(kBadFileFormat,
                  QStringLiteral("The file '%1' holds more than a list of titles can: the program imports at most "
                                 "%2 cells (as 1 000 000 rows of 20 columns) and %3 MB of text from one file. It is "
                                 "damaged, or not a list the program imports.")
                      .arg(QDir::toNativeSeparators(m_path), QStringLiteral("20 000 000"))
                      .arg(kMaxTextBytes / (1024 * 1024)));
}

void CellBudget::refuseRow() const
{
    throw Failure(kBadFileFormat,
                  QStringLiteral("The file '%1' holds values past row %2, more rows than any sheet holds: it is "
                                 "damaged, or not a list the program imports.")
                      .arg(QDir::toNativeSeparators(m_path))
                      .arg(SheetCells::kMaxRows));
}

bool SheetCells::startRow(int row)
{
    // Rows only move down; the same row twice also returns false.
    if (row <= m_current)
        return false;
    m_current = row;
    return true;
}

void SheetCells::trimEnd()
{
    // Row entries that start at the end of the cell array hold no cell and are dropped.
    while (!m_rowStart.empty() && m_rowStart.back() == quint32(m_cells.size()))
        m_rowStart.pop_back();
    // Room reserved from a bound and never filled is given back (in place: nothing is copied).
    m_rowStart.squeeze();
    m_cells.squeeze();
    m_stringEnd.squeeze();
    m_text.squeeze();
    // The budget is released here, so a later clear gives nothing back to it.
    m_budget = nullptr;
}

void SheetCells::clear()
{
    // Gives back the sizes, shared strings included, since every stored byte and cell was taken
    // from the budget.
    if (m_budget)
        m_budget->giveBack(m_cells.size(), m_text.size());
    m_text.clear();
    m_stringEnd.clear();
    m_cells.clear();
    m_rowStart.clear();
    m_current = -1;
    m_columns = 0;
}

void SheetCells::reserve(qint64 cells, qint64 rows, qint64 textBytes)
{
    // Each bound is capped, so a header that claims too much reserves no more than the budget
    // allows.
    cells = std::min(cells, CellBudget::kMaxCells);
    reserveLarge(m_cells, cells);
    reserveLarge(m_stringEnd, cells);
    reserveLarge(m_rowStart, std::min(rows, qint64(kMaxRows)));
    reserveLarge(m_text, std::min(textBytes, CellBudget::kMaxTextBytes));
}

int SheetCells::addString(QByteArrayView utf8)
{
    if (m_budget)
        m_budget->takeText(utf8.size());
    m_text.append(utf8.data(), utf8.size());
    // A string's number is its index here; its text runs from the previous entry's end (0 for
    // string 0) to this one.
    m_stringEnd.push_back(quint32(m_text.size()));
    return int(m_stringEnd.size() - 1);
}

void SheetCells::addCellString(int column, int string)
{
    if (string < 0 || string >= m_stringEnd.size() || column < 0)
        return;
    const quint32 start = string == 0 ? 0 : m_stringEnd[string - 1];
    // A stored string of zero length makes no cell.
    if (m_stringEnd[string] == start)
        return; // an empty text is no cell
    placeCell(column, quint32(string));
}

void SheetCells::addCellInPlace(int column, QByteArrayView utf8)
{
    if (utf8.isEmpty() || column < 0)
        return;
    placeCell(column, quint32(addString(utf8)));
}

void SheetCells::placeCell(int column, quint32 string)
{
    // A cell added before any startRow goes to row 0.
    if (m_current < 0)
        m_current = 0;
    // Past the last row, a budgeted sheet refuses the file with an exception; an unbudgeted one
    // drops the cell.
    if (m_current >= kMaxRows) {
        if (m_budget)
            m_budget->refuseRow();
        return;
    }
    // Rows are stored only once a cell reaches them, so blank lines by the million cost nothing.
    if (m_rowStart.size() <= m_current)
        m_rowStart.resize(qsizetype(m_current) + 1, quint32(m_cells.size()));
    // Cells of a row arrive with their columns rising; one that does not replaces or joins in place.
    const qsizetype rowBegin = m_rowStart.back();
    // The slow path: a column at or below the row's last stored column is found by binary search
    // among the row's cells.
    if (m_cells.size() > rowBegin && m_cells.back().column >= quint32(column)) {
        const auto end = m_cells.end();
        auto place = std::lower_bound(m_cells.begin() + rowBegin, end, quint32(column),
                                      [](const Cell &cell, quint32 value) { return cell.column < value; });
        if (place != end && place->column == quint32(column)) {
            // Same column: the new string replaces the old one, and no cell is counted; the old
            // text stays in the buffer.
            place->string = string;
            return;
        }
        if (m_budget)
            m_budget->takeCells(1);
        // A new column between others shifts the rest of the array one place.
        m_cells.insert(place, Cell{quint32(column), string});
    } else {
        if (m_budget)
            m_budget->takeCells(1);
        m_cells.push_back(Cell{quint32(column), string});
    }
    m_columns = std::max(m_columns, column + 1);
}

void SheetCells::addCell(int column, const QString &text)
{
    // The UTF-8 copy lives until the call returns, long enough for its bytes to be appended.
    if (!text.isEmpty())
        addCell(column, QByteArrayView(text.toUtf8()));
}

QString SheetCells::text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return QString();
    const auto begin = m_cells.begin() + m_rowStart[row];
    // A row's cells run from its start to the next row's start, or to the end of the array for the
    // last row.
    const auto end = row + 1 < m_rowStart.size() ? m_cells.begin() + m_rowStart[row + 1] : m_cells.end();
    const auto found = std::lower_bound(begin, end, quint32(column),
                                        [](const Cell &cell, quint32 value) { return cell.column < value; });
    if (found == end || found->column != quint32(column))
        return QString();
    const quint32 start = found->string == 0 ? 0 : m_stringEnd[found->string - 1];
    return QString::fromUtf8(m_text.data() + start, qsizetype(m_stringEnd[found->string] - start));
}

int SheetCells::rowWidth(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    const qsizetype end = row + 1 < m_rowStart.size() ? m_rowStart[row + 1] : m_cells.size();
    // Cells in a row are sorted by column, so the last one gives the width.
    return end > m_rowStart[row] ? int(m_cells[end - 1].column) + 1 : 0;
}

qint64 SheetCells::bytes() const
{
    // Capacity rather than size is counted, so room reserved and not yet filled shows in the
    // total.
    return m_text.capacity() + qint64(m_stringEnd.capacity() * sizeof(quint32))
        + qint64(m_cells.capacity() * sizeof(Cell)) + qint64(m_rowStart.capacity() * sizeof(quint32));
}
