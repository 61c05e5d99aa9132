#pragma once

#include <QString>

class SheetReader;

// Where a sheet keeps its headings and records. The headings are in the first row whose cells are mostly
// text (a title or group label above them is skipped); the records run from the row below to the last row
// holding any value. Column 1 is a numbering column, never imported, only when its records hold 1, 2, 3...
// as the program's own lists do; otherwise it is imported like any other. Rows and columns count from 1.
struct SheetLayout
{
    int headingRow = 0;     // 0 when the sheet holds nothing
    bool numbered = false;  // column 1 holds the numbers 1, 2, 3...
    int firstColumn = 1;    // the first importable column: 2 when numbered
    int lastColumn = 0;     // the last column with a heading or a value
    int firstRecord = 0;    // headingRow + 1
    int lastRecord = 0;     // the last row holding any value

    int columnCount() const { return lastColumn >= firstColumn ? lastColumn - firstColumn + 1 : 0; }
    int recordCount() const { return lastRecord >= firstRecord && firstRecord > 0 ? lastRecord - firstRecord + 1 : 0; }
    bool operator==(const SheetLayout &) const = default;
};

// The layout the sheet shows.
SheetLayout detectLayout(const SheetReader &sheet);
// The layout with the headings in the given row, as the user moved them; the numbering and the extent are
// judged again below it. A row outside the sheet gives an empty layout.
SheetLayout layoutWithHeadingRow(const SheetReader &sheet, int headingRow);
