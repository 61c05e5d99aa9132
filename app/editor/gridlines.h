#pragma once

class Pavlane;

// Line keeping shared by the editor's grids, whose column 0 always holds the line's number.

// Numbers the lines 1 to n again after an insertion or a removal.
void renumberLines(Pavlane &grid);
// Removes the selected line, renumbers, and selects the line that takes its place.
void removeSelectedLine(Pavlane &grid);
// True when the cells of the line from firstColumn to lastColumn are all empty.
bool lineIsEmpty(const Pavlane &grid, int index, int firstColumn, int lastColumn);
