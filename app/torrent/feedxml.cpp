/*
 * Gives the feed readers one way to say where a document breaks and to read an element's text,
 * turning any XML reader error into a thrown Failure.
 */
#include "feedxml.h"

#include "failure.h"

#include <QXmlStreamReader>

QString placeInFeed(qint64 line, qint64 column)
{
    return QStringLiteral(" (line %1, column %2)").arg(line).arg(column);
}

QString placeInFeed(const QXmlStreamReader &xml)
{
    return placeInFeed(xml.lineNumber(), xml.columnNumber());
}

void throwMalformedFeed(const QXmlStreamReader &xml, const QString &source)
{
    QString reason = xml.errorString();
    // The reader's reason loses its final period so the place can follow before the message's own
    // period.
    if (reason.endsWith(u'.'))
        reason.chop(1);
    throw Failure(FailureNumber::InvalidArgument,
                  QStringLiteral("The feed is not a well-formed document: ") + reason + placeInFeed(xml) + u'.', source);
}

QString readFeedText(QXmlStreamReader &xml, const QString &source, int depth, bool keep)
{
    const QString text = readXmlText(xml, depth, keep);
    if (xml.hasError())
        throwMalformedFeed(xml, source);
    return text;
}
