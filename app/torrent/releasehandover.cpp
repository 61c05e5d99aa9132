#include "releasehandover.h"

#include "ownedtitles.h"

ReleaseHandover addHandover(const QSqlDatabase &db, const Release &release)
{
    const QString &key = release.matchKey;
    if (CatalogueTitles::countEqual(db, key) > 0
        || (release.rule == MatchRule::Series && CatalogueTitles::holdsSeries(db, release.seriesKey)))
        return {std::nullopt, u'\'' + key + QStringLiteral("' already exists.")};
    return {EntryRequest{EntryMode::NewFromRelease, QString(), key, release.handedEpisode}, QString()};
}

ReleaseHandover updateHandover(const QSqlDatabase &db, const Release &release)
{
    const QString &key = release.matchKey;
    QString animeId;
    if (release.rule == MatchRule::Series)
        animeId = CatalogueTitles::firstWithSeries(db, release.seriesKey);
    if (animeId.isEmpty())
        animeId = CatalogueTitles::firstContaining(db, key);
    if (animeId.isEmpty())
        return {std::nullopt, u'\'' + key + QStringLiteral("' not found in Kanvoro List.")};
    return {EntryRequest{EntryMode::UpdateFromRelease, animeId, QString(), release.handedEpisode}, QString()};
}
