/*
 * Builds the JSON bodies posted to AniList. Each body pairs a fixed GraphQL query with a variables
 * object that holds the caller's title or id, serialised compactly.
 */
#include "anilistquery.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Asks for 25 results per page, which is the same cap readSearchAnswer applies when it lists them.
const QString kSearchQuery = QStringLiteral(
    "query ($search: String) { Page(perPage: 25) { media(search: $search, type: ANIME) "
    "{ id title { romaji english native } } } }");

const QString kDetailsQuery = QStringLiteral(
    "query ($id: Int) { Media(id: $id, type: ANIME) { id title { romaji english native } synonyms "
    "coverImage { large } format episodes genres "
    "seasonYear startDate { year } studios { edges { isMain node { name isAnimationStudio } } } "
    "averageScore updatedAt description(asHtml: false) siteUrl } }");

QByteArray requestBody(const QString &query, const QJsonObject &variables)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("query"), query}, {QStringLiteral("variables"), variables}})
        .toJson(QJsonDocument::Compact);
}

}

namespace AniList {

const QString kServiceName = QStringLiteral("AniList");

QByteArray searchRequest(const QString &title)
{
    return requestBody(kSearchQuery, QJsonObject{{QStringLiteral("search"), title}});
}

// The id goes in as a JSON number; AniListService::fetchDetails sends only ids it has checked are
// positive.
QByteArray detailsRequest(qint64 id)
{
    return requestBody(kDetailsQuery, QJsonObject{{QStringLiteral("id"), id}});
}

}
