#pragma once

#include <QList>
#include <QString>

class IniFile;

// What the files of a library folder count as: the title's downloaded or its copied episodes.
enum class LibraryKind { Downloaded, Copied };

struct LibraryFolder
{
    QString path;
    LibraryKind kind = LibraryKind::Downloaded;
    bool operator==(const LibraryFolder &) const = default;
};

// "Downloaded" or "Copied", as the windows show a kind.
QString libraryKindName(LibraryKind kind);

// The folders [LIBRARY] names: DOWNLOADED1, DOWNLOADED2, ... then COPIED1, ...; each list ends at its first
// missing or empty key, as the user numbers them from 1 without gaps. A folder named twice is taken once.
QList<LibraryFolder> readLibraryFolders(const IniFile &settings);
// Writes the folders back in one write of the file, numbered from 1 without gaps; the keys of folders removed
// since are emptied, so a list read back ends where this one does. Throws Failure when the file cannot be written.
void writeLibraryFolders(IniFile &settings, const QList<LibraryFolder> &folders);

// How a folder stands now: shown beside it, never a reason to drop it.
enum class FolderState { Readable, Missing, Unreadable, NotAFolder };
FolderState libraryFolderState(const QString &path);
QString folderStateText(FolderState state);
