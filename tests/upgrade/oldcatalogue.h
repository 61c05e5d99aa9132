#pragma once

#include <QString>

// Writes a catalogue laid out as an older program left it: "<1.0.5" (no version table), "1.0.5", "1.0.7"
// (any 1.0.6 or 1.0.7), or a version of the current layout such as "1.8.2". Each holds the same titles:
// A0001 "Don't Stop" (favourite, rated, with a song and a web site), B0001 whose status has no lookup row
// (with a web site), and a song of a kind that has no lookup row.
void writeOldCatalogue(const QString &path, const QString &format);
