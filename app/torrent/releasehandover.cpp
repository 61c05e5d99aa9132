#include "releasehandover.h"

#include "ownedtitles.h"
#include "seriestitle.h"

// Both use the titles the Grab marked against, read again only when the catalogue changed since.
ReleaseHandover addHandover(const QSqlDatabase &db, const Release &release)
{
    const auto titles = CatalogueTitles::owned(db);
    if (const qsizetype row = titles->matchOf(release); row >= 0)
        return {std::nullopt, u'\'' + titles->refusalName(release, row) + QStringLiteral("' already exists.")};
    return {EntryRequest{EntryMode::NewFromRelease, QString(), release.matchKey, release.handedEpisode}, QString()};
}

ReleaseHandover updateHandover(const QSqlDatabase &db, const Release &release)
{
    const auto titles = CatalogueTitles::owned(db);
    const qsizetype row = titles->updateTarget(release);
    if (row < 0) {
        // A later season of an owned series is no missing series: the user is told which season is missing.
        if (const qsizetype series = titles->otherSeasonOf(release); series >= 0)
            return {std::nullopt, u'\'' + titles->title(series) + QStringLiteral("' is in the catalogue, but not season ")
                                      + QString::number(seasonOfSeriesKey(release.seriesKey))};
        return {std::nullopt, u'\'' + release.matchKey + QStringLiteral("' not found in Kanvoro List.")};
    }
    return {EntryRequest{EntryMode::UpdateFromRelease, titles->animeId(row), QString(), release.handedEpisode},
            QString()};
}
