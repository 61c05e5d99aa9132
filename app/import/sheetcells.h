#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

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

    // Refuses the file unless count more cells, or bytes more of text, still fit. Inline: a large sheet asks
    // once per cell.
    void requireCells(qint64 count) const
    {
        if (count > kMaxCells - m_cells)
            refuse();
    }
    void requireText(qint64 bytes) const
    {
        if (bytes > kMaxTextBytes - m_text)
            refuse();
    }
    // Counts what was stored.
    void takeCells(qint64 count)
    {
        requireCells(count);
        m_cells += count;
    }
    void takeText(qint64 bytes)
    {
        requireText(bytes);
        m_text += bytes;
    }

    // What a sheet read again from its start no longer holds.
    void giveBack(qint64 cells, qint64 bytes)
    {
        m_cells -= cells;
        m_text -= bytes;
    }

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

// A growing array of plain values kept with realloc, so a large one grows in place where the system can (a
// large sheet never holds its old and new storage at once), and adding a value is a compare and a store.
template <typename T>
class PackedArray
{
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PackedArray() = default;
    ~PackedArray() { std::free(m_data); }
    PackedArray(const PackedArray &) = delete;
    PackedArray &operator=(const PackedArray &) = delete;

    qsizetype size() const { return m_size; }
    qsizetype capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    T *data() { return m_data; }
    const T *data() const { return m_data; }
    T *begin() { return m_data; }
    T *end() { return m_data + m_size; }
    const T *begin() const { return m_data; }
    const T *end() const { return m_data + m_size; }
    T &operator[](qsizetype i) { return m_data[i]; }
    const T &operator[](qsizetype i) const { return m_data[i]; }
    T &back() { return m_data[m_size - 1]; }
    const T &back() const { return m_data[m_size - 1]; }

    void push_back(const T &value)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        m_data[m_size++] = value;
    }
    void append(const T *values, qsizetype count)
    {
        if (count > m_capacity - m_size)
            grow(m_size + count);
        if (count > 0)
            std::memcpy(m_data + m_size, values, size_t(count) * sizeof(T));
        m_size += count;
    }
    void insert(T *place, const T &value)
    {
        const qsizetype at = place - m_data;
        if (m_size == m_capacity)
            grow(m_size + 1);
        std::memmove(m_data + at + 1, m_data + at, size_t(m_size - at) * sizeof(T));
        m_data[at] = value;
        ++m_size;
    }
    void resize(qsizetype count, const T &fill)
    {
        if (count > m_capacity)
            grow(count);
        std::fill(m_data + std::min(m_size, count), m_data + count, fill);
        m_size = count;
    }
    void pop_back() { --m_size; }
    void clear() { m_size = 0; }
    void reserve(qsizetype count)
    {
        if (count > m_capacity)
            reallocate(count);
    }
    void squeeze()
    {
        if (m_capacity > m_size)
            reallocate(m_size);
    }

private:
    void grow(qsizetype needed) { reallocate(std::max(needed, m_capacity + m_capacity / 2 + 16)); }
    void reallocate(qsizetype count)
    {
        if (count == 0) {
            std::free(m_data);
            m_data = nullptr;
            m_capacity = 0;
            return;
        }
        void *moved = std::realloc(m_data, size_t(count) * sizeof(T));
        if (!moved)
            throw std::bad_alloc();
        m_data = static_cast<T *>(moved);
        m_capacity = count;
    }

    T *m_data = nullptr;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
};

// The cells of one sheet as text, packed so a million rows take little more than their text: UTF-8 in one
// buffer, each stored cell a column and a string number; empty cells are not stored, nor rows until a cell is
// stored in them or below them. Rows and columns count from 0. Readers add rows in order; a cell is read back
// by a binary search within its row.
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
    void addCell(int column, QByteArrayView utf8)
    {
        // Inline for what a large sheet does a million times: a text after the last cell of a row already
        // stored, or the first cell of the row just after the last stored.
        const qsizetype stored = m_rowStart.size();
        const bool rowStored = stored == qsizetype(m_current) + 1;
        if (m_current >= 0 && m_current < kMaxRows && !utf8.isEmpty() && column >= 0
            && (rowStored ? m_cells.size() == qsizetype(m_rowStart.back()) || m_cells.back().column < quint32(column)
                          : stored == qsizetype(m_current))) {
            if (m_budget) {
                m_budget->takeText(utf8.size());
                m_budget->takeCells(1);
            }
            if (!rowStored)
                m_rowStart.push_back(quint32(m_cells.size()));
            m_text.append(utf8.data(), utf8.size());
            m_cells.push_back(Cell{quint32(column), quint32(m_stringEnd.size())});
            m_stringEnd.push_back(quint32(m_text.size()));
            m_columns = std::max(m_columns, column + 1);
        } else {
            addCellInPlace(column, utf8);
        }
    }
    // Texts met many times (a workbook's shared strings) are stored once and named by the number this gives.
    int addString(QByteArrayView utf8);
    void addCellString(int column, int string);

    // Room for what a reader knows the sheet will at most hold, taken at once, so a large sheet is not copied
    // each time its storage doubles; each bound is capped by the budget.
    void reserve(qint64 cells, qint64 rows, qint64 textBytes);

    // Empties the sheet, its room kept, to be read again from the start.
    void clear();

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
    void addCellInPlace(int column, QByteArrayView utf8);
    void placeCell(int column, quint32 string);

    PackedArray<char> m_text;
    PackedArray<quint32> m_stringEnd;
    PackedArray<Cell> m_cells;
    PackedArray<quint32> m_rowStart; // the first cell of each row
    int m_current = -1;        // the row started last
    int m_columns = 0;
    CellBudget *m_budget = nullptr;
};
