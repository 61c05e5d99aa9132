#pragma once

#include <QString>
#include <functional>

class QFile;

// The one way the program replaces a file. The new content goes to a temporary file beside the target,
// created at once and held open until the end, so its name is never free for another to take; the content
// and then the folder are synced to the disk around the rename, so after a crash the target is either the
// old file or the whole new one. The target keeps its permissions (a new file gets the user's usual ones);
// a symbolic link is written through to the file it names and stays a link. A read-only target is replaced
// too (the folder decides, not the file).
// When write throws, the temporary file is removed and the target left as it was. Every failure names the
// target, never the temporary file, with the system's reason.

// write gets the temporary file's path (for libraries that open a file by name); the file exists, empty.
void replaceFile(const QString &target, const std::function<void(const QString &temporaryPath)> &write);
// write gets the temporary file itself, open for writing.
void replaceFileContent(const QString &target, const std::function<void(QFile &file)> &write);

// Copies source over target the same way; a new target gets the source's permissions.
void replaceFileByCopy(const QString &source, const QString &target);
