/*
 * Decides which song lines a save keeps and words the question asked about the ones it drops. A
 * line is complete when its trimmed title and singer are filled and it has either a type
 * description or a stored code of 0 or more. A line that lacks all three counts as empty, not
 * incomplete. incompleteSongsQuestion builds on incompleteSongLines and missingSongParts to name
 * each such line and say what it lacks.
 */
#include "songlines.h"

namespace {

// Example: {"singer", "type"} gives "no singer and no type".
QString lacking(const QStringList &parts)
{
    QStringList nos;
    for (const QString &part : parts)
        nos << QString(QStringLiteral("no ") + part);
    return nos.join(QStringLiteral(" and "));
}

// "line 2" with the song's title when it has one, so the user knows which line is meant.
QString lineName(int line, const SongLine &song)
{
    const QString title = song.title.trimmed();
    return title.isEmpty() ? QStringLiteral("line %1").arg(line)
                           : QStringLiteral("line %1 (\"%2\")").arg(line).arg(title);
}

}

bool songIsComplete(const SongLine &song)
{
    return !song.title.trimmed().isEmpty() && !song.singer.trimmed().isEmpty()
        && (!song.type.trimmed().isEmpty() || song.storedTypeCode >= 0);
}

QStringList missingSongParts(const SongLine &song)
{
    QStringList missing;
    if (song.title.trimmed().isEmpty())
        missing << QStringLiteral("title");
    if (song.singer.trimmed().isEmpty())
        missing << QStringLiteral("singer");
    if (song.type.trimmed().isEmpty() && song.storedTypeCode < 0)
        missing << QStringLiteral("type");
    // All three missing means the line holds nothing, so it is reported as lacking nothing.
    return missing.size() == 3 ? QStringList() : missing;
}

QList<int> incompleteSongLines(const QList<SongLine> &songs)
{
    QList<int> lines;
    for (int i = 0; i < songs.size(); ++i) {
        if (!missingSongParts(songs.at(i)).isEmpty())
            lines << i + 1;
    }
    return lines;
}

QString incompleteSongsQuestion(const QList<SongLine> &songs)
{
    const QList<int> lines = incompleteSongLines(songs);
    if (lines.isEmpty())
        return {};
    if (lines.size() == 1) {
        const SongLine &song = songs.at(lines.first() - 1);
        return QStringLiteral("Song %1 has %2, so it will not be saved.\r\n\r\n"
                              "Do you want to save without it? Choose No to go back and complete it.")
            .arg(lineName(lines.first(), song), lacking(missingSongParts(song)));
    }
    QString text = QStringLiteral("These song lines are not complete and will not be saved:\r\n");
    for (int line : lines) {
        QString name = lineName(line, songs.at(line - 1));
        name[0] = name.at(0).toUpper();
        text += QStringLiteral("\r\n") + name + QStringLiteral(": ") + lacking(missingSongParts(songs.at(line - 1)));
    }
    return text
        + QStringLiteral("\r\n\r\nDo you want to save without them? Choose No to go back and complete them.");
}
