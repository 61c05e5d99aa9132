#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One release of the site's own layout, as a test writes it.
struct FeedRelease
{
    QString series;
    QString episode = QStringLiteral("01");
    QString version;
    QString note;
    QString size = QStringLiteral("123456789");
    QStringList groups{QStringLiteral("Group")};
    QStringList torrents;
};

FeedRelease feedRelease(const QString &series, const QString &episode = QStringLiteral("01"),
                        const QString &torrent = QString());

// The release element: the values the list reads sit at their fixed positions among other children.
QString releaseXml(const FeedRelease &release);
// A whole feed document around the given releases.
QByteArray feedXml(const QString &releases);
QByteArray feedXml(const QList<FeedRelease> &releases);

// One item of a tracker's RSS feed: a release name with the tracker's own extensions.
struct RssEntry
{
    QString name;
    QString link;
    QString infoHash; // none when empty
    QString size = QStringLiteral("686.4 MiB");
};

// An RSS 2.0 document with the tracker's extension namespace.
QByteArray rssXml(const QList<RssEntry> &items);
