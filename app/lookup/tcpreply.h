#pragma once

#include "lookupservice.h"

#include <QByteArray>
#include <QStringList>
#include <optional>
#include <variant>

// The text exchange with the title service: one request per connection naming a title and the fields
// wanted, and a reply of tagged elements that ends with "</OUTPUT>". Tags are found as plain text, first
// occurrence first.

extern const QString kReplyEnd;
// The service field codes a request asks for, in the order they are asked.
extern const QStringList kRequestedFields;

// The request for a title as it stands, in the Western code page, without a line end.
QByteArray titleRequest(const QString &title);

// The text between the first `open` and the first `close` after it; nothing when either is missing.
std::optional<QString> textBetween(const QString &reply, const QString &open, const QString &close);

// The number of matches a search reply announces: the leading number in the two characters after
// "<RESULT>", so at most 99; 0 when the reply has no such element.
int matchCount(const QString &reply);

// The information text of a reply for one title: one labelled line per value the title has, the
// description after a blank line on lines of its own, lines ending in "\n". Nothing when the reply lacks
// <TITLE> or <LINK> (the element whose start ends the information).
std::optional<QString> informationText(const QString &reply);

// A reply that does not give what was asked: the text the user is shown and where.
struct ReplyFailure
{
    QString message;
    LookupFailure kind;
};

// The matches of a search reply: none, the one title the reply describes, or the numbered items.
std::variant<QList<LookupMatch>, ReplyFailure> readSearchReply(const QString &reply);
// The information and field values of a reply for one title, or the service's error.
std::variant<LookupDetails, ReplyFailure> readDetailsReply(const QString &reply);
