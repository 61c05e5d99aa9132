#include "rssfeed.h"

#include "failure.h"
#include "feedxml.h"

#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cmath>

namespace {

const QString kSource = QStringLiteral("RSS feed");

// RSS's own elements have no namespace; a tracker's extensions are told apart by their namespace's address.
bool isRss(const QXmlStreamReader &xml, QStringView name)
{
    return xml.namespaceUri().isEmpty() && xml.name() == name;
}

// Torznab and Newznab indexers put what they know of a release in <torznab:attr name="..." value="..."/>.
bool isIndexerAttribute(const QXmlStreamReader &xml)
{
    return xml.name() == u"attr"
        && (xml.namespaceUri() == u"http://torznab.com/schemas/2015/feed"
            || xml.namespaceUri() == u"http://www.newznab.com/DTD/2010/feeds/attributes/");
}

QString elementText(QXmlStreamReader &xml)
{
    return readFeedText(xml, kSource).trimmed();
}

void skipElement(QXmlStreamReader &xml)
{
    skipFeedElement(xml, kSource);
}

// The first size a tracker's description names, such as "Size: 1.2 GiB" or "... | 350.5 MiB | ...".
QString sizeInDescription(const QString &description)
{
    static const QRegularExpression size(
        QStringLiteral("(?<![\\w.,])(\\d+(?:[.,]\\d+)*)(?:\\s|&nbsp;)*(TiB|GiB|MiB|KiB|TB|GB|MB|KB)(?![A-Za-z])"),
        QRegularExpression::CaseInsensitiveOption);
    // A size is named near the start; a description of megabytes is not searched to its end.
    const QRegularExpressionMatch match = size.match(QStringView(description).left(64 * 1024));
    return match.hasMatch() ? match.captured(1) + u' ' + match.captured(2) : QString();
}

int count(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok && value >= 0 ? value : -1;
}

void readNyaaElement(QXmlStreamReader &xml, RssItem &item)
{
    const QStringView name = xml.name();
    if (name == u"seeders")
        item.seeders = count(elementText(xml));
    else if (name == u"leechers")
        item.leechers = count(elementText(xml));
    else if (name == u"size")
        item.size = elementText(xml);
    else if (name == u"infoHash")
        item.infoHash = elementText(xml);
    else if (name == u"category")
        item.category = elementText(xml);
    else
        skipElement(xml);
}

void readIndexerAttribute(QXmlStreamReader &xml, RssItem &item, qint64 &sizeBytes)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    const QStringView name = attributes.value(QLatin1String("name"));
    const QString value = attributes.value(QLatin1String("value")).trimmed().toString();
    if (name == u"size") {
        bool ok = false;
        const qint64 bytes = value.toLongLong(&ok);
        if (ok && bytes >= 0)
            sizeBytes = bytes;
    } else if (name == u"seeders") {
        item.seeders = count(value);
    } else if (name == u"infohash" && item.infoHash.isEmpty()) {
        item.infoHash = value;
    }
    skipElement(xml);
}

RssItem readItem(QXmlStreamReader &xml)
{
    RssItem item;
    qint64 indexerSize = -1;
    QString description;
    bool haveEnclosure = false;
    while (xml.readNextStartElement()) {
        if (xml.namespaceUri() == kNyaaNamespace) {
            readNyaaElement(xml, item);
        } else if (isIndexerAttribute(xml)) {
            readIndexerAttribute(xml, item, indexerSize);
        } else if (isRss(xml, u"size")) {
            item.size = elementText(xml);
        } else if (isRss(xml, u"description")) {
            description = elementText(xml);
        } else if (isRss(xml, u"title")) {
            item.title = elementText(xml);
        } else if (isRss(xml, u"link")) {
            item.link = elementText(xml);
        } else if (isRss(xml, u"guid")) {
            item.guid = elementText(xml);
        } else if (isRss(xml, u"pubDate")) {
            item.pubDateText = elementText(xml);
            item.pubDate = QDateTime::fromString(item.pubDateText, Qt::RFC2822Date);
        } else if (isRss(xml, u"enclosure") && !haveEnclosure) {
            // An item has one enclosure; a feed that repeats it keeps the first. Its length is that of the
            // .torrent file, not of the release, so it is never taken for the size.
            haveEnclosure = true;
            item.enclosureUrl = xml.attributes().value(QLatin1String("url")).trimmed().toString();
            skipElement(xml);
        } else {
            skipElement(xml);
        }
    }
    if (item.size.isEmpty() && indexerSize < 0)
        item.size = sizeInDescription(description);
    item.sizeBytes = item.size.isEmpty() ? indexerSize : sizeTextBytes(item.size);
    return item;
}

bool isHex(QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!(u >= u'0' && u <= u'9') && !(u >= u'a' && u <= u'f') && !(u >= u'A' && u <= u'F'))
            return false;
    }
    return true;
}

bool isBase32(QStringView text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!(u >= u'A' && u <= u'Z') && !(u >= u'a' && u <= u'z') && !(u >= u'2' && u <= u'7'))
            return false;
    }
    return true;
}

}

QString RssItem::torrentAddress() const
{
    if (!enclosureUrl.isEmpty())
        return enclosureUrl;
    if (!link.isEmpty())
        return link;
    // Only a well-formed hash becomes an address: anything else from the feed is not one.
    if ((infoHash.size() == 40 && isHex(infoHash)) || (infoHash.size() == 32 && isBase32(infoHash)))
        return QStringLiteral("magnet:?xt=urn:btih:") + infoHash;
    return {};
}

qint64 sizeTextBytes(QStringView text)
{
    text = text.trimmed();
    qsizetype numberEnd = 0;
    while (numberEnd < text.size()
           && (text[numberEnd].isDigit() || text[numberEnd] == u'.' || text[numberEnd] == u','))
        ++numberEnd;
    QString number = text.first(numberEnd).toString();
    // "1,5 GB" is written with a decimal comma; "1,234.5 MiB" groups its thousands.
    if (number.contains(u'.'))
        number.remove(u',');
    else
        number.replace(u',', u'.');
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    if (!ok || value < 0)
        return -1;

    const QStringView unit = text.sliced(numberEnd).trimmed();
    static const struct
    {
        QLatin1String name;
        double bytes;
    } units[] = {
        {QLatin1String(""), 1},           {QLatin1String("B"), 1},          {QLatin1String("bytes"), 1},
        {QLatin1String("KiB"), 1024.0},   {QLatin1String("MiB"), 1024.0 * 1024},
        {QLatin1String("GiB"), 1024.0 * 1024 * 1024}, {QLatin1String("TiB"), 1024.0 * 1024 * 1024 * 1024},
        {QLatin1String("KB"), 1e3},       {QLatin1String("MB"), 1e6},       {QLatin1String("GB"), 1e9},
        {QLatin1String("TB"), 1e12},
    };
    for (const auto &u : units) {
        if (unit.compare(u.name, Qt::CaseInsensitive) == 0) {
            const double bytes = std::round(value * u.bytes);
            // Beyond a petabyte no torrent is: a number that large is not a size.
            return bytes < 1e15 ? qint64(bytes) : -1;
        }
    }
    return -1;
}

QList<RssItem> parseRssFeed(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement())
        throwMalformedFeed(xml, kSource);
    if (!isRss(xml, u"rss"))
        throw Failure(FailureNumber::InvalidArgument,
                      QStringLiteral("The feed's root element <%1> is not <rss>").arg(xml.qualifiedName()) + placeInFeed(xml)
                          + u'.',
                      kSource);
    QList<RssItem> items;
    while (xml.readNextStartElement()) {
        if (!isRss(xml, u"channel")) {
            skipElement(xml);
            continue;
        }
        while (xml.readNextStartElement()) {
            if (isRss(xml, u"item"))
                items.append(readItem(xml));
            else
                skipElement(xml);
        }
    }
    // The whole document must be sound, also after the last item.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        throwMalformedFeed(xml, kSource);
    return items;
}
