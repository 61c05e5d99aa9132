#pragma once

#include "librarywalk.h"
#include "namereading.h"

#include <QString>
#include <QStringList>

// The files on disk as the last scan (and the watcher since) found them, each with the title it was matched to.
// Kept in a cache file beside the catalogue (librarycache.h): losing it loses nothing but the time of a scan.
struct LibraryIndex
{
    LibraryWalk walk;
    QStringList fileTitles; // ANIMEID by file of the walk, "" when the file matched no title
    QList<EpisodeOnDisk> fileEpisodes; // by file, as the last match read them (not kept in the cache)
    NameReadings readings;

    // A file of a title as the editor lists it.
    struct TitleFile
    {
        QString episode;   // as the name writes it
        QString fileName;  // as shown
        QString folder;    // as shown
        QByteArray path;   // as the disk spells it
        LibraryKind kind = LibraryKind::Downloaded;
    };
    // The files of one title, in episode order (then by name).
    QList<TitleFile> filesOf(const QString &animeId) const;
    // The folder that holds most of a title's files ("" when it has none), as the disk spells it.
    QByteArray folderOf(const QString &animeId) const;
    bool holds(const QString &animeId) const { return fileTitles.contains(animeId); }
};
