#pragma once

#include <QByteArray>
#include <QString>

// The GraphQL requests sent to AniList. The title only ever travels as a variable, never inside the query text.
namespace AniList {

// The service's name as the user sees it in captions and messages.
extern const QString kServiceName;

QByteArray searchRequest(const QString &title);
QByteArray detailsRequest(qint64 id);

}
