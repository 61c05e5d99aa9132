#pragma once

#include "sheetlayout.h"

class ImportFieldTable;
class SheetReader;

// Lists kept by hand often have no heading row: their first row is a title like the rest, and taking it as
// headings would lose it.

// The layout of a sheet whose records start in row 1 ("Headings in row: none"); column 1 numbers the records
// only when it holds 1, 2, 3... from row 1.
SheetLayout layoutWithoutHeadings(const SheetReader &sheet);

// Whether row 1 of a layout that takes it as headings reads as a record instead: none of its cells names a
// field, and in each column whose cells below are all numbers row 1 holds a number too (one such column at
// least). A column of text cannot tell a heading from a title, so a sheet without numbers keeps its headings.
bool firstRowLooksLikeRecords(const SheetReader &sheet, const SheetLayout &layout, const ImportFieldTable &fields);
