#include "releasefeed.h"

#include "failure.h"
#include "feedxml.h"
#include "ownedtitles.h"
#include "releasename.h"
#include "rssfeed.h"

#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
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

// Deeper nesting than any feed needs only ever comes from a hostile document.
constexpr int kMaxDepth = 64;

struct Element
{
    QString name;
    QString text; // the text of everything inside, as the document's text of a node reads
    QList<Element> children;
    qint64 line = 0;
    qint64 column = 0;
};

// Reads the element the reader stands on, with everything inside it.
Element readElement(QXmlStreamReader &xml, int depth)
{
    Element element{xml.name().toString(), {}, {}, xml.lineNumber(), xml.columnNumber()};
    if (depth > kMaxDepth)
        throw Failure(FailureNumber::InvalidArgument,
                      QStringLiteral("The feed nests its elements too deeply") + placeInFeed(element.line, element.column)
                          + u'.',
                      kSource);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            Element child = readElement(xml, depth + 1);
            element.text += child.text;
            element.children.append(std::move(child));
            break;
        }
        case QXmlStreamReader::Characters: element.text += xml.text(); break;
        case QXmlStreamReader::EndElement: return element;
        default: break;
        }
    }
    throwMalformedFeed(xml, kSource);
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
            releases.append(toRelease(readElement(xml, 1)));
        else
            xml.skipCurrentElement();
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
    if (!item.size.trimmed().isEmpty())
        release.size = item.size.trimmed();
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
