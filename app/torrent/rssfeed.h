#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// One <item> of an RSS 2.0 feed, with what torrent trackers add to it. A value the item does not give is
// empty or -1.
struct RssItem
{
    QString title;        // the release name
    QString link;
    QString enclosureUrl; // <enclosure url="...">, usually the torrent file
    QString guid;
    QString pubDateText;  // as the feed writes it
    QDateTime pubDate;    // invalid when the text is not an RFC 2822 date
    int seeders = -1;
    int leechers = -1;
    QString size;         // as the tracker writes it: "686.4 MiB"
    qint64 sizeBytes = -1; // from the tracker's size, an indexer's size attribute or the description
    QString infoHash;
    QString category;

    // The address that fetches the torrent: the enclosure, else the link, else a magnet address built from the
    // info hash; "" when the item gives none.
    QString torrentAddress() const;
};

// The namespace of the nyaa tracker's extension elements (<nyaa:seeders>, <nyaa:size>, ...).
inline constexpr QStringView kNyaaNamespace = u"https://nyaa.si/xmlns/nyaa";

// Reads the items of an RSS 2.0 document (rss/channel/item) in document order. Throws Failure naming the line
// and column when the document is not well-formed, and when its root is not <rss>.
QList<RssItem> parseRssFeed(const QByteArray &bytes);

// Bytes of a size text such as "686.4 MiB", "1.2 GB" or "532 KiB"; -1 when it is not one.
qint64 sizeTextBytes(QStringView text);
