/*
 * Decides how a sheet reads when its first row may not be headings. layoutWithoutHeadings reworks
 * the layout that takes row 1 as headings, so that records start at row 1.
 * firstRowLooksLikeRecords tests whether row 1 reads as a record by comparing it with a sample of
 * the rows below it.
 */
#include "noheadings.h"

#include "importfields.h"
#include "sheetreader.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

// How much of the sheet is looked at: enough rows and columns to judge, however large the sheet.
constexpr int kRowsLookedAt = 50;
constexpr int kColumnsLookedAt = 256;
// A number as a cell holds one is short; a longer cell is text, found without converting all of it.
constexpr qsizetype kLongestNumber = 32;

bool isNumber(const QString &cell)
{
    // The length test comes before any conversion. The C locale means "1.5" passes and "1,5"
    // fails, and infinities and NaN are rejected.
    if (cell.size() > kLongestNumber)
        return false;
    bool ok = false;
    const double value = QLocale::c().toDouble(cell.trimmed(), &ok);
    return ok && std::isfinite(value);
}

}

SheetLayout layoutWithoutHeadings(const SheetReader &sheet)
{
    SheetLayout layout = layoutWithHeadingRow(sheet, 1);
    if (layout.headingRow == 0)
        return layout;
    layout.headingRow = 0;
    layout.firstRecord = 1;
    layout.numbered = layout.recordCount() > 0;
    // After trimming, column 1 must read exactly 1, 2, 3 and so on down to the last record: "01"
    // in row 1 ends numbering, and a layout with no records is never numbered.
    for (int row = 1; layout.numbered && row <= layout.lastRecord; ++row)
        layout.numbered = sheet.text(row, 1).trimmed() == QString::number(row);
    layout.firstColumn = layout.numbered ? 2 : 1;
    return layout;
}

bool firstRowLooksLikeRecords(const SheetReader &sheet, const SheetLayout &layout, const ImportFieldTable &fields)
{
    if (layout.headingRow != 1 || layout.recordCount() == 0)
        return false;
    const int lastColumn = std::min(layout.lastColumn, kColumnsLookedAt);
    const int lastRow = std::min(layout.lastRecord, 1 + kRowsLookedAt);
    bool numbersAgree = false;
    for (int column = 1; column <= lastColumn; ++column) {
        const QString first = sheet.text(1, column);
        // Blank first cells tell nothing. The size test comes first, so a long cell is never
        // trimmed and never counts as blank.
        if (first.size() <= kLongestNumber && first.trimmed().isEmpty())
            continue;
        if (first.size() <= 255 && fields.proposedCaption(first) != noneCaption())
            return false;
        int numbers = 0;
        bool allNumbers = true;
        for (int row = 2; allNumbers && row <= lastRow; ++row) {
            const QString cell = sheet.text(row, column);
            if (cell.size() <= kLongestNumber && cell.trimmed().isEmpty())
                continue;
            allNumbers = isNumber(cell);
            numbers += allNumbers ? 1 : 0;
        }
        // Only columns whose sampled cells are all numbers, with at least one present, decide the
        // outcome. A column with 1979 in row 1 above years points to a record, while years under a
        // text cell point to headings.
        if (!allNumbers || numbers == 0)
            continue;
        if (!isNumber(first))
            return false;
        numbersAgree = true;
    }
    return numbersAgree;
}
