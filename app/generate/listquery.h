#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// Which titles a list holds and in what order, as the generate window's Show, Sort by and direction choose.
struct ListStatement
{
    QString sql;
    QVariantList values;
};

struct ListQuery
{
    int showIndex = 0; // 0 all, 1 the favourites, 2 and on the titles of one status
    int sortIndex = 1; // Favourite, Anime ID, Anime Title, Rating, Category, Status, then the episode counts
    bool descending = false;
    QVariant statusKey; // the key of the status entry chosen; none takes the entry's place (keys without gaps)
    ListStatement narrowing; // what else narrows the main list (its search and filters): a condition, "" for none
};


// The SELECT of the given result columns (the field table's), followed by the title so a failing row can be
// named. Titles sort as the main list sorts them: without regard to case, the Anime ID breaking ties.
// Throws Failure for a column or sort choice outside the program's own tables.
ListStatement listStatement(const ListQuery &query, const QStringList &columns);
// The sortIndex of a Sort by text of the main list ("Total Episodes" for a list sorted by that column), -1 for none.
int listSortIndex(const QString &text);
// How many titles that SELECT yields, with the status and category of each at hand for counting by them.
ListStatement countStatement(const ListQuery &query);
// How many titles that SELECT yields, read from the title table alone.
ListStatement titleCountStatement(const ListQuery &query);
