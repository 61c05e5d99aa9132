#pragma once

#include "mainlistquery.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// One value a filter is set to: the key the catalogue stores and the text the user reads.
struct FilterChoice
{
    QVariant key;
    QString caption;
};

// The chosen values of one optional field of type Selection (the column holds the value's text).
struct SelectionChoice
{
    QString column; // OPTIONALnn, from the field's definition
    QString label;
    QStringList values;
};

enum class GenreMatch { AllOf, AnyOf };
enum class FavouriteChoice { Any, Favourites, NotFavourites };

// Everything that narrows the main list besides Show: the typed search, the row of filters, the filter
// dialog's condition and a chart's titles. All of them must hold.
struct TitleFilter
{
    QString search;
    std::vector<FilterChoice> genres; // keys: positions in the genre list
    GenreMatch genreMatch = GenreMatch::AllOf;
    std::vector<FilterChoice> categories;
    std::vector<FilterChoice> statuses;
    int minStars = 0;     // 1 to 5: at least that many stars; 0: any
    bool unrated = false; // with minStars: either holds
    FavouriteChoice favourite = FavouriteChoice::Any;
    std::vector<SelectionChoice> selections;
    Condition dialog; // the filter dialog's condition, and the words that name it
    QString dialogText;
    Condition chart; // the titles of a chart's bar or slice
    QString chartText;

    bool isEmpty() const;
    // Empties every part; the search too.
    void clear() { *this = TitleFilter(); }
};

// Where the search looks in a catalogue: the title, the comment, the optional fields of type Text in use, and
// other names where the catalogue keeps them.
struct SearchScope
{
    QStringList textColumns; // OPTIONALnn
    bool otherNames = false;

    // Throws Failure.
    static SearchScope of(const QSqlDatabase &db);
};

// The typed text as the search compares it; empty when it holds nothing to look for.
QString searchKey(const QString &typed);
// Titles whose title, comment, optional text or other name contains the typed text, as searchFolded() compares.
Condition searchCondition(const QString &typed, const SearchScope &scope);
// The one WHERE condition of everything in a filter, with bound values; "" when it admits every title. The main
// list joins it with its Show choice; generated lists and the statistics take the same condition.
// The search as a condition any connection runs (Portable: each title folded by KV_SEARCHFOLD), or, for the main
// list, by the titles its search index found (KV_FOUND, registered on the list reader's connection).
enum class SearchForm { Portable, FoundByIndex };
Condition titleFilterCondition(const TitleFilter &filter, const SearchScope &scope,
                               SearchForm form = SearchForm::Portable);

// The parts of a filter in words, joined by " · ": "Genre: Comedy · Contains 'no' in Anime Title".
QString filterSummary(const TitleFilter &filter);
// The line under the list: "312 of 100 000 titles shown" and the summary.
QString shownLine(qint64 shown, qint64 total, const QString &summary);
// A count with its thousands apart: 100 000.
QString groupedCount(qint64 count);
