#include "xmltext.h"

#include <QXmlStreamReader>

QString readXmlText(QXmlStreamReader &xml, int depth, bool keep, const XmlInnerElement &inner, qsizetype maxChars)
{
    QString text;
    int open = 1;
    // Inside a skipped element nothing more is kept, down to its end.
    int skipFrom = 0;
    while (open > 0) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++open;
            if (depth + open - 1 > kMaxXmlDepth) {
                xml.raiseError(QStringLiteral("it nests its elements too deeply"));
                return text;
            }
            if (keep && skipFrom == 0 && inner && inner(xml, text) == XmlInner::Skip)
                skipFrom = open;
            break;
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            if (keep && skipFrom == 0)
                text += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            if (open == skipFrom)
                skipFrom = 0;
            --open;
            break;
        case QXmlStreamReader::Invalid: return text;
        case QXmlStreamReader::EndDocument:
            xml.raiseError(QStringLiteral("The document ends inside an element"));
            return text;
        default: break;
        }
        if (maxChars >= 0 && text.size() > maxChars) {
            xml.raiseError(QStringLiteral("it holds a text of more than %1 characters").arg(maxChars));
            return text;
        }
    }
    return text;
}

QString xmlAttribute(const QXmlStreamReader &xml, QStringView name)
{
    // Held const, the list shares the reader's: walking a non-const one would copy every attribute first.
    const QXmlStreamAttributes attributes = xml.attributes();
    for (const QXmlStreamAttribute &attr : attributes) {
        if (attr.name() == name)
            return attr.value().toString();
    }
    return QString();
}

QStringView xmlAttributeView(const QXmlStreamReader &xml, QStringView name)
{
    // The values lie in text the reader itself holds until it reads on, not in this shared list.
    const QXmlStreamAttributes attributes = xml.attributes();
    for (const QXmlStreamAttribute &attr : attributes) {
        if (attr.name() == name)
            return attr.value();
    }
    return {};
}
