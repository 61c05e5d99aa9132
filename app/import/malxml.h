#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// One <anime> entry of a MyAnimeList list, checked: every number is a number in its range.
struct MalEntry
{
    int number = 0; // 1-based position among the file's entries, for messages
    qint64 line = 0;
    qint64 animeDbId = 0; // 0 when the entry names none
    QString title;        // trimmed, never empty
    QString type;         // series_type as written, trimmed
    int episodes = 0;     // 0 = unknown
    int watched = 0;
    int score = 0;        // 0 = not scored, else 1 to 10
    bool completed = false;
    QString status;       // the site's name for it: Watching, Completed, On-Hold, Dropped, Plan to Watch; "" for none
    QString comments;
    QStringList tags; // trimmed, none empty

    // "Entry 12 "Title" (line 130)": how messages name the entry.
    QString name() const;
};
// Moved as bytes as a list of many entries grows: every member is.
Q_DECLARE_TYPEINFO(MalEntry, Q_RELOCATABLE_TYPE);

// A list as read: the entries kept, and for each entry left out a line naming it with the reason.
struct MalDocument
{
    QList<MalEntry> entries;
    QStringList skipped;
    bool cancelled = false; // the reading was cancelled: the entries are only those read before
};

// The largest list read, packed or unpacked: larger files are refused, so a hostile file cannot exhaust memory.
constexpr qint64 kMalMaxBytes = qint64(200) * 1024 * 1024;

// The file's content, unpacked when it is gzip-compressed (told by its first bytes, never its name).
// Throws Failure (kBadFileFormat) for a file larger than the cap, one that unpacks past it, or a damaged gzip
// stream; FileNotFound when it cannot be read.
QByteArray readMalFile(const QString &path);
// Unpacks gzip data, at most `limit` bytes of it. Throws Failure as readMalFile.
QByteArray gunzipBounded(const QByteArray &packed, qint64 limit, const QString &fileName);

// Reads a myanimelist document. A document that is not well-formed XML, has another root, or carries a
// document type declaration (so no entity of its own is ever expanded) is refused whole with Failure
// (kBadFileFormat) naming the place; an entry with no title or a value that is not a number of its range is
// left out and listed with its reason.
// progress, when given, is told now and then how much of the content was read, in thousandths; returning false
// cancels the reading.
MalDocument parseMalDocument(const QByteArray &content, const QString &fileName,
                             const std::function<bool(int permille)> &progress = {});

// The page address of a title on the site, and the title number an address names (0 when it names none).
QString malAnimeAddress(qint64 animeDbId);
qint64 malAnimeIdOf(const QString &address);
