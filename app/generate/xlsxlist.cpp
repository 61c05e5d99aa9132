/*
 * Writes the list as a one-sheet workbook through libxlsxwriter. begin() opens it in
 * constant-memory mode and writes the heading row, row() writes each title on the sheet row after
 * it, and end() sets the column widths and closes the workbook. As cells are written, the widest
 * text per column is kept in m_widths for end(). Every library error passes through check(), which
 * throws Failure naming the workbook and cell; over-long cells and too many rows throw Overflow.
 */
#include "xlsxlist.h"

#include "failure.h"

#include <QFile>
#include <charconv>
#include <QFileInfo>
#include <xlsxwriter.h>

namespace {

// A cell holds at most this many characters (UTF-16 units, as the spreadsheet counts them).
constexpr qsizetype kCellLimit = 32767;
// The widest a column may be made.
constexpr int kWidestColumn = 255;

// Counts UTF-16 units from UTF-8 bytes: each byte that is not a continuation (10xxxxxx) starts a
// character worth one unit, or two for a four-byte lead. For example, "é" (C3 A9) counts 1.
qsizetype utf16Length(QByteArrayView utf8)
{
    qsizetype units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1; // a four-byte sequence is a surrogate pair
    }
    return units;
}

}

std::vector<bool> numberColumns(const std::vector<ListField> &fields)
{
    std::vector<bool> numbers;
    numbers.reserve(fields.size());
    for (const ListField &field : fields)
        numbers.push_back(field.number);
    return numbers;
}

// A line break restarts the count and continuation bytes add nothing, so "ab\ncdef" gives 4.
int textCellWidth(QByteArrayView utf8)
{
    int widest = 0;
    int line = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\n' || byte == '\r') {
            line = 0;
            continue;
        }
        if ((byte & 0xC0) == 0x80)
            continue;
        // Sequences from U+1100 on (Hangul, kana, ideographs, full-width forms) take two cells.
        line += (byte >= 0xE1) ? 2 : 1;
        widest = std::max(widest, line);
    }
    return widest;
}

void XlsxListWriter::FreeWorkbook::operator()(lxw_workbook *workbook) const
{
    lxw_workbook_free(workbook);
}

XlsxListWriter::XlsxListWriter(const QString &path, QStringList captions, bool numbering, std::vector<bool> numbers)
    : m_path(path)
    , m_captions(std::move(captions))
    , m_numbering(numbering)
    , m_numbers(std::move(numbers))
    , m_folder(QFile::encodeName(QFileInfo(path).absolutePath()))
{
}

XlsxListWriter::~XlsxListWriter() = default;

// row and column arrive 0-based and are shown 1-based, so row 0, column 2 reads "at row 1, column
// 3". A row of -1 with a column names only the column, as end() does for widths.
void XlsxListWriter::check(int error, int row, int column) const
{
    if (error == LXW_NO_ERROR)
        return;
    QString place;
    if (row >= 0)
        place = QStringLiteral(" at row %1, column %2").arg(row + 1).arg(column + 1);
    else if (column >= 0)
        place = QStringLiteral(" at column %1").arg(column + 1);
    throw Failure(FailureNumber::FileIo,
                  QStringLiteral("Cannot write the workbook '%1'%2: %3")
                      .arg(m_path, place, QString::fromUtf8(lxw_strerror(lxw_error(error)))),
                  QStringLiteral("libxlsxwriter"));
}

void XlsxListWriter::begin()
{
    // The rows wait in a temporary file beside the list, where there is room for the list itself.
    lxw_workbook_options options{};
    // In constant-memory mode the library writes each row out as the next begins, so rows must
    // come in increasing order. m_folder is a member, so the folder bytes handed over here stay in
    // place for the writer's life.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = m_folder.data();
    m_workbook.reset(workbook_new_opt(QFile::encodeName(m_path).constData(), &options));
    if (!m_workbook)
        check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    m_sheet = workbook_add_worksheet(m_workbook.get(), nullptr);
    m_bold = workbook_add_format(m_workbook.get());
    if (!m_sheet || !m_bold)
        check(LXW_ERROR_MEMORY_MALLOC_FAILED);
    format_set_bold(m_bold);

    // With numbering, column 0 is the "No" column and the captions start at column 1; m_widths
    // covers both.
    const int first = m_numbering ? 1 : 0;
    m_widths.assign(size_t(first + m_captions.size()), 0);
    if (m_numbering)
        writeText(0, 0, "No", m_bold);
    for (int i = 0; i < m_captions.size(); ++i)
        writeText(0, first + i, m_captions.at(i).toUtf8(), m_bold);
}

void XlsxListWriter::writeText(int row, int column, QByteArrayView text, lxw_format *format)
{
    // A UTF-16 count never exceeds the UTF-8 byte count, so text of at most 32767 bytes skips the
    // scan.
    if (text.size() > kCellLimit && utf16Length(text) > kCellLimit)
        throw Failure(FailureNumber::Overflow, QStringLiteral("Row %1, column %2 holds %3 characters; a cell holds "
                                                              "at most %4.")
                                                   .arg(row + 1)
                                                   .arg(column + 1)
                                                   .arg(utf16Length(text))
                                                   .arg(kCellLimit));
    // Copied into a std::string for its terminating zero, which the view need not have.
    m_cell.assign(text.data(), size_t(text.size()));
    check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), m_cell.c_str(), format), row, column);
    int &width = m_widths[size_t(column)];
    width = std::max(width, textCellWidth(text));
}

bool XlsxListWriter::writeNumber(int row, int column, QByteArrayView text)
{
    // Up to 15 digits, which a double holds exactly, and only the form a number is written in.
    if (text.isEmpty() || text.size() > 16)
        return false;
    qint64 value = 0;
    const char *end = text.data() + text.size();
    const auto parsed = std::from_chars(text.data(), end, value);
    if (parsed.ec != std::errc() || parsed.ptr != end || value > 999'999'999'999'999LL || value < -999'999'999'999'999LL)
        return false;
    char plain[24];
    const auto written = std::to_chars(plain, plain + sizeof plain, value);
    // Only the canonical form passes. "007" parses to 7 but prints as "7", and "-0" prints as "0",
    // so both stay text; a leading "+" already fails from_chars.
    if (QByteArrayView(plain, written.ptr - plain) != text)
        return false;
    check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), double(value), nullptr), row, column);
    int &width = m_widths[size_t(column)];
    width = std::max(width, int(text.size()));
    return true;
}

void XlsxListWriter::row(qint64 index, const ListRow &row)
{
    // Sheet row 0 is the heading, so the title at index goes on row index + 1, which must stay
    // below LXW_ROW_MAX.
    if (index + 1 >= qint64(LXW_ROW_MAX))
        throw Failure(FailureNumber::Overflow,
                      QStringLiteral("The list holds more titles than a sheet has rows (%1).").arg(LXW_ROW_MAX - 1));
    const int sheetRow = int(index + 1);
    const int first = m_numbering ? 1 : 0;
    if (m_numbering) {
        check(worksheet_write_number(m_sheet, lxw_row_t(sheetRow), 0, double(index + 1), nullptr), sheetRow, 0);
        m_widths[0] = std::max(m_widths[0], int(QByteArray::number(index + 1).size()));
    }
    // Values past the captions have no column and are skipped.
    for (size_t i = 0; i < row.values.size() && i < size_t(m_captions.size()); ++i) {
        const QByteArrayView value = row.values[i];
        // Checked here as well so the Failure names the field and title; writeText's own check
        // names only the cell.
        if (value.size() > kCellLimit && utf16Length(value) > kCellLimit)
            throw Failure(FailureNumber::Overflow,
                          QStringLiteral("The %1 of the title \"%2\" holds %3 characters; a spreadsheet cell holds "
                                         "at most %4.")
                              .arg(m_captions.at(qsizetype(i)), QString::fromUtf8(row.title))
                              .arg(utf16Length(value))
                              .arg(kCellLimit));
        // A number column falls back to text when writeNumber turns the value down.
        if (i < m_numbers.size() && m_numbers[i] && writeNumber(sheetRow, first + int(i), value))
            continue;
        writeText(sheetRow, first + int(i), value, nullptr);
    }
}

void XlsxListWriter::end()
{
    for (size_t column = 0; column < m_widths.size(); ++column) {
        // A little room beside the text, as a fitted column has.
        const double width = std::min(kWidestColumn, m_widths[column] + 2);
        check(worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), width, nullptr), -1, int(column));
    }
    // Closing writes the file and frees the workbook, whatever it returns.
    const lxw_error closed = workbook_close(m_workbook.release());
    check(closed);
}
