/*
 * Reads the entry editor's lists and one stored title. Lookup lists come from shared recordsets
 * that are re-queried first. A title is read with statements of its own on the catalogue
 * connection: first its ANIME row, then its web sites and songs in line order, then its other
 * names. Numeric columns go through wholeNumber, so any stored value that is not a whole number
 * fails the whole read with a type-mismatch Failure that names the column.
 */
#include "titlereader.h"

#include "catalogue.h"
#include "failure.h"
#include "genreorder.h"
#include "sqlstatement.h"
#include "texthelpers.h"

#include <QSqlDatabase>

namespace {

// The value is read as text and trimmed first: " 12 " gives 12, while an empty or fractional value
// fails.
int wholeNumber(const QVariant &value, const QString &what)
{
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    if (!ok)
        throw Failure(FailureNumber::TypeMismatch,
                      QStringLiteral("Type mismatch: %1 is \"%2\", not a whole number.").arg(what, value.toString()));
    return number;
}
}

QStringList lookupDescriptions(Recordset &recordset)
{
    // The recordset is re-queried first so the list shows the table as it is now, not as of an
    // earlier read.
    recordset.requery();
    QStringList descriptions;
    for (int row = 0; row < recordset.recordCount(); ++row)
        descriptions << recordset.text(row, QStringLiteral("DESCRIPTION"));
    return descriptions;
}

QList<LookupRow> lookupRows(Recordset &recordset, const QString &codeColumn)
{
    recordset.requery();
    QList<LookupRow> rows;
    // A code that is not a whole number fails, and the message names the code column.
    for (int row = 0; row < recordset.recordCount(); ++row)
        rows << LookupRow{wholeNumber(recordset.value(row, codeColumn), codeColumn),
                          recordset.text(row, QStringLiteral("DESCRIPTION"))};
    return rows;
}

QStringList genresByDescription()
{
    // A query of its own: the shared genre recordset keeps its code order for every other window.
    return genreDescriptions(cnCatalogue());
}

TitleRecord readTitle(const QString &animeId)
{
    const QSqlDatabase db = cnCatalogue();
    TitleRecord record;
    SqlStatement title(db,
                       QStringLiteral("SELECT ANIMETITLE, FAVOURITE, RATING, EPITOTAL, EPIDL, EPICOPIED, STATUS, "
                                      "ANIMECATG, COMMENT, ANIMEGENRE, OPTIONAL01, OPTIONAL02, OPTIONAL03, "
                                      "OPTIONAL04, OPTIONAL05, OPTIONAL06, OPTIONAL07, OPTIONAL08, OPTIONAL09, "
                                      "OPTIONAL10 FROM ANIME WHERE ANIMEID = ?"),
                       {animeId});
    // A key with no row fails with number 3021.
    if (!title.next())
        throw Failure(3021, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    record.title = title.value(0).toString().trimmed();
    // A stored 0 means favourite; any other whole number means not.
    record.favourite = wholeNumber(title.value(1), QStringLiteral("FAVOURITE")) == 0;
    record.rating = wholeNumber(title.value(2), QStringLiteral("RATING"));
    record.total = wholeNumber(title.value(3), QStringLiteral("EPITOTAL"));
    record.downloaded = wholeNumber(title.value(4), QStringLiteral("EPIDL"));
    record.copied = wholeNumber(title.value(5), QStringLiteral("EPICOPIED"));
    record.status = wholeNumber(title.value(6), QStringLiteral("STATUS"));
    record.category = wholeNumber(title.value(7), QStringLiteral("ANIMECATG"));
    record.comment = title.value(8).toString();
    record.genres = title.value(9).toString().trimmed();
    // Select columns 10 to 19 are OPTIONAL01 to OPTIONAL10, read into entries 0 to 9.
    for (int n = 0; n < 10; ++n)
        record.optional[n] = title.value(10 + n).toString().trimmed();

    SqlStatement sites(db, QStringLiteral("SELECT WEBSITE FROM WEBSITE WHERE ANIMEID = ? ORDER BY LINENUM"), {animeId});
    while (sites.next())
        record.webSites << sites.value(0).toString().trimmed();

    // A song whose type has no row keeps its code, so saving the title keeps the song.
    SqlStatement songs(db,
                       QStringLiteral("SELECT MUSIC.MUSIC, MUSIC.SINGER, MUSICTYPE.DESCRIPTION, MUSIC.TYPE FROM MUSIC "
                                      "LEFT JOIN MUSICTYPE ON MUSIC.TYPE = MUSICTYPE.MUSICTYPE "
                                      "WHERE MUSIC.ANIMEID = ? ORDER BY MUSIC.LINENUM"),
                       {animeId});
    while (songs.next()) {
        // When the joined description comes back valid, the line keeps code -1. Otherwise
        // MUSIC.TYPE is parsed and kept as the stored code.
        const bool typeKnown = songs.value(2).isValid();
        record.songs << SongLine{songs.value(0).toString().trimmed(), songs.value(1).toString().trimmed(),
                                 songs.value(2).toString().trimmed(),
                                 typeKnown ? -1 : wholeNumber(songs.value(3), QStringLiteral("the song type"))};
    }
    record.otherNames = OtherNames::read(db, animeId);
    return record;
}

QList<int> genrePositions(const QString &indexList, int genreCount)
{
    QList<int> positions;
    const QString trimmed = indexList.trimmed();
    // An empty or blank list gives no positions rather than failing.
    if (trimmed.isEmpty())
        return positions;
    const int items = CountListItems(trimmed);
    // Items are counted from 1. Example: "0, 4, 12" with 10 genres fails on 12, since positions
    // run from 0 to genreCount - 1.
    for (int n = 1; n <= items; ++n) {
        const int position = wholeNumber(GetListItem(trimmed, n), QStringLiteral("the genre position"));
        if (position < 0 || position >= genreCount)
            throw Failure(FailureNumber::InvalidArgument,
                          QStringLiteral("Genre position %1 is not in the genre list of %2 genres.")
                              .arg(position)
                              .arg(genreCount));
        positions << position;
    }
    return positions;
}

int raisedToEpisode(int count, const QString &episode)
{
    // Example: count 3 and episode "7" give 7; count 9 and episode "7" give 9; episode "7a" fails.
    const int number = wholeNumber(episode, QStringLiteral("the episode"));
    return count < number ? number : count;
}
