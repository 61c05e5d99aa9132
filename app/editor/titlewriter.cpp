#include "titlewriter.h"

#include "animeid.h"
#include "failure.h"
#include "songlines.h"
#include "sql.h"

namespace {

QVariantList optionalValues(const TitleRecord &record)
{
    QVariantList values;
    for (const QString &value : record.optional)
        values << value;
    return values;
}

// The row's values in column order from ANIMETITLE to RATING.
QVariantList rowValues(const TitleRecord &record)
{
    return {record.title.trimmed(), record.category, record.genres,    record.total,
            record.downloaded,      record.copied,   record.status,    record.comment.trimmed(),
            record.favourite ? 0 : 1, record.rating};
}

}

TitleWriter::Saved TitleWriter::saveNew(const TitleRecord &record)
{
    ScopedTransaction transaction(m_db);
    const QString title = record.title.trimmed();
    const QVariant existing =
        scalar(m_db, QStringLiteral("SELECT ANIMETITLE FROM ANIME WHERE KV_FOLD(TRIM(ANIMETITLE)) = KV_FOLD(?) LIMIT 1"),
               {title});
    if (existing.isValid())
        return {QString(), existing.toString()};

    const QString animeId = NewAnimeId(m_db, title);
    runSql(m_db,
           QStringLiteral("INSERT INTO ANIME(ANIMEID, ANIMETITLE, ANIMECATG, ANIMEGENRE, EPITOTAL, EPIDL, EPICOPIED, "
                          "STATUS, COMMENT, FAVOURITE, RATING, OPTIONAL01, OPTIONAL02, OPTIONAL03, OPTIONAL04, "
                          "OPTIONAL05, OPTIONAL06, OPTIONAL07, OPTIONAL08, OPTIONAL09, OPTIONAL10) "
                          "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           QVariantList{animeId} + rowValues(record) + optionalValues(record));
    writeSongsAndSites(animeId, record);
    OtherNames::write(m_db, animeId, OtherNames::fitted(record.otherNames, record.title));
    transaction.commit();
    return {animeId, std::nullopt};
}

void TitleWriter::saveExisting(const QString &animeId, const TitleRecord &record)
{
    ScopedTransaction transaction(m_db);
    // A title deleted meanwhile (another window, another tool) is not brought back as songs and sites
    // without their title: the save fails and writes nothing.
    if (!scalar(m_db, QStringLiteral("SELECT 1 FROM ANIME WHERE ANIMEID = ?"), {animeId}).isValid())
        throw Failure(3021, QStringLiteral("The title %1 is no longer in the catalogue; it was not saved.").arg(animeId));
    runSql(m_db,
           QStringLiteral("UPDATE ANIME SET ANIMETITLE = ?, ANIMECATG = ?, ANIMEGENRE = ?, EPITOTAL = ?, EPIDL = ?, "
                          "EPICOPIED = ?, STATUS = ?, COMMENT = ?, FAVOURITE = ?, RATING = ?, OPTIONAL01 = ?, "
                          "OPTIONAL02 = ?, OPTIONAL03 = ?, OPTIONAL04 = ?, OPTIONAL05 = ?, OPTIONAL06 = ?, "
                          "OPTIONAL07 = ?, OPTIONAL08 = ?, OPTIONAL09 = ?, OPTIONAL10 = ? WHERE ANIMEID = ?"),
           rowValues(record) + optionalValues(record) + QVariantList{animeId});
    runSql(m_db, QStringLiteral("DELETE FROM MUSIC WHERE ANIMEID = ?"), {animeId});
    runSql(m_db, QStringLiteral("DELETE FROM WEBSITE WHERE ANIMEID = ?"), {animeId});
    writeSongsAndSites(animeId, record);
    OtherNames::write(m_db, animeId, OtherNames::fitted(record.otherNames, record.title));
    transaction.commit();
}

void TitleWriter::writeSongsAndSites(const QString &animeId, const TitleRecord &record)
{
    // Lines keep their grid numbers, so a skipped incomplete line leaves a gap.
    for (int i = 0; i < record.songs.size(); ++i) {
        const SongLine &song = record.songs.at(i);
        if (!songIsComplete(song))
            continue;
        const QString title = song.title.trimmed();
        const QString singer = song.singer.trimmed();
        const QString type = song.type.trimmed();
        const bool keepsStoredType = type.isEmpty() && song.storedTypeCode >= 0;
        runSql(m_db, QStringLiteral("INSERT INTO MUSIC(ANIMEID, LINENUM, MUSIC, SINGER, TYPE) VALUES(?, ?, ?, ?, ?)"),
               {animeId, lineNumberText(i + 1), title, singer,
                keepsStoredType ? song.storedTypeCode : musicTypeCode(type)});
    }
    for (int i = 0; i < record.webSites.size(); ++i) {
        const QString address = record.webSites.at(i).trimmed();
        if (address.isEmpty())
            continue;
        runSql(m_db, QStringLiteral("INSERT INTO WEBSITE(ANIMEID, LINENUM, WEBSITE) VALUES(?, ?, ?)"),
               {animeId, lineNumberText(i + 1), address});
    }
}

int TitleWriter::musicTypeCode(const QString &description)
{
    const QVariant code = scalar(
        m_db, QStringLiteral("SELECT MUSICTYPE FROM MUSICTYPE WHERE KV_FOLD(DESCRIPTION) = KV_FOLD(?) ORDER BY MUSICTYPE"),
        {description});
    if (!code.isValid())
        throw Failure(FailureNumber::InvalidArgument,
                      QStringLiteral("The song type \"%1\" is not in the list of song types.").arg(description));
    return code.toInt();
}

int episodeCount(const QString &text, const QString &boxName)
{
    bool ok = false;
    const int count = text.trimmed().toInt(&ok);
    if (!ok || count < 0)
        throw Failure(FailureNumber::TypeMismatch, QStringLiteral("Enter a number of episodes in %1.").arg(boxName));
    return count;
}

QString lineNumberText(int line)
{
    return QString::number(line).rightJustified(5, u'0');
}
