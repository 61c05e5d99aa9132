#pragma once

#include "libraryindex.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class OwnedTitles;

// A title's three counts as the catalogue holds them.
struct TitleCounts
{
    int total = 0;
    int downloaded = 0;
    int copied = 0;
    int of(LibraryKind kind) const { return kind == LibraryKind::Downloaded ? downloaded : copied; }
};

// A file that matched no title: what the user may assign, by the series that was read.
struct UnmatchedFile
{
    qint32 file = 0;   // of the walk
    QString series;    // the series read from the file's name, else its folder's; else the file's name
    QString seriesKey; // what an assignment is remembered by; "" when nothing can be
};

// The files found, each matched to a title where its name or its folders' names name one.
struct LibraryScan
{
    LibraryIndex index;
    QList<UnmatchedFile> unmatched;
    std::shared_ptr<const OwnedTitles> titles;
};

// Matches every file of a walk to the catalogue's titles the way the torrent window marks owned releases: by the
// file's name, else by its folder's name ("Series/01.mkv"), its folder's with its parent's ("Series/Season 2/"),
// or its parent's. `assignments` (normalised series to ANIMEID) are the user's own matches and come first.
// Names read before are taken from `readings`. Runs on any thread; `keepGoing` is asked now and then.
LibraryScan matchLibrary(LibraryWalk walk, const std::shared_ptr<const OwnedTitles> &titles,
                         const QHash<QString, QString> &assignments, NameReadings readings,
                         const std::function<bool(int permille)> &keepGoing = {});

// Matches the files of an index from `firstFile` on (files the watcher added) the same way; the unmatched ones.
QList<UnmatchedFile> matchNewFiles(LibraryIndex &index, qsizetype firstFile, const OwnedTitles &titles,
                                   const QHash<QString, QString> &assignments);

// Gives every unmatched file read as `seriesKey` to the title: the user's assignment in the scan window.
void assignSeries(LibraryScan &scan, const QString &seriesKey, const QString &animeId);

// How a scan changes one title.
struct ScanChange
{
    QString animeId;
    QString title;
    TitleCounts before;
    int found[2] = {-1, -1}; // the count on disk by kind; -1 when no file of that kind counts
    QString episodes;        // the episodes found, "1–7, 9"
    bool lower = false;      // a count on disk is lower than the catalogue's: changed only when ticked
    bool ticked = false;

    // What the count of a kind becomes: raised to what is on disk, lowered only when ticked.
    int after(LibraryKind kind) const;
    bool changes() const;
};

// Every title whose counts the scan would change, in title order. Titles are looked up in `counts` by ANIMEID;
// one missing there (deleted since) is left out.
QList<ScanChange> planChanges(const LibraryScan &scan, const QHash<QString, TitleCounts> &counts);

// "1–7, 9": sorted numbers with runs joined.
QString episodeRuns(QList<int> numbers);
