/*
 * Builds the feed documents the tests serve. releaseXml renders one FeedRelease as a release
 * element, feedXml wraps rendered releases in a UTF-8 document under one root element, and rssXml
 * renders RssEntry items as an RSS 2.0 channel with extension-namespace elements. Series, episode
 * and torrent URL text is HTML-escaped, while version, note, size and group names go in as
 * written. Fixed ids, a fixed date and empty filler elements surround the values, so a reader has
 * to find each value among other children rather than by being first.
 */
#include "feedfixture.h"

FeedRelease feedRelease(const QString &series, const QString &episode, const QString &torrent)
{
    FeedRelease release;
    release.series = series;
    release.episode = episode;
    // With no torrent given, the URL comes from qHash of the series. Different series therefore
    // usually get different links, and within one run the same series always gets the same link.
    release.torrents = {torrent.isEmpty() ? QStringLiteral("https://tracker.test/") + QString::number(qHash(series))
                                                + QStringLiteral(".torrent")
                                          : torrent};
    return release;
}

QString releaseXml(const FeedRelease &f)
{
    QString xml = QStringLiteral("<release><id>1</id><posted>2004-05-06</posted><a/><b/><c/><d/>");
    xml += QStringLiteral("<series>") + f.series.toHtmlEscaped() + QStringLiteral("</series>");
    xml += QStringLiteral("<episode>") + f.episode.toHtmlEscaped() + QStringLiteral("</episode>");
    xml += QStringLiteral("<version>") + f.version + QStringLiteral("</version>");
    xml += QStringLiteral("<note>") + f.note + QStringLiteral("</note>");
    xml += QStringLiteral("<e/><size>") + f.size + QStringLiteral("</size>");
    // Each group and each torrent gets its own element in list order, with every group written
    // before any torrent. An empty list writes none of that kind.
    for (const QString &group : f.groups)
        xml += QStringLiteral("<group><id>7</id><name>") + group + QStringLiteral("</name></group>");
    for (const QString &torrent : f.torrents)
        xml += QStringLiteral("<torrent><id>9</id><a/><b/><c/><url>") + torrent.toHtmlEscaped()
            + QStringLiteral("</url></torrent>");
    return xml + QStringLiteral("</release>");
}

QByteArray feedXml(const QString &releases)
{
    return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<animesuki>\n") + releases
            + QStringLiteral("\n</animesuki>\n"))
        .toUtf8();
}

QByteArray feedXml(const QList<FeedRelease> &releases)
{
    QString xml;
    for (const FeedRelease &release : releases)
        xml += releaseXml(release);
    // Delegates to the string overload, so both overloads write the same wrapper. An empty list
    // gives a root element with no releases in it.
    return feedXml(xml);
}

QByteArray rssXml(const QList<RssEntry> &items)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<rss version=\"2.0\" xmlns:nyaa=\"https://nyaa.si/xmlns/nyaa\"><channel>"
                                 "<title>Tracker</title><link>https://tracker.test/</link>\n");
    for (const RssEntry &item : items) {
        xml += QStringLiteral("<item><title>") + item.name.toHtmlEscaped() + QStringLiteral("</title><link>")
            + item.link.toHtmlEscaped() + QStringLiteral("</link><pubDate>Fri, 20 Oct 2023 14:32:05 -0000</pubDate>");
        // An empty infoHash leaves the extension element out entirely rather than writing it
        // empty.
        if (!item.infoHash.isEmpty())
            xml += QStringLiteral("<nyaa:infoHash>") + item.infoHash + QStringLiteral("</nyaa:infoHash>");
        // The size element always closes the item, and a newline follows each item.
        xml += QStringLiteral("<nyaa:size>") + item.size + QStringLiteral("</nyaa:size></item>\n");
    }
    return (xml + QStringLiteral("</channel></rss>\n")).toUtf8();
}
