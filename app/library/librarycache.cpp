/*
 * Serializes a LibraryIndex with QDataStream as a magic number and a format number followed by
 * four counted sections: folders, directories, files with their titles, and name readings. Writing
 * builds the whole stream in memory and replaces the file in one step; reading checks each section
 * and returns an empty index on any mismatch, short read or trailing data. Both sides fix the
 * stream version at Qt_6_0 and must keep the same field order.
 */
#include "librarycache.h"

#include "failure.h"
#include "filereplace.h"

#include <QDataStream>
#include <QFile>

namespace {

constexpr quint32 kMagic = 0x4b564c42; // "KVLB"
// A cache of any other format number reads as empty.
constexpr quint32 kFormat = 2;
// What a cache may hold at most; a larger count is a damaged file.
constexpr quint32 kMostEntries = quint32(kMaxWalkEntries) * 2;

void writeReading(QDataStream &out, const NameReading &reading)
{
    out << reading.series << reading.seriesKey << reading.otherKey << reading.episode << reading.first
        << reading.last << reading.extra << reading.isMovie;
}

// Fields must come in writeReading's order; a short stream shows in the status.
bool readReading(QDataStream &in, NameReading &reading)
{
    in >> reading.series >> reading.seriesKey >> reading.otherKey >> reading.episode >> reading.first >> reading.last
        >> reading.extra >> reading.isMovie;
    return in.status() == QDataStream::Ok;
}

// Checked before any loop or reserve, so a damaged count cannot make the reader reserve or loop
// for billions of entries.
bool readCount(QDataStream &in, quint32 &count)
{
    in >> count;
    return in.status() == QDataStream::Ok && count <= kMostEntries;
}

bool readIndex(QDataStream &in, LibraryIndex &index)
{
    quint32 magic = 0;
    quint32 format = 0;
    in >> magic >> format;
    if (in.status() != QDataStream::Ok || magic != kMagic || format != kFormat)
        return false;
    quint32 count = 0;
    LibraryWalk &walk = index.walk;
    if (!readCount(in, count))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        LibraryFolder folder;
        qint32 kind = 0;
        in >> folder.path >> kind;
        // Stored kind 1 is Copied; any other value reads as Downloaded.
        folder.kind = kind == 1 ? LibraryKind::Copied : LibraryKind::Downloaded;
        walk.folders.append(folder);
    }
    if (!readCount(in, count))
        return false;
    walk.dirs.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        // A directory's folder must be one already read, and its parent an earlier directory of
        // the same folder or negative. Directory 3 may name parent 0, 1 or 2, never 3 or later.
        WalkedDir dir;
        in >> dir.folder >> dir.parent >> dir.name >> dir.modified;
        // A folder lies in one read before it, so following parents always ends.
        if (in.status() != QDataStream::Ok || dir.folder < 0 || dir.folder >= walk.folders.size()
            || dir.parent >= qint32(i) || (dir.parent >= 0 && walk.dirs.at(dir.parent).folder != dir.folder))
            return false;
        walk.dirs.append(dir);
    }
    if (!readCount(in, count))
        return false;
    walk.files.reserve(count);
    index.fileTitles.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        WalkedFile file;
        QString animeId;
        in >> file.dir >> file.name >> animeId;
        // A file must name a directory already read.
        if (in.status() != QDataStream::Ok || file.dir < 0 || file.dir >= walk.dirs.size())
            return false;
        walk.files.append(file);
        // fileTitles runs parallel to files: entry i is file i's ANIMEID.
        index.fileTitles.append(animeId);
    }
    if (!readCount(in, count))
        return false;
    for (quint32 i = 0; i < count; ++i) {
        QByteArray name;
        NameReading reading;
        in >> name;
        if (!readReading(in, reading))
            return false;
        index.readings.insert(name, reading);
    }
    // Bytes left after the last reading mean the file is not a whole cache.
    return in.status() == QDataStream::Ok && in.atEnd();
}

}

QString libraryCachePath(const QString &cataloguePath)
{
    return cataloguePath + QStringLiteral(".library");
}

void writeLibraryCache(const QString &path, const LibraryIndex &index)
{
    // Built in memory and written at once: many small writes to the file cost more than the whole index.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Fixed to match readLibraryCache, so the encoding does not change with the Qt version
        // that runs.
        out.setVersion(QDataStream::Qt_6_0);
        out << kMagic << kFormat;
        const LibraryWalk &walk = index.walk;
        out << quint32(walk.folders.size());
        for (const LibraryFolder &folder : walk.folders)
            out << folder.path << qint32(folder.kind == LibraryKind::Copied ? 1 : 0);
        out << quint32(walk.dirs.size());
        for (const WalkedDir &dir : walk.dirs)
            out << dir.folder << dir.parent << dir.name << dir.modified;
        out << quint32(walk.files.size());
        for (qsizetype i = 0; i < walk.files.size(); ++i)
            out << walk.files.at(i).dir << walk.files.at(i).name << index.fileTitles.value(i);
        out << quint32(index.readings.size());
        for (auto it = index.readings.all().cbegin(); it != index.readings.all().cend(); ++it) {
            out << it.key();
            writeReading(out, it.value());
        }
        // A stream error throws before the file is touched.
        if (out.status() != QDataStream::Ok)
            throw Failure(FailureNumber::FileIo, QStringLiteral("Could not write %1.").arg(path));
    }
    replaceFileContent(path, [&](QFile &file) {
        if (file.write(bytes) != bytes.size())
            throw Failure(FailureNumber::FileIo,
                          QStringLiteral("Could not write %1: %2").arg(path, file.errorString()));
    });
}

LibraryIndex readLibraryCache(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    LibraryIndex index;
    // Anything already read into the index is discarded with it.
    if (!readIndex(in, index))
        return {};
    return index;
}
