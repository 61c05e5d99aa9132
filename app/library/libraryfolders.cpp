/*
 * Keeps the library folders in the settings file's [LIBRARY] section as numbered keys per kind and
 * reports how each folder stands on disk. Reading stops at the first empty key of a kind. Writing
 * empties the leftover keys after the new last one, so that the same rule holds for what it
 * leaves. Duplicates are compared after QDir::cleanPath, and the state check tries to list the
 * folder with opendir.
 */
#include "libraryfolders.h"

#include "inifile.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <dirent.h>

namespace {

const QString kSection = QStringLiteral("LIBRARY");
// A hand-edited file cannot make the read run on without end.
constexpr int kMostFoldersOfAKind = 1000;

QString keyPrefix(LibraryKind kind)
{
    return kind == LibraryKind::Downloaded ? QStringLiteral("DOWNLOADED") : QStringLiteral("COPIED");
}

// Two spellings of one folder ("/a/b/", "/a//b") are one folder.
QString folderKey(const QString &path)
{
    return QDir::cleanPath(path);
}

}

QString libraryKindName(LibraryKind kind)
{
    return kind == LibraryKind::Downloaded ? QStringLiteral("Downloaded") : QStringLiteral("Copied");
}

QList<LibraryFolder> readLibraryFolders(const IniFile &settings)
{
    QList<LibraryFolder> folders;
    QSet<QString> seen;
    // Downloaded folders are read first, then Copied, and the first spelling seen wins. For
    // example, DOWNLOADED1=/a/b and COPIED1=/a//b give one Downloaded folder.
    for (LibraryKind kind : {LibraryKind::Downloaded, LibraryKind::Copied}) {
        for (int number = 1; number <= kMostFoldersOfAKind; ++number) {
            const QString path = settings.readValue(kSection, keyPrefix(kind) + QString::number(number)).trimmed();
            // A gap ends the list: when DOWNLOADED2 is empty, DOWNLOADED3 is never read.
            if (path.isEmpty())
                break;
            if (!seen.contains(folderKey(path))) {
                seen.insert(folderKey(path));
                folders.append({path, kind});
            }
        }
    }
    return folders;
}

void writeLibraryFolders(IniFile &settings, const QList<LibraryFolder> &folders)
{
    QList<IniFile::Entry> entries;
    for (LibraryKind kind : {LibraryKind::Downloaded, LibraryKind::Copied}) {
        int number = 0;
        for (const LibraryFolder &folder : folders) {
            // Numbering restarts at 1 for each kind; folders of the other kind are skipped in this
            // pass.
            if (folder.kind == kind)
                entries.append({kSection, keyPrefix(kind) + QString::number(++number), folder.path});
        }
        // Keys left from a longer list are emptied: the list read back ends at the first of them.
        for (int stale = number + 1; stale <= kMostFoldersOfAKind; ++stale) {
            const QString key = keyPrefix(kind) + QString::number(stale);
            if (settings.readValue(kSection, key).isEmpty())
                break;
            entries.append({kSection, key, QString()});
        }
    }
    // All keys, kept and emptied, go to the file in this single call.
    settings.writeValues(entries);
}

FolderState libraryFolderState(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return FolderState::Missing;
    if (!info.isDir())
        return FolderState::NotAFolder;
    // Readable means listable: a folder whose listing is refused counts nothing.
    DIR *dir = opendir(QFile::encodeName(path).constData());
    if (!dir)
        return errno == ENOENT ? FolderState::Missing : FolderState::Unreadable;
    closedir(dir);
    return FolderState::Readable;
}

QString folderStateText(FolderState state)
{
    switch (state) {
    case FolderState::Readable: return QStringLiteral("Found");
    case FolderState::Missing: return QStringLiteral("Missing");
    case FolderState::Unreadable: return QStringLiteral("Unreadable");
    case FolderState::NotAFolder: return QStringLiteral("Not a folder");
    }
    // Reached only for a value outside the four enumerators.
    return {};
}
