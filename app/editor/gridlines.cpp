/*
 * Keeps the editor grids' line numbers in column 0 in step after removals; it also tests a range
 * of cells for emptiness.
 */
#include "gridlines.h"

#include "pavlane.h"

void renumberLines(Pavlane &grid)
{
    for (int index = 1; index <= grid.lineCount(); ++index)
        grid.setCellText(index, 0, QString::number(index));
}

void removeSelectedLine(Pavlane &grid)
{
    grid.removeLine(grid.selectedIndex());
    renumberLines(grid);
    if (grid.lineCount() > 0)
        grid.selectLine(grid.selectedIndex());
}

bool lineIsEmpty(const Pavlane &grid, int index, int firstColumn, int lastColumn)
{
    // If firstColumn is greater than lastColumn, no cell is checked and the line counts as empty.
    for (int column = firstColumn; column <= lastColumn; ++column) {
        if (!grid.cellText(index, column).isEmpty())
            return false;
    }
    return true;
}
