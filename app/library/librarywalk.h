#pragma once

#include "libraryfolders.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QStringList>
#include <functional>

// A folder met by the walk: its library folder, the folder it lies in (-1 for the library folder itself) and its
// name as the disk holds it (bytes: a name need not be valid UTF-8).
struct WalkedDir
{
    qint32 folder = 0;
    qint32 parent = -1;
    QByteArray name;
    // When the folder's list of names last changed (its modification time, in nanoseconds); 0 when that cannot be
    // trusted (it changed too shortly before the walk, where a file system keeps whole seconds only).
    qint64 modified = 0;
};

// A video file met by the walk, in the folder `dir` (an index of LibraryWalk::dirs).
struct WalkedFile
{
    qint32 dir = 0;
    QByteArray name;
};

// What the walk of the library folders found: every folder read and every finished video file in them, and a
// line for each thing it could not read. Paths are kept as the disk spells them, so a file whose name is not
// valid UTF-8 can still be opened.
struct LibraryWalk
{
    QList<LibraryFolder> folders;
    QList<WalkedDir> dirs;
    QList<WalkedFile> files;
    QStringList problems;
    bool cancelled = false;
    // The folders already read, by device and inode, so a link back into the library is not followed again.
    QSet<QPair<quint64, quint64>> visited;

    QByteArray dirPath(qint32 dir) const;
    QByteArray filePath(const WalkedFile &file) const { return dirPath(file.dir) + '/' + file.name; }
    // A path as a person reads it; bytes that are not UTF-8 show as replacement characters.
    static QString shown(const QByteArray &path);
};

// Told how many files were found so far, once per folder; false stops the walk (it is then marked cancelled).
using WalkCheck = std::function<bool(qsizetype filesSoFar)>;

// The most folders the walk goes down into; a deeper folder gets a line of its own.
constexpr int kMaxWalkDepth = 100;
// The most files and folders one walk keeps, so a runaway tree cannot take all memory.
constexpr qsizetype kMaxWalkEntries = 4'000'000;

// Walks every library folder: hidden folders and files are skipped, symbolic links are followed but no folder is
// read twice, nothing is opened but folders, nothing is changed. With the walk before (`previous`), a folder whose
// modification time is still the one kept then holds the same names: they are taken from it, not listed again.
LibraryWalk walkLibrary(const QList<LibraryFolder> &folders, const WalkCheck &keepGoing = {},
                        const LibraryWalk *previous = nullptr);
// Walks the folder `dir` of an earlier walk again, adding what lies below it that the walk does not hold yet
// (a folder moved into the library while the program runs).
void walkBelow(LibraryWalk &walk, qint32 dir, const WalkCheck &keepGoing = {});
