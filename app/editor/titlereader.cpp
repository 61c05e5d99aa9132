#include "titlereader.h"

#include "catalogue.h"
#include "failure.h"
#include "texthelpers.h"

#include <QScopeGuard>

namespace {

int wholeNumber(const QVariant &value, const QString &what)
{
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    if (!ok)
        throw Failure(FailureNumber::TypeMismatch,
                      QStringLiteral("Type mismatch: %1 is \"%2\", not a whole number.").arg(what, value.toString()));
    return number;
}

QString optionalColumn(int n)
{
    return QStringLiteral("OPTIONAL%1").arg(n, 2, 10, QChar(u'0'));
}

}

QStringList lookupDescriptions(Recordset &recordset)
{
    recordset.requery();
    QStringList descriptions;
    for (int row = 0; row < recordset.recordCount(); ++row)
        descriptions << recordset.text(row, QStringLiteral("DESCRIPTION"));
    return descriptions;
}

QStringList genresByDescription()
{
    rsGenre.requery();
    rsGenre.setSort(QStringLiteral("DESCRIPTION ASC"));
    return lookupDescriptions(rsGenre);
}

void restoreGenreOrder()
{
    rsGenre.setSort(QStringLiteral("GENRE ASC"));
}

TitleRecord readTitle(const QString &animeId)
{
    TitleRecord record;
    {
        rsAnimeEdit.requery();
        const auto clear = qScopeGuard([] { rsAnimeEdit.clearFilter(); });
        rsAnimeEdit.setFilter(QStringLiteral("ANIME.ANIMEID = ?"), {animeId});
        record.title = rsAnimeEdit.text(0, QStringLiteral("ANIMETITLE"));
        record.favourite = wholeNumber(rsAnimeEdit.value(0, QStringLiteral("FAVOURITE")), QStringLiteral("FAVOURITE")) == 0;
        record.rating = wholeNumber(rsAnimeEdit.value(0, QStringLiteral("RATING")), QStringLiteral("RATING"));
        record.total = wholeNumber(rsAnimeEdit.value(0, QStringLiteral("EPITOTAL")), QStringLiteral("EPITOTAL"));
        record.downloaded = wholeNumber(rsAnimeEdit.value(0, QStringLiteral("EPIDL")), QStringLiteral("EPIDL"));
        record.copied = wholeNumber(rsAnimeEdit.value(0, QStringLiteral("EPICOPIED")), QStringLiteral("EPICOPIED"));
        record.status = wholeNumber(rsAnimeEdit.value(0, QStringLiteral("ANIME.STATUS")), QStringLiteral("STATUS"));
        record.category = wholeNumber(rsAnimeEdit.value(0, QStringLiteral("ANIMECATG")), QStringLiteral("ANIMECATG"));
        record.comment = rsAnimeEdit.value(0, QStringLiteral("COMMENT")).toString();
        record.genres = rsAnimeEdit.text(0, QStringLiteral("ANIMEGENRE"));
        for (int n = 1; n <= 10; ++n)
            record.optional[n - 1] = rsAnimeEdit.text(0, optionalColumn(n));
    }
    {
        rsWebSite.requery();
        const auto clear = qScopeGuard([] { rsWebSite.clearFilter(); });
        rsWebSite.setFilter(QStringLiteral("ANIMEID = ?"), {animeId});
        for (int row = 0; row < rsWebSite.recordCount(); ++row)
            record.webSites << rsWebSite.text(row, QStringLiteral("WEBSITE"));
    }
    {
        rsMusic.requery();
        const auto clear = qScopeGuard([] { rsMusic.clearFilter(); });
        rsMusic.setFilter(QStringLiteral("MUSIC.ANIMEID = ?"), {animeId});
        for (int row = 0; row < rsMusic.recordCount(); ++row)
            record.songs << SongLine{rsMusic.text(row, QStringLiteral("MUSIC")), rsMusic.text(row, QStringLiteral("SINGER")),
                                     rsMusic.text(row, QStringLiteral("DESCRIPTION"))};
    }
    return record;
}

QList<int> genrePositions(const QString &indexList, int genreCount)
{
    QList<int> positions;
    const QString trimmed = indexList.trimmed();
    if (trimmed.isEmpty())
        return positions;
    const int items = CountListItems(trimmed);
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
    const int number = wholeNumber(episode, QStringLiteral("the episode"));
    return count < number ? number : count;
}
