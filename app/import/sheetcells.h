#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What one workbook may hold in all, counted across its sheets as they are read: enough for the largest real
// lists, so that no file, however it is built, takes more memory than such a list. Repeated rows, cells and
// spaces are counted before they are expanded. Past the budget the read is refused in the user's words.
class CellBudget
{
public:
    // As 1 000 000 rows of 20 columns.
    static constexpr qint64 kMaxCells = 20'000'000;
    static constexpr qint64 kMaxTextBytes = qint64(128) * 1024 * 1024;

    explicit CellBudget(const QString &path) : m_path(path) {}

    // Refuses the file unless count more cells, or bytes more of text, still fit.
    void requireCells(qint64 count) const;
    void requireText(qint64 bytes) const;
    // Counts what was stored.
    void takeCells(qint64 count);
    void takeText(qint64 bytes);

    qint64 cells() const { return m_cells; }
    qint64 textBytes() const { return m_text; }

    [[noreturn]] void refuse() const;
    // A value past the last row any sheet holds.
    [[noreturn]] void refuseRow() const;

private:
    QString m_path;
    qint64 m_cells = 0;
    qint64 m_text = 0;
};

// The cells of one sheet as text, packed so a million rows take little more than their text: UTF-8 in one
// buffer, each stored cell a column and a string number; empty cells are not stored, nor rows until a cell is
// stored in them or below them. Rows and columns count from 0. Readers add rows in order; a cell is read back
// by a binary search within its row. Lists rather than vectors: they grow in place, so a large sheet never
// holds its old and new storage at once.
class SheetCells
{
public:
    // The cells are counted against the budget of the workbook read, which outlives the reading (a sheet made
    // without one is not counted).
    explicit SheetCells(CellBudget *budget = nullptr) : m_budget(budget) {}

    // Starts a row below the current one; rows skipped in between are empty. False for a row at or above the
    // current one (rows out of order mark a damaged file): its cells are to be left out.
    bool startRow(int row);
    // A cell of the current row, columns rising; an empty text stores nothing.
    void addCell(int column, const QString &text);
    void addCell(int column, QByteArrayView utf8);
    // Texts met many times (a workbook's shared strings) are stored once and named by the number this gives.
    int addString(QByteArrayView utf8);
    void addCellString(int column, int string);

    // Room for what a reader knows the sheet will at most hold, taken at once, so a large sheet is not copied
    // each time its storage doubles; each bound is capped by the budget.
    void reserve(qint64 cells, qint64 rows, qint64 textBytes);

    // Drops the empty rows at the end, once the last row is read, and the budget with the reading.
    void trimEnd();

    int rowCount() const { return int(m_rowStart.size()); }
    int columnCount() const { return m_columns; }
    QString text(int row, int column) const;
    // One past the last column of the row holding a value; 0 for an empty row.
    int rowWidth(int row) const;
    // How much memory the cells take, for the caps and the benchmark.
    qint64 bytes() const;

    // The extent of the largest sheet the spreadsheet programs make; the packed formats hold no cell beyond it.
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    // The longest text of one cell: far past the 32 767 characters the spreadsheet programs allow, and a bound
    // on what a repeated or nested text may expand to before the budget sees it.
    static constexpr qsizetype kMaxCellChars = 16 * 1024 * 1024;

private:
    struct Cell
    {
        quint32 column;
        quint32 string;
    };
    QByteArray m_text;
    QList<quint32> m_stringEnd;
    QList<Cell> m_cells;
    QList<quint32> m_rowStart; // the first cell of each row
    int m_current = -1;        // the row started last
    int m_columns = 0;
    CellBudget *m_budget = nullptr;
};
