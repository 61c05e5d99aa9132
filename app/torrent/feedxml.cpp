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
    if (reason.endsWith(u'.'))
        reason.chop(1);
    throw Failure(FailureNumber::InvalidArgument,
                  QStringLiteral("The feed is not a well-formed document: ") + reason + placeInFeed(xml) + u'.', source);
}

QString readFeedText(QXmlStreamReader &xml, const QString &source, int depth, bool keep)
{
    QString text;
    int open = 1;
    while (open > 0) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++open;
            if (depth + open - 1 > kMaxFeedDepth)
                throw Failure(FailureNumber::InvalidArgument,
                              QStringLiteral("The feed is not a well-formed document: it nests its elements too deeply")
                                  + placeInFeed(xml) + u'.',
                              source);
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            if (keep)
                text += xml.text();
            break;
        case QXmlStreamReader::EndElement: --open; break;
        case QXmlStreamReader::Invalid: throwMalformedFeed(xml, source);
        case QXmlStreamReader::EndDocument:
            xml.raiseError(QStringLiteral("The document ends inside an element"));
            throwMalformedFeed(xml, source);
        default: break;
        }
    }
    return text;
}
