/*
 * Writes an entry editor's title to the catalogue: saveNew inserts a title and saveExisting
 * rewrites one. Each runs in a single transaction that is committed only at its end, so an early
 * return or a Failure leaves it uncommitted. Both first check for name clashes (saveNew also for a
 * duplicate title). They then write the ANIME row, the complete songs, the non-empty web sites and
 * the fitted other names. Titles and names are compared with KV_FOLD applied to both sides.
 */
#include "titlewriter.h"

#include "animeid.h"
#include "failure.h"
#include "songlines.h"
#include "sql.h"
#include "sqlstatement.h"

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
    // The order must match the column lists of both the INSERT in saveNew and the UPDATE in
    // saveExisting. Favourite is stored as 0 and not-favourite as 1, the way readTitle reads it
    // back.
    return {record.title.trimmed(), record.category, record.genres,    record.total,
            record.downloaded,      record.copied,   record.status,    record.comment.trimmed(),
            record.favourite ? 0 : 1, record.rating};
}

}

TitleWriter::Saved TitleWriter::saveNew(const TitleRecord &record)
{
    ScopedTransaction transaction(m_db);
    const QString title = record.title.trimmed();
    // Compares the trimmed title with every stored trimmed title. A match returns no id, the
    // stored spelling and a message, and writes nothing.
    const QVariant existing =
        scalar(m_db, QStringLiteral("SELECT ANIMETITLE FROM ANIME WHERE KV_FOLD(TRIM(ANIMETITLE)) = KV_FOLD(?) LIMIT 1"),
               {title});
    if (existing.isValid()) {
        const QString stored = existing.toString();
        return {QString(), stored, QStringLiteral("'") + stored + QStringLiteral("' already exists.")};
    }
    // An empty id is passed because the title has no row yet.
    if (std::optional<QString> clash = nameClash(QString(), record))
        return {QString(), std::nullopt, std::move(clash)};

    // The id is made only after both checks pass, and inside the transaction.
    const QString animeId = NewAnimeId(m_db, title);
    runSql(m_db,
           QStringLiteral("INSERT INTO ANIME(ANIMEID, ANIMETITLE, ANIMECATG, ANIMEGENRE, EPITOTAL, EPIDL, EPICOPIED, "
                          "STATUS, COMMENT, FAVOURITE, RATING, OPTIONAL01, OPTIONAL02, OPTIONAL03, OPTIONAL04, "
                          "OPTIONAL05, OPTIONAL06, OPTIONAL07, OPTIONAL08, OPTIONAL09, OPTIONAL10) "
                          "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           QVariantList{animeId} + rowValues(record) + optionalValues(record));
    writeSongsAndSites(animeId, record);
    // The names written are the fitted list, the same list nameClash checked.
    OtherNames::write(m_db, animeId, OtherNames::fitted(record.otherNames, record.title));
    transaction.commit();
    return {animeId, std::nullopt, std::nullopt};
}

std::optional<QString> TitleWriter::saveExisting(const QString &animeId, const TitleRecord &record)
{
    ScopedTransaction transaction(m_db);
    // A title deleted meanwhile (another window, another tool) is not brought back as songs and sites
    // without their title: the save fails and writes nothing.
    if (!scalar(m_db, QStringLiteral("SELECT 1 FROM ANIME WHERE ANIMEID = ?"), {animeId}).isValid())
        throw Failure(3021, QStringLiteral("The title %1 is no longer in the catalogue; it was not saved.").arg(animeId));
    // A clash returns its message with nothing written.
    if (std::optional<QString> clash = nameClash(animeId, record))
        return clash;
    runSql(m_db,
           QStringLiteral("UPDATE ANIME SET ANIMETITLE = ?, ANIMECATG = ?, ANIMEGENRE = ?, EPITOTAL = ?, EPIDL = ?, "
                          "EPICOPIED = ?, STATUS = ?, COMMENT = ?, FAVOURITE = ?, RATING = ?, OPTIONAL01 = ?, "
                          "OPTIONAL02 = ?, OPTIONAL03 = ?, OPTIONAL04 = ?, OPTIONAL05 = ?, OPTIONAL06 = ?, "
                          "OPTIONAL07 = ?, OPTIONAL08 = ?, OPTIONAL09 = ?, OPTIONAL10 = ? WHERE ANIMEID = ?"),
           rowValues(record) + optionalValues(record) + QVariantList{animeId});
    // Songs and sites are replaced wholesale, so the stored line numbers follow the grid as it is
    // now.
    runSql(m_db, QStringLiteral("DELETE FROM MUSIC WHERE ANIMEID = ?"), {animeId});
    runSql(m_db, QStringLiteral("DELETE FROM WEBSITE WHERE ANIMEID = ?"), {animeId});
    writeSongsAndSites(animeId, record);
    OtherNames::write(m_db, animeId, OtherNames::fitted(record.otherNames, record.title));
    transaction.commit();
    return std::nullopt;
}

std::optional<QString> TitleWriter::nameClash(const QString &animeId, const TitleRecord &record)
{
    // When OtherNames::present is false, no name check is made.
    if (!OtherNames::present(m_db))
        return std::nullopt;
    // A blank title is not checked against other names.
    const QString title = record.title.trimmed();
    // The title against the other titles' other names; the title against their titles is the duplicate check.
    if (!title.isEmpty()) {
        SqlStatement named(m_db,
                           QStringLiteral("SELECT OTHERNAME.NAME, ANIME.ANIMETITLE FROM OTHERNAME "
                                          "JOIN ANIME ON ANIME.ANIMEID = OTHERNAME.ANIMEID "
                                          "WHERE OTHERNAME.ANIMEID <> ? AND KV_FOLD(TRIM(OTHERNAME.NAME)) = KV_FOLD(?) "
                                          "LIMIT 1"),
                           {animeId, title});
        if (named.next())
            return QStringLiteral("'%1' is already another name of '%2'.")
                .arg(named.value(0).toString().trimmed(), named.value(1).toString().trimmed());
    }
    // The names are fitted with the title, as the write does, so only names that will be saved are
    // checked.
    const QList<OtherName> names = OtherNames::fitted(record.otherNames, record.title);
    if (names.isEmpty())
        return std::nullopt;
    // One pass over each table for all the names, however many there are.
    QVariantList folded{animeId};
    // The first bound value is animeId, for ANIMEID <> ?; then comes one value per name, in the
    // order of the IN list.
    for (const OtherName &name : names)
        folded << name.name;
    // Example: three names give (KV_FOLD(?), KV_FOLD(?), KV_FOLD(?)). names is not empty here, so
    // the repeat count is never negative.
    const QString among = QStringLiteral("(KV_FOLD(?)") + QStringLiteral(", KV_FOLD(?)").repeated(names.size() - 1)
        + QStringLiteral(")");
    SqlStatement titled(m_db,
                        QStringLiteral("SELECT ANIMETITLE FROM ANIME WHERE ANIMEID <> ? AND KV_FOLD(TRIM(ANIMETITLE)) "
                                       "IN ")
                            + among + QStringLiteral(" LIMIT 1"),
                        folded);
    // A name that matches another title's title is reported before one that matches another
    // title's other name.
    if (titled.next())
        return QStringLiteral("'%1' already exists as a title.").arg(titled.value(0).toString().trimmed());
    SqlStatement named(m_db,
                       QStringLiteral("SELECT OTHERNAME.NAME, ANIME.ANIMETITLE FROM OTHERNAME "
                                      "JOIN ANIME ON ANIME.ANIMEID = OTHERNAME.ANIMEID "
                                      "WHERE OTHERNAME.ANIMEID <> ? AND KV_FOLD(TRIM(OTHERNAME.NAME)) IN ")
                           + among + QStringLiteral(" LIMIT 1"),
                       folded);
    if (named.next())
        return QStringLiteral("'%1' is already another name of '%2'.")
            .arg(named.value(0).toString().trimmed(), named.value(1).toString().trimmed());
    return std::nullopt;
}

void TitleWriter::writeSongsAndSites(const QString &animeId, const TitleRecord &record)
{
    // Lines keep their grid numbers, so a skipped incomplete line leaves a gap.
    for (int i = 0; i < record.songs.size(); ++i) {
        const SongLine &song = record.songs.at(i);
        // Lines that songIsComplete rejects, empty ones included, are skipped.
        if (!songIsComplete(song))
            continue;
        const QString title = song.title.trimmed();
        const QString singer = song.singer.trimmed();
        const QString type = song.type.trimmed();
        // The stored code is used only when no description was chosen. A chosen description is
        // looked up instead, and one that is not in MUSICTYPE throws and fails the whole save.
        const bool keepsStoredType = type.isEmpty() && song.storedTypeCode >= 0;
        runSql(m_db, QStringLiteral("INSERT INTO MUSIC(ANIMEID, LINENUM, MUSIC, SINGER, TYPE) VALUES(?, ?, ?, ?, ?)"),
               {animeId, lineNumberText(i + 1), title, singer,
                keepsStoredType ? song.storedTypeCode : musicTypeCode(type)});
    }
    for (int i = 0; i < record.webSites.size(); ++i) {
        const QString address = record.webSites.at(i).trimmed();
        // Blank addresses are skipped but the others keep their own numbers, so WEBSITE line
        // numbers can have gaps too.
        if (address.isEmpty())
            continue;
        runSql(m_db, QStringLiteral("INSERT INTO WEBSITE(ANIMEID, LINENUM, WEBSITE) VALUES(?, ?, ?)"),
               {animeId, lineNumberText(i + 1), address});
    }
}

int TitleWriter::musicTypeCode(const QString &description)
{
    // Ordered by code, so that among descriptions KV_FOLD makes equal, the lowest code comes
    // first.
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
    // Example: " 12 " gives 12, while "-1", "" or "twelve" fail with a message naming boxName.
    if (!ok || count < 0)
        throw Failure(FailureNumber::TypeMismatch, QStringLiteral("Enter a number of episodes in %1.").arg(boxName));
    return count;
}

QString lineNumberText(int line)
{
    // Pads to five digits, so 7 gives "00007". A number longer than five digits is kept whole.
    return QString::number(line).rightJustified(5, u'0');
}
