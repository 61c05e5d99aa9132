/*
 * Matches walked files to the owned catalogue titles and turns a match into planned count changes.
 * matchFiles tries each file's own name first, with user assignments before the catalogue. It then
 * falls back to what the file's folder says, which FolderMatcher works out once per directory and
 * caches. Files still without a title are collected as UnmatchedFile for the user to assign.
 * matchLibrary runs this over a whole walk and matchNewFiles over files appended later, both
 * reading names through the index's NameReadings. planChanges reduces matched files to per-kind
 * counts and keeps only the titles whose counts would change, sorted by title.
 */
#include "libraryscan.h"

#include "ownedtitles.h"

#include <QCollator>
#include <QSet>
#include <algorithm>

namespace {

// A range over more episodes than this ("0-9999") lists only its ends.
constexpr int kMostListedOfARange = 2000;

// The title a reading names: the user's assignment first, then the catalogue's match.
qsizetype titleOf(const NameReading &reading, const OwnedTitles &titles, const QHash<QString, qsizetype> &assigned)
{
    // A reading with no series key names no title, even when an assignment exists.
    if (reading.seriesKey.isEmpty())
        return -1;
    if (const auto found = assigned.constFind(reading.seriesKey); found != assigned.cend())
        return *found;
    return titles.matchOf(reading.match());
}

// The rows of the assigned titles; an assignment whose title is gone is dropped.
QHash<QString, qsizetype> assignedRows(const OwnedTitles &titles, const QHash<QString, QString> &assignments)
{
    QHash<QString, qsizetype> rows;
    if (assignments.isEmpty())
        return rows;
    QHash<QString, qsizetype> rowOfId;
    rowOfId.reserve(titles.size());
    // A duplicate ANIMEID maps to its last row, since insert replaces the earlier one.
    for (qsizetype row = 0; row < titles.size(); ++row)
        rowOfId.insert(titles.animeId(row), row);
    for (auto it = assignments.cbegin(); it != assignments.cend(); ++it) {
        if (const auto row = rowOfId.constFind(it.value()); row != rowOfId.cend())
            rows.insert(it.key(), *row);
    }
    return rows;
}

// What a folder and the folders above it say of the files in it: the title and the series shown when none.
struct FolderMatch
{
    qsizetype row = -1;
    QString series;
    QString seriesKey;
};

class FolderMatcher
{
public:
    FolderMatcher(const LibraryWalk &walk, NameReadings &readings, const OwnedTitles &titles,
                  const QHash<QString, qsizetype> &assigned)
        : m_walk(walk), m_readings(readings), m_titles(titles), m_assigned(assigned)
    {
    }

    const FolderMatch &of(qint32 dir)
    {
        // Each directory is worked out once; later files in it reuse the cached match.
        auto found = m_matches.find(dir);
        if (found == m_matches.end())
            found = m_matches.insert(dir, work(dir));
        return *found;
    }

private:
    // A library folder is named by the last part of its path.
    QByteArray nameOf(qint32 dir) const
    {
        const WalkedDir &entry = m_walk.dirs.at(dir);
        // Only a root directory (parent < 0) takes its name from its path. For example,
        // "/media/anime" reads as "anime".
        if (entry.parent >= 0)
            return entry.name;
        QByteArray path = m_walk.dirPath(dir);
        return path.mid(path.lastIndexOf('/') + 1);
    }

    FolderMatch work(qint32 dir)
    {
        FolderMatch match;
        const QByteArray name = nameOf(dir);
        if (name.isEmpty())
            return match;
        const NameReading &own = m_readings.of(name);
        match.series = own.series;
        match.seriesKey = own.seriesKey;
        // The folder's own name is tried first.
        if ((match.row = titleOf(own, m_titles, m_assigned)) >= 0)
            return match;
        const qint32 parent = m_walk.dirs.at(dir).parent;
        if (parent < 0)
            return match;
        // "Series/Season 2/01.mkv": the two names read as one.
        const QByteArray parentName = nameOf(parent);
        if (parentName.isEmpty())
            return match;
        // For example, "Series" and "Season 2" are read together as "Series Season 2".
        const NameReading &both = m_readings.of(parentName + ' ' + name);
        if ((match.row = titleOf(both, m_titles, m_assigned)) >= 0)
            return match;
        // Last comes the parent's name alone; only one level above is tried. The series shown
        // comes from the folder's own name unless that read none.
        match.row = titleOf(m_readings.of(parentName), m_titles, m_assigned);
        if (match.series.isEmpty()) {
            match.series = m_readings.of(parentName).series;
            match.seriesKey = m_readings.of(parentName).seriesKey;
        }
        return match;
    }

    const LibraryWalk &m_walk;
    NameReadings &m_readings;
    const OwnedTitles &m_titles;
    const QHash<QString, qsizetype> &m_assigned;
    QHash<qint32, FolderMatch> m_matches;
};

}

namespace {

// Matches the files of `index` from `firstFile` on; the unmatched ones are appended to `unmatched`. False when
// `keepGoing` said to stop.
bool matchFiles(LibraryIndex &index, qsizetype firstFile, const OwnedTitles &owned,
                const QHash<QString, QString> &assignments, QList<UnmatchedFile> &unmatched,
                const std::function<bool(int permille)> &keepGoing)
{
    const LibraryWalk &walk = index.walk;
    const QHash<QString, qsizetype> assigned = assignedRows(owned, assignments);
    FolderMatcher folders(walk, index.readings, owned, assigned);
    // Earlier titles up to firstFile are kept and new ones appended, so fileTitles stays parallel
    // to walk.files. fileEpisodes is only extended when it already covered every earlier file.
    index.fileTitles.resize(firstFile);
    index.fileTitles.reserve(walk.files.size());
    index.fileEpisodes.resize(std::min(firstFile, index.fileEpisodes.size()));
    const bool episodesKept = index.fileEpisodes.size() == firstFile;
    if (episodesKept)
        index.fileEpisodes.reserve(walk.files.size());
    for (qsizetype i = firstFile; i < walk.files.size(); ++i) {
        // keepGoing is asked every 1024 files with progress in thousandths. For example, file 2048
        // of 4096 reports 500.
        if (keepGoing && i % 1024 == 0 && !keepGoing(int(i * 1000 / walk.files.size())))
            return false;
        const WalkedFile &file = walk.files.at(i);
        const NameReading &reading = index.readings.of(file.name);
        if (episodesKept)
            index.fileEpisodes.append(episodeOnDisk(reading));
        qsizetype row = titleOf(reading, owned, assigned);
        if (row < 0) {
            const FolderMatch &folder = folders.of(file.dir);
            row = folder.row;
            if (row < 0) {
                // The series shown falls back from the file's reading, to its folder's, to the
                // file's own name.
                UnmatchedFile file{qint32(i), reading.series, reading.seriesKey};
                if (file.series.isEmpty()) {
                    file.series = folder.series;
                    file.seriesKey = folder.seriesKey;
                }
                if (file.series.isEmpty())
                    file.series = LibraryWalk::shown(walk.files.at(i).name);
                unmatched.append(file);
            }
        }
        // An empty string marks a file with no title, keeping one entry per file.
        index.fileTitles.append(row < 0 ? QString() : owned.animeId(row));
    }
    return true;
}

}

LibraryScan matchLibrary(LibraryWalk walk, const std::shared_ptr<const OwnedTitles> &titles,
                         const QHash<QString, QString> &assignments, NameReadings readings,
                         const std::function<bool(int permille)> &keepGoing)
{
    LibraryScan scan;
    scan.titles = titles;
    scan.index.walk = std::move(walk);
    scan.index.readings = std::move(readings);
    // A stopped match keeps every reading; only a full match prunes them.
    if (!matchFiles(scan.index, 0, *titles, assignments, scan.unmatched, keepGoing))
        scan.index.walk.cancelled = true;
    // Only the names on disk now are kept for the next scan: the folders' as well as the files'.
    else
        scan.index.readings.forgetUnseen();
    return scan;
}

QList<UnmatchedFile> matchNewFiles(LibraryIndex &index, qsizetype firstFile, const OwnedTitles &titles,
                                   const QHash<QString, QString> &assignments)
{
    QList<UnmatchedFile> unmatched;
    // With no keepGoing the match always runs to the end, so the result is not checked.
    matchFiles(index, firstFile, titles, assignments, unmatched, {});
    return unmatched;
}

void assignSeries(LibraryScan &scan, const QString &seriesKey, const QString &animeId)
{
    if (seriesKey.isEmpty())
        return;
    // Each unmatched file with exactly this key gets the title and leaves the unmatched list. An
    // empty key returns early, so keyless files are never assigned together.
    scan.unmatched.removeIf([&](const UnmatchedFile &file) {
        if (file.seriesKey != seriesKey)
            return false;
        scan.index.fileTitles[file.file] = animeId;
        return true;
    });
}

// For example, with 5 stored: 8 found gives 8; 3 found gives 5, or 3 when ticked; -1 gives 5.
int ScanChange::after(LibraryKind kind) const
{
    const int onDisk = found[int(kind)];
    const int stored = before.of(kind);
    if (onDisk < 0 || onDisk == stored)
        return stored;
    return onDisk > stored || ticked ? onDisk : stored;
}

bool ScanChange::changes() const
{
    return after(LibraryKind::Downloaded) != before.downloaded || after(LibraryKind::Copied) != before.copied;
}

QList<ScanChange> planChanges(const LibraryScan &scan, const QHash<QString, TitleCounts> &counts)
{
    struct Found
    {
        const TitleCounts *stored = nullptr; // nullptr for a title gone since
        int count[2] = {-1, -1};
        QList<int> episodes;
    };
    QHash<QString, Found> byTitle;
    const LibraryIndex &index = scan.index;
    // The stored episodes are used only when they cover every file. Otherwise each file is read
    // again from readings, and a file with no reading is skipped.
    const bool episodesKept = index.fileEpisodes.size() == index.walk.files.size();
    for (qsizetype i = 0; i < index.fileTitles.size() && i < index.walk.files.size(); ++i) {
        const QString &animeId = index.fileTitles.at(i);
        if (animeId.isEmpty())
            continue;
        auto title = byTitle.find(animeId);
        if (title == byTitle.end()) {
            const auto stored = counts.constFind(animeId);
            // stored points into counts, so counts must outlive this loop.
            title = byTitle.insert(animeId, {stored == counts.cend() ? nullptr : &*stored, {-1, -1}, {}});
        }
        Found &found = *title;
        // Titles missing from counts are entered once and then skipped.
        if (!found.stored)
            continue;
        const WalkedFile &file = index.walk.files.at(i);
        EpisodeOnDisk reading;
        if (episodesKept) {
            reading = index.fileEpisodes.at(i);
        } else if (const NameReading *read = index.readings.find(file.name)) {
            reading = episodeOnDisk(*read);
        } else {
            continue;
        }
        const int count = episodeCount(reading, found.stored->total);
        const int kind = int(index.walk.folders.at(index.walk.dirs.at(file.dir).folder).kind);
        // A kind's count is the highest any of its files gives.
        found.count[kind] = std::max(found.count[kind], count);
        if (count <= 0)
            continue;
        // A file read as a range starting at 1 or later lists its episodes from its first up to
        // count; any other file lists count alone.
        const int firstListed = reading.last > reading.first && reading.first >= 1 ? int(reading.first) : count;
        // For example, a range 1–9999 lists only 1 and 9999.
        if (count - firstListed > kMostListedOfARange) {
            found.episodes.append(firstListed);
            found.episodes.append(count);
        } else {
            for (int episode = firstListed; episode <= count; ++episode)
                found.episodes.append(episode);
        }
    }

    QList<ScanChange> changes;
    for (auto it = byTitle.cbegin(); it != byTitle.cend(); ++it) {
        if (!it->stored)
            continue;
        ScanChange change;
        change.animeId = it.key();
        change.before = *it->stored;
        for (int kind = 0; kind < 2; ++kind) {
            // A kind whose files count nothing (extras alone) says nothing of the count.
            change.found[kind] = it->count[kind] > 0 ? it->count[kind] : -1;
            const LibraryKind k = LibraryKind(kind);
            if (change.found[kind] >= 0 && change.found[kind] < change.before.of(k))
                change.lower = true;
        }
        const bool raises = change.changes();
        // Titles that neither raise nor lower a count are left out.
        if (!raises && !change.lower)
            continue;
        change.episodes = episodeRuns(it->episodes);
        changes.append(change);
    }
    // Titles in their own order, as the catalogue's list reads.
    if (changes.isEmpty())
        return changes;
    const OwnedTitles &titles = *scan.titles;
    QHash<QString, qsizetype> changeOfId;
    for (qsizetype i = 0; i < changes.size(); ++i)
        changeOfId.insert(changes.at(i).animeId, i);
    // Titles are filled in by walking the owned rows, since a change only knows its ANIMEID.
    for (qsizetype row = 0; row < titles.size(); ++row) {
        if (const auto change = changeOfId.constFind(titles.animeId(row)); change != changeOfId.cend())
            changes[*change].title = titles.title(row);
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    // The sort is case-insensitive and numeric; equal titles fall back to ANIMEID so the order is
    // total.
    std::sort(changes.begin(), changes.end(), [&](const ScanChange &a, const ScanChange &b) {
        const int order = collator.compare(a.title, b.title);
        return order != 0 ? order < 0 : a.animeId < b.animeId;
    });
    return changes;
}

// For example, 9, 1, 2, 3, 3 becomes "1–3, 9": sorted, duplicates removed, consecutive numbers
// joined.
QString episodeRuns(QList<int> numbers)
{
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    QStringList runs;
    for (qsizetype i = 0; i < numbers.size();) {
        qsizetype end = i;
        while (end + 1 < numbers.size() && numbers.at(end + 1) == numbers.at(end) + 1)
            ++end;
        runs.append(end == i ? QString::number(numbers.at(i))
                             : QString::number(numbers.at(i)) + u'\u2013' + QString::number(numbers.at(end)));
        i = end + 1;
    }
    return runs.join(QStringLiteral(", "));
}
