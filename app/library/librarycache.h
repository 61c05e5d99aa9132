#pragma once

#include "libraryindex.h"

#include <QString>

// The index of files on disk is kept in a file beside the catalogue (its name with ".library" added), so the
// editor lists a title's files and the next scan reads only new names without scanning first. It is a cache:
// a missing, damaged or foreign file reads as an empty index, and only the time of a scan is lost.
QString libraryCachePath(const QString &cataloguePath);

// Throws Failure when the file cannot be written; the old file then stays as it was.
void writeLibraryCache(const QString &path, const LibraryIndex &index);
// An empty index when the file is missing or is not a whole cache of this program's.
LibraryIndex readLibraryCache(const QString &path);
