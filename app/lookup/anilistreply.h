#pragma once

#include "httpfetch.h"
#include "lookupservice.h"

#include <QJsonObject>
#include <variant>

// Reading AniList's answers: widget-free and network-free, so tests hand it bodies directly.
namespace AniList {

// Where and how a request or answer failed, in the words the user is shown.
struct FailedAnswer
{
    QString message;
    LookupFailure kind;
};

std::variant<QList<LookupMatch>, FailedAnswer> readSearchAnswer(const HttpResult &result);
std::variant<LookupDetails, FailedAnswer> readDetailsAnswer(const HttpResult &result);

// The field values and information text of one Media object; a missing, null or mistyped field is "".
LookupDetails detailsFromMedia(const QJsonObject &media);
// A description's HTML as plain text: line breaks kept, other tags dropped, character entities decoded.
QString plainDescription(const QString &html);

}
