#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// The cells of one sheet as text, packed so a million rows take little more than their text: UTF-8 in one
// buffer, each stored cell a column and a string number; empty cells are not stored. Rows and columns count
// from 0. Readers add rows in order; a cell is read back by a binary search within its row.
class SheetCells
{
public:
    // Starts a row below the current one; rows skipped in between are empty. False for a row at or above the
    // current one (rows out of order mark a damaged file): its cells are to be left out.
    bool startRow(int row);
    // A cell of the current row, columns rising; an empty text stores nothing.
    void addCell(int column, const QString &text);
    void addCell(int column, QByteArrayView utf8);
    // Texts met many times (a workbook's shared strings) are stored once and named by the number this gives.
    int addString(QByteArrayView utf8);
    void addCellString(int column, int string);

    // Drops the empty rows at the end, once the last row is read.
    void trimEnd();

    int rowCount() const { return int(m_rowStart.size()); }
    int columnCount() const { return m_columns; }
    QString text(int row, int column) const;
    // One past the last column of the row holding a value; 0 for an empty row.
    int rowWidth(int row) const;
    // How much memory the cells take, for the caps and the benchmark.
    qint64 bytes() const;

    // More cells than this are refused: a sheet that claims them is damaged or hostile.
    static constexpr qint64 kMaxCells = qint64(16) * 1024 * 1024;
    static constexpr qint64 kMaxTextBytes = qint64(1024) * 1024 * 1024;

private:
    struct Cell
    {
        quint32 column;
        quint32 string;
    };
    QByteArray m_text;
    std::vector<quint32> m_stringEnd;
    std::vector<Cell> m_cells;
    std::vector<quint32> m_rowStart; // the first cell of each row
    int m_columns = 0;
};
