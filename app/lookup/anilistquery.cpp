#include "anilistquery.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString SearchQuery = QStringLiteral(
    "query ($search: String) { Page(perPage: 25) { media(search: $search, type: ANIME) "
    "{ id title { romaji english native } } } }");

const QString DetailsQuery = QStringLiteral(
    "query ($id: Int) { Media(id: $id, type: ANIME) { id title { romaji english } format episodes genres "
    "seasonYear startDate { year } studios { edges { isMain node { name isAnimationStudio } } } "
    "averageScore updatedAt description(asHtml: false) siteUrl } }");

QByteArray requestBody(const QString &query, const QJsonObject &variables)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("query"), query}, {QStringLiteral("variables"), variables}})
        .toJson(QJsonDocument::Compact);
}

}

namespace AniList {

const QString ServiceName = QStringLiteral("AniList");

QByteArray searchRequest(const QString &title)
{
    return requestBody(SearchQuery, QJsonObject{{QStringLiteral("search"), title}});
}

QByteArray detailsRequest(qint64 id)
{
    return requestBody(DetailsQuery, QJsonObject{{QStringLiteral("id"), id}});
}

}
