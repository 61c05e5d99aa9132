#pragma once

#include <QString>
#include <array>

// The optional field values of the title being edited, entries 1 to 10 (entry n is column OPTIONALnn).
// Shared by the entry editor, the optional fields entry and the look-up's assignment; only one editor is
// ever open, and the values stay after it closes until the next one loads.
extern std::array<QString, 11> OptionalValues;

void clearOptionalValues();
