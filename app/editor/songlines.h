#pragma once

#include "titlerecord.h"

#include <QList>
#include <QStringList>

// Which song lines a save writes, and what the user is told about the ones it leaves out.

// A song is written when it has a title, a singer and a type (a stored type whose row is gone counts).
bool songIsComplete(const SongLine &song);
// What a line that holds something lacks: "title", "singer", "type" in that order. Empty for a complete line,
// and for a line with nothing in it, whose leaving out loses nothing.
QStringList missingSongParts(const SongLine &song);
// The 1-based lines that hold something and are not complete.
QList<int> incompleteSongLines(const QList<SongLine> &songs);
// The question asked before such lines are left out: which lines, what each lacks, and whether to save without
// them (No goes back to complete them). Empty when every line is written or empty.
QString incompleteSongsQuestion(const QList<SongLine> &songs);
