#pragma once

#include "releasefeed.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The catalogue's titles as the torrent links window matches releases against them. Every comparison is
// case-insensitive (non-ASCII letters included) and literal: a "%", "_" or apostrophe in a feed is a character.
namespace CatalogueTitles {

// Every title of the catalogue, in key order, read with one query.
QStringList all(const QSqlDatabase &db);
// How many titles equal the given one.
int countEqual(const QSqlDatabase &db, const QString &title);
// ANIMEID of the first title, in key order, that contains the given text; "" when none does.
QString firstContaining(const QSqlDatabase &db, const QString &text);

// The same two questions asked by normalised series title (see normalisedSeriesTitle): whether a title has
// the series' form, and the first title, in key order, whose form is the series' own or else contains it.
bool holdsSeries(const QSqlDatabase &db, const QString &seriesKey);
QString firstWithSeries(const QSqlDatabase &db, const QString &seriesKey);

}

// The titles a release list is marked against, folded once so marking a whole feed costs no further query.
class OwnedTitles
{
public:
    OwnedTitles() = default;
    // withSeries also keeps each title's normalised series form, which releases of RSS feeds match by.
    explicit OwnedTitles(const QStringList &titles, bool withSeries = true);

    bool owns(const Release &release) const;

private:
    QSet<QString> m_folded;
    QSet<QString> m_series;
};

// The episode handed to the entry editor for a release: a number as it stands; otherwise what follows the
// first "-" (a range gives its last episode), or "0" when there is none.
QString editorEpisode(const QString &episode);
