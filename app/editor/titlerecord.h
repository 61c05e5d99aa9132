#pragma once

#include "othernames.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// One song line of the entry editor: the song type by its description, as the editor shows it. A stored
// type whose row is gone shows no description and keeps its code (-1 for none), so saving keeps the song.
struct SongLine
{
    QString title;
    QString singer;
    QString type;
    int storedTypeCode = -1;
};

// One title with everything the entry editor shows and saves. Category and status are codes (a code whose
// row is gone is kept as it is); rating is a list position; genres is the index list ("0, 4, 12") of the
// description-sorted genre list.
struct TitleRecord
{
    QString title;
    bool favourite = false;
    int rating = 5; // 0 is five stars ... 4 is one star, 5 not rated
    int total = 0;
    int downloaded = 0;
    int copied = 0;
    int category = 0;
    int status = 0;
    QString genres;
    QString comment;
    std::array<QString, 10> optional; // OPTIONAL01 ... OPTIONAL10
    // Every grid line in order; a line's number is its place in the list, incomplete lines included.
    QList<SongLine> songs;
    QStringList webSites;
    QList<OtherName> otherNames; // in the order the grid lists them
};
