/*
 * Answers two questions about a title from the index's parallel lists: its files in display order,
 * and the directory holding most of its files. fileTitles is indexed like walk.files. Both methods
 * scan only the length the two lists share.
 */
#include "libraryindex.h"

#include <QCollator>
#include <QHash>
#include <algorithm>

QList<LibraryIndex::TitleFile> LibraryIndex::filesOf(const QString &animeId) const
{
    struct Listed
    {
        TitleFile file;
        double number; // -1 for a file without an episode number (an extra, a film)
    };
    QList<Listed> listed;
    // An empty ANIMEID is what fileTitles holds for unmatched files, so without this check it
    // would list all of them.
    if (animeId.isEmpty())
        return {};
    for (qsizetype i = 0; i < fileTitles.size() && i < walk.files.size(); ++i) {
        if (fileTitles.at(i) != animeId)
            continue;
        const WalkedFile &file = walk.files.at(i);
        const NameReading *reading = readings.find(file.name);
        const QByteArray folder = walk.dirPath(file.dir);
        // The kind comes from the library folder the file's directory belongs to. Files without an
        // episode, or read as extras, get -1 so they sort last.
        listed.append({{reading ? reading->episode : QString(), LibraryWalk::shown(file.name),
                        LibraryWalk::shown(folder), folder + '/' + file.name,
                        walk.folders.at(walk.dirs.at(file.dir).folder).kind},
                       reading && !reading->extra && !reading->episode.isEmpty() ? reading->first : -1});
    }
    // Episodes in number order, the files without one after them, each group by name.
    QCollator collator;
    collator.setNumericMode(true);
    // For example, numbers 2, -1 and 1 sort as 1, 2, then the extra. Equal numbers fall to the
    // numeric collator, so "ep2" sorts before "ep10".
    std::stable_sort(listed.begin(), listed.end(), [&](const Listed &a, const Listed &b) {
        if ((a.number >= 0) != (b.number >= 0))
            return a.number >= 0;
        if (a.number != b.number)
            return a.number < b.number;
        return collator.compare(a.file.fileName, b.file.fileName) < 0;
    });
    QList<TitleFile> files;
    files.reserve(listed.size());
    for (const Listed &entry : std::as_const(listed))
        files.append(entry.file);
    return files;
}

QByteArray LibraryIndex::folderOf(const QString &animeId) const
{
    QHash<qint32, int> filesByDir;
    for (qsizetype i = 0; i < fileTitles.size() && i < walk.files.size(); ++i) {
        // An empty ANIMEID counts nothing, so the answer is "".
        if (!animeId.isEmpty() && fileTitles.at(i) == animeId)
            ++filesByDir[walk.files.at(i).dir];
    }
    qint32 best = -1;
    int most = 0;
    for (auto it = filesByDir.cbegin(); it != filesByDir.cend(); ++it) {
        // Ties go to the lowest directory number, so the result does not depend on hash order. For
        // example, dirs 7 and 4 with three files each give dir 4.
        if (it.value() > most || (it.value() == most && it.key() < best)) {
            best = it.key();
            most = it.value();
        }
    }
    return best < 0 ? QByteArray() : walk.dirPath(best);
}
