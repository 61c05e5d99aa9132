#pragma once

#include "listfields.h"
#include "listwriter.h"

#include <QStringList>
#include <memory>
#include <string>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// How many character cells a text needs in a spreadsheet column: its widest line, wide (East Asian)
// characters counting two.
int textCellWidth(QByteArrayView utf8);

// Which of the fields are written as numbers, in field order.
std::vector<bool> numberColumns(const std::vector<ListField> &fields);

// The spreadsheet list: a .xlsx workbook with one sheet, a bold heading row and one row per title, written
// row by row so memory does not grow with the list. Field values are strings, except in the number columns,
// where a whole number is a number so a sheet can sum it (a value that would not read back the same, "007"
// say, stays a string); the numbering is numbers. Each column is as wide as its longest text. Every library
// call is checked; a failure throws Failure.
class XlsxListWriter final : public ListWriter
{
public:
    XlsxListWriter(const QString &path, QStringList captions, bool numbering, std::vector<bool> numbers = {});
    ~XlsxListWriter() override;
    void begin() override;
    void row(qint64 index, const ListRow &row) override;
    void end() override;

private:
    struct FreeWorkbook
    {
        void operator()(lxw_workbook *workbook) const;
    };

    // Throws Failure naming the cell (0-based row and column, -1 for none) when error is not "no error".
    void check(int error, int row = -1, int column = -1) const;
    void writeText(int row, int column, QByteArrayView text, lxw_format *format);
    // Writes a whole number in its plain form as a number; false, writing nothing, for anything else.
    bool writeNumber(int row, int column, QByteArrayView text);

    QString m_path;
    QStringList m_captions;
    bool m_numbering;
    std::vector<bool> m_numbers;
    QByteArray m_folder;
    std::unique_ptr<lxw_workbook, FreeWorkbook> m_workbook;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_bold = nullptr;
    std::vector<int> m_widths;
    std::string m_cell; // the value being written, ended by a zero as the library needs
};
