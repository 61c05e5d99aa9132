#pragma once

#include "titlerecord.h"

#include <QList>
#include <QString>
#include <QStringList>

class Recordset;

// Reading what the entry editor shows. Whole lists come from the shared recordsets; one title is read with
// queries of its own. Failures throw Failure.

// The trimmed DESCRIPTION of every row of a lookup recordset, re-queried, in its order.
QStringList lookupDescriptions(Recordset &recordset);

// Each row of a lookup recordset (re-queried, in its order) as its code and trimmed DESCRIPTION.
struct LookupRow
{
    int code;
    QString description;
};
QList<LookupRow> lookupRows(Recordset &recordset, const QString &codeColumn);

// The genres sorted by description, the order genre positions count in.
QStringList genresByDescription();

// The stored title with its web sites and songs in line order. A key that is not in the catalogue fails.
TitleRecord readTitle(const QString &animeId);

// The 0-based positions of a genre index list, checked against the number of genres in the list.
QList<int> genrePositions(const QString &indexList, int genreCount);

// A count raised to a release's episode number when the episode is higher; the episode must be a number.
int raisedToEpisode(int count, const QString &episode);
