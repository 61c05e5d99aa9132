#include "releasefeed.h"

#include "failure.h"
#include "feedxml.h"
#include "ownedtitles.h"
#include "releasename.h"
#include "rssfeed.h"

#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

const QString kSource = QStringLiteral("Release feed");

// Where the site's layout keeps each value: positions of child elements, counted from 0 as the document's
// child lists number them.
constexpr int kSeriesAt = 6;
constexpr int kEpisodeAt = 7;
constexpr int kVersionAt = 8;
constexpr int kNoteAt = 9;
constexpr int kSizeAt = 11;
constexpr int kGroupNameAt = 1;
constexpr int kTorrentAddressAt = 4;

// An element as far as the release reader needs it: its text only where a position read asks for it.
struct Element
{
    QString name;
    QString text;
    QList<Element> children;
    qint64 line = 0;
    qint64 column = 0;
};

Element startOf(const QXmlStreamReader &xml)
{
    return Element{xml.name().toString(), {}, {}, xml.lineNumber(), xml.columnNumber()};
}

bool isReadPosition(int position)
{
    return position == kSeriesAt || position == kEpisodeAt || position == kVersionAt || position == kNoteAt
        || position == kSizeAt;
}

// Reads a child of a release standing at position. Only the texts the release is built from are kept, so a
// deeply nested document costs its size once, not once per level.
Element readChild(QXmlStreamReader &xml, int position)
{
    Element child = startOf(xml);
    const bool keepOwn = isReadPosition(position);
    const int wanted = child.name == u"group" ? kGroupNameAt : child.name == u"torrent" ? kTorrentAddressAt : -1;
    if (wanted < 0) {
        child.text = readFeedText(xml, kSource, 2, keepOwn);
        return child;
    }
    // A group or torrent is read by the positions of its own children.
    while (true) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            const bool isWanted = child.children.size() == wanted;
            Element inner = startOf(xml);
            inner.text = readFeedText(xml, kSource, 3, isWanted || keepOwn);
            if (keepOwn)
                child.text += inner.text;
            if (!isWanted)
                inner.text.clear();
            child.children.append(std::move(inner));
            break;
        }
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            if (keepOwn)
                child.text += xml.text();
            break;
        case QXmlStreamReader::EndElement: return child;
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::EndDocument: throwMalformedFeed(xml, kSource);
        default: break;
        }
    }
}

// Reads the <release> element the reader stands on.
Element readRelease(QXmlStreamReader &xml)
{
    Element release = startOf(xml);
    while (true) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: release.children.append(readChild(xml, int(release.children.size()))); break;
        case QXmlStreamReader::EndElement: return release;
        case QXmlStreamReader::Invalid:
        case QXmlStreamReader::EndDocument: throwMalformedFeed(xml, kSource);
        default: break;
        }
    }
}

// The trimmed text of a child by position; a release too short for it is wrong, never an empty value.
QString childText(const Element &element, int position)
{
    if (position >= element.children.size())
        throw Failure(FailureNumber::InvalidArgument,
                      QStringLiteral("The <%1> element has no child element at position %2")
                              .arg(element.name)
                              .arg(position)
                          + placeInFeed(element.line, element.column) + u'.',
                      kSource);
    return element.children.at(position).text.trimmed();
}

std::optional<double> numberIn(const QString &text)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    double value = QLocale().toDouble(trimmed, &ok);
    if (!ok) // a feed writes plain numbers whatever the user's locale
        value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString sizeText(double bytes)
{
    return QLocale().toString(bytes / 1000000.0, 'f', 2) + QStringLiteral(" MB");
}

Release toRelease(const Element &element)
{
    Release release;
    release.matchKey = childText(element, kSeriesAt);
    release.title = release.matchKey;
    const QString version = childText(element, kVersionAt);
    if (!version.isEmpty()) {
        if (isNumericText(version))
            release.title += QStringLiteral(" - Version ") + version;
        else
            release.title += QStringLiteral(" - ") + version + QStringLiteral(" version");
    }
    const QString note = childText(element, kNoteAt);
    if (!note.isEmpty())
        release.title += u' ' + note;
    release.episode = childText(element, kEpisodeAt);
    release.handedEpisode = editorEpisode(release.episode);

    QStringList groups;
    for (const Element &child : element.children) {
        if (child.name == u"group")
            groups.append(childText(child, kGroupNameAt));
        else if (child.name == u"torrent")
            release.torrent = childText(child, kTorrentAddressAt); // the last one counts
    }
    release.group = groups.join(QStringLiteral(", "));

    const QString size = childText(element, kSizeAt);
    const std::optional<double> bytes = numberIn(size);
    if (!bytes)
        throw Failure(FailureNumber::TypeMismatch,
                      QStringLiteral("The size \"%1\" is not a number").arg(size) + placeInFeed(element.line, element.column)
                          + u'.',
                      kSource);
    release.size = sizeText(*bytes);
    release.identity = release.torrent;
    release.rule = MatchRule::Exact;
    return release;
}

// Moves the reader to the root element and returns its name; an empty body or a broken start fails here.
QString rootName(QXmlStreamReader &xml, const QByteArray &body)
{
    if (body.trimmed().isEmpty())
        throw Failure(FailureNumber::InvalidArgument, QStringLiteral("The feed is empty."), kSource);
    if (!xml.readNextStartElement())
        throwMalformedFeed(xml, kSource);
    return xml.name().toString();
}

[[noreturn]] void throwUnknownRoot(const QXmlStreamReader &xml, const QString &name)
{
    throw Failure(FailureNumber::InvalidArgument,
                  QStringLiteral("The feed's root element <%1> is not one of a release feed").arg(name)
                      + placeInFeed(xml) + u'.',
                  kSource);
}

}

bool isNumericText(const QString &text)
{
    bool ok = false;
    QLocale().toDouble(text.trimmed(), &ok);
    return ok;
}

QString megabytesText(const QString &bytes)
{
    const std::optional<double> value = numberIn(bytes);
    if (!value)
        throw Failure(FailureNumber::TypeMismatch, QStringLiteral("The size \"%1\" is not a number.").arg(bytes),
                      kSource);
    return sizeText(*value);
}

QList<Release> parseReleaseFeed(const QByteArray &body)
{
    QXmlStreamReader xml(body);
    const QString root = rootName(xml, body);
    if (root != u"animesuki")
        throwUnknownRoot(xml, root);
    QList<Release> releases;
    while (xml.readNextStartElement()) {
        if (xml.name() == u"release")
            releases.append(toRelease(readRelease(xml)));
        else
            skipFeedElement(xml, kSource, 1);
    }
    // The whole document must be sound, also after the last release.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        throwMalformedFeed(xml, kSource);
    return releases;
}

Release releaseFromRssItem(const RssItem &item)
{
    const ReleaseName name = parseReleaseName(item.title);
    Release release;
    release.rule = MatchRule::Series;
    // A name the parser finds no series in is still listed, under the whole name.
    release.matchKey = name.series.trimmed().isEmpty() ? item.title.simplified() : name.series.trimmed();
    release.seriesKey = name.series.trimmed().isEmpty() ? normalisedSeriesTitle(release.matchKey) : releaseMatchKey(name);
    if (!name.otherTitle.trimmed().isEmpty()) {
        ReleaseName other = name;
        other.series = name.otherTitle;
        release.otherSeriesKey = releaseMatchKey(other);
    }

    release.title = release.matchKey;
    if (name.version > 0)
        release.title += QStringLiteral(" - Version ") + QString::number(name.version);
    QStringList notes;
    if (name.batch)
        notes.append(QStringLiteral("Batch"));
    if (!name.volume.isEmpty())
        notes.append(QStringLiteral("Vol. ") + name.volume.text);
    if (!name.resolution.isEmpty())
        notes.append(name.resolution);
    if (!notes.isEmpty())
        release.title += QStringLiteral(" [") + notes.join(u' ') + u']';

    release.episode = name.episode.text;
    // The editor counts whole episodes: a range gives its last, "07.5" the one it follows.
    release.handedEpisode = name.episode.isEmpty() ? QStringLiteral("0") : QString::number(qint64(name.episode.last));
    release.group = name.group;
    // A size with its unit is shown as the tracker writes it; a bare count of bytes in megabytes.
    const QString size = item.size.trimmed();
    const bool hasUnit = std::any_of(size.cbegin(), size.cend(), [](QChar c) { return c.isLetter(); });
    if (!size.isEmpty() && (hasUnit || item.sizeBytes < 0))
        release.size = size;
    else if (item.sizeBytes >= 0)
        release.size = sizeText(double(item.sizeBytes));
    release.torrent = item.torrentAddress();
    // Two trackers listing one torrent agree on its info hash, whatever addresses they give.
    static const QRegularExpression magnetHash(QStringLiteral("urn:btih:([0-9a-fA-F]{40})(?![0-9a-zA-Z])"));
    const QString hash = !item.infoHash.trimmed().isEmpty() ? item.infoHash.trimmed()
                                                            : magnetHash.match(release.torrent).captured(1);
    if (!hash.isEmpty())
        release.identity = QStringLiteral("btih:") + hash.toLower();
    else if (!release.torrent.isEmpty())
        release.identity = release.torrent;
    else
        release.identity = item.guid.trimmed();
    return release;
}

QList<Release> readReleaseFeed(const QByteArray &body)
{
    QXmlStreamReader xml(body);
    const QString root = rootName(xml, body);
    if (root == u"animesuki")
        return parseReleaseFeed(body);
    if (root == u"rss") {
        const QList<RssItem> items = parseRssFeed(body);
        QList<Release> releases;
        releases.reserve(items.size());
        for (const RssItem &item : items)
            releases.append(releaseFromRssItem(item));
        return releases;
    }
    throwUnknownRoot(xml, root);
}

QString editorEpisode(const QString &episode)
{
    if (isNumericText(episode))
        return episode;
    const qsizetype dash = episode.indexOf(u'-');
    return dash < 0 ? QStringLiteral("0") : episode.mid(dash + 1);
}
