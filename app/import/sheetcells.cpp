#include "sheetcells.h"

#include "failure.h"
#include "workbook.h"

#include <algorithm>

namespace {

[[noreturn]] void tooLarge()
{
    throw Failure(kBadFileFormat, QStringLiteral("The sheet holds more cells than a list of titles can: it is damaged, "
                                                "or not a list the program imports."));
}

}

bool SheetCells::startRow(int row)
{
    if (row < rowCount())
        return false;
    m_rowStart.resize(size_t(row) + 1, quint32(m_cells.size()));
    return true;
}

void SheetCells::trimEnd()
{
    while (!m_rowStart.empty() && m_rowStart.back() == m_cells.size())
        m_rowStart.pop_back();
}

int SheetCells::addString(QByteArrayView utf8)
{
    if (m_text.size() + utf8.size() > kMaxTextBytes)
        tooLarge();
    m_text.append(utf8.data(), utf8.size());
    m_stringEnd.push_back(quint32(m_text.size()));
    return int(m_stringEnd.size() - 1);
}

void SheetCells::addCellString(int column, int string)
{
    if (string < 0 || size_t(string) >= m_stringEnd.size())
        return;
    const quint32 start = string == 0 ? 0 : m_stringEnd[size_t(string) - 1];
    if (m_stringEnd[size_t(string)] == start)
        return; // an empty text is no cell
    if (qint64(m_cells.size()) >= kMaxCells)
        tooLarge();
    if (m_rowStart.empty())
        startRow(0);
    // Cells of a row arrive with their columns rising; one that does not replaces or joins in place.
    const size_t rowBegin = m_rowStart.back();
    if (m_cells.size() > rowBegin && m_cells.back().column >= quint32(column)) {
        const auto end = m_cells.end();
        auto place = std::lower_bound(m_cells.begin() + qsizetype(rowBegin), end, quint32(column),
                                      [](const Cell &cell, quint32 value) { return cell.column < value; });
        if (place != end && place->column == quint32(column))
            place->string = quint32(string);
        else
            m_cells.insert(place, Cell{quint32(column), quint32(string)});
    } else {
        m_cells.push_back(Cell{quint32(column), quint32(string)});
    }
    m_columns = std::max(m_columns, column + 1);
}

void SheetCells::addCell(int column, QByteArrayView utf8)
{
    if (utf8.isEmpty())
        return;
    addCellString(column, addString(utf8));
}

void SheetCells::addCell(int column, const QString &text)
{
    if (!text.isEmpty())
        addCell(column, QByteArrayView(text.toUtf8()));
}

QString SheetCells::text(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= m_columns)
        return QString();
    const auto begin = m_cells.begin() + qsizetype(m_rowStart[size_t(row)]);
    const auto end = size_t(row) + 1 < m_rowStart.size() ? m_cells.begin() + qsizetype(m_rowStart[size_t(row) + 1])
                                                         : m_cells.end();
    const auto found = std::lower_bound(begin, end, quint32(column),
                                        [](const Cell &cell, quint32 value) { return cell.column < value; });
    if (found == end || found->column != quint32(column))
        return QString();
    const quint32 start = found->string == 0 ? 0 : m_stringEnd[found->string - 1];
    return QString::fromUtf8(m_text.constData() + start, qsizetype(m_stringEnd[found->string] - start));
}

int SheetCells::rowWidth(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    const size_t end = size_t(row) + 1 < m_rowStart.size() ? m_rowStart[size_t(row) + 1] : m_cells.size();
    return end > m_rowStart[size_t(row)] ? int(m_cells[end - 1].column) + 1 : 0;
}

qint64 SheetCells::bytes() const
{
    return m_text.capacity() + qint64(m_stringEnd.capacity() * sizeof(quint32))
        + qint64(m_cells.capacity() * sizeof(Cell)) + qint64(m_rowStart.capacity() * sizeof(quint32));
}
