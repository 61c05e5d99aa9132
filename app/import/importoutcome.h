#pragma once

#include "titleimport.h"

#include <QString>

// What the import window tells the user once an import is over, in words built from its counts, so that the
// wording is checked without a window.

// "Imported N records: a added, u updated, s skipped." and how many existing titles had values replaced.
QString importedSummary(int records, const ImportCounts &counts);
// "Imported N records." (the box after a single note), and the titles whose values were replaced.
QString importedClosing(int records, const ImportCounts &counts);
// After the record of sheet row stoppedAt was refused: what was kept (the counts) and what was not, up to the
// sheet row lastRecord.
QString keptSummary(int stoppedAt, int lastRecord, const ImportCounts &counts);
// After the catalogue refused to keep the records: the import was rolled back whole.
QString nothingKeptSummary();
// The heading of the notes list when some note is a value replaced; "" leaves the list's own heading.
QString notesHeading(qsizetype replaced, qsizetype leftOut);
