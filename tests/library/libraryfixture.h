#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// Small folder trees made by the tests: files are created empty (only names count), folders on the way made.
namespace LibraryTree {

// Creates `relative` (a file path below root, '/'-separated, given as the disk's bytes); false on failure.
bool addFile(const QByteArray &root, const QByteArray &relative);
bool addFolder(const QByteArray &root, const QByteArray &relative);
// A symbolic link at `relative` pointing to `target` (as written into the link).
bool addLink(const QByteArray &root, const QByteArray &relative, const QByteArray &target);
// Sets a file's or folder's modification time to one fixed moment long ago, as of a library left alone.
bool makeOld(const QByteArray &path);

}

// A temporary folder removed whole at the end, names that are not UTF-8 and paths past the system's limit included
// (which QTemporaryDir alone cannot remove).
class ScratchDir : public QTemporaryDir
{
public:
    ~ScratchDir();
};
