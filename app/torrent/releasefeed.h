#pragma once

#include "ownedtitles.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One release as the torrent links list shows it; its match key is also what is handed to the editor.
struct Release : NameMatch
{
    QString title;    // the series title with the release's version and note
    QString episode;
    QString group;
    QString size;
    QString torrent;  // the address a double-click opens
    QString identity; // the same release listed by two feeds has the same identity
    QString handedEpisode; // the episode the entry editor is given for Add and Update
};

struct RssItem;

// Reads a feed of the site's own layout: a root <animesuki> whose <release> children are read by the
// positions of their child elements. Throws Failure naming the line and column of what is wrong.
QList<Release> parseReleaseFeed(const QByteArray &body);

// A release of an RSS feed, its columns taken from the parts of the item's release name.
Release releaseFromRssItem(const RssItem &item);

// Reads a feed of any layout the program knows, told apart by the root element: the site's own layout or
// RSS 2.0. Throws Failure for an empty body, a document that is not well-formed or an unknown root.
QList<Release> readReleaseFeed(const QByteArray &body);

// The size text of a byte count given as text in the user's locale: decimal megabytes with two decimals.
// Throws Failure when the text is not a number.
QString megabytesText(const QString &bytes);

// Whether a text reads as a number in the user's locale, blanks around it allowed.
bool isNumericText(const QString &text);

// The episode handed to the entry editor for a release: a number as it stands; otherwise what follows the
// first "-" (a range gives its last episode), or "0" when there is none.
QString editorEpisode(const QString &episode);
