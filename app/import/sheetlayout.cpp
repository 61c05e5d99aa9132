#include "sheetlayout.h"

#include "sheetreader.h"

#include <QDate>
#include <algorithm>

namespace {

// The rows looked at for the headings: a title, a note and group labels fit well within them.
constexpr int kHeadingSearchRows = 50;

bool isNumberOrDate(const QString &text)
{
    // A number or a date is short: a longer cell is text, known without converting all of it.
    constexpr qsizetype kLongestNumber = 64;
    if (text.size() > kLongestNumber)
        return false;
    bool number = false;
    text.toDouble(&number);
    if (number)
        return true;
    return text.size() >= 10 && QDate::fromString(text.left(10), Qt::ISODate).isValid();
}

struct RowCount
{
    int filled = 0;
    int text = 0;
};

RowCount countRow(const SheetReader &sheet, int row)
{
    RowCount count;
    for (int column = 1; column <= sheet.rowWidth(row); ++column) {
        const QString text = sheet.text(row, column).trimmed();
        if (text.isEmpty())
            continue;
        ++count.filled;
        if (!isNumberOrDate(text))
            ++count.text;
    }
    return count;
}

int findHeadingRow(const SheetReader &sheet)
{
    const int rows = std::min(sheet.rowCount(), kHeadingSearchRows);
    QList<RowCount> counts;
    int widest = 0;
    for (int row = 1; row <= rows; ++row) {
        counts << countRow(sheet, row);
        widest = std::max(widest, counts.last().filled);
    }
    // The headings fill more than half the width of the table, and most of them are words; a title or a label
    // over a group of columns fills less.
    for (int row = 1; row <= rows; ++row) {
        const RowCount &count = counts.at(row - 1);
        if (count.filled > 0 && count.filled * 2 > widest && count.text * 2 > count.filled)
            return row;
    }
    for (int row = 1; row <= rows; ++row) {
        if (counts.at(row - 1).filled > 0)
            return row;
    }
    return 0;
}

}

SheetLayout layoutWithHeadingRow(const SheetReader &sheet, int headingRow)
{
    SheetLayout layout;
    if (headingRow < 1 || headingRow > sheet.rowCount())
        return layout;
    layout.headingRow = headingRow;
    layout.firstRecord = headingRow + 1;
    layout.lastRecord = sheet.rowCount();
    for (int row = headingRow; row <= layout.lastRecord; ++row)
        layout.lastColumn = std::max(layout.lastColumn, sheet.rowWidth(row));

    // Column 1 only numbers the records when every one of them holds its own number.
    layout.numbered = layout.recordCount() > 0;
    for (int row = layout.firstRecord; layout.numbered && row <= layout.lastRecord; ++row)
        layout.numbered = sheet.text(row, 1).trimmed() == QString::number(row - headingRow);
    layout.firstColumn = layout.numbered ? 2 : 1;
    return layout;
}

SheetLayout detectLayout(const SheetReader &sheet)
{
    return layoutWithHeadingRow(sheet, findHeadingRow(sheet));
}
