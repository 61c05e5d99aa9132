#pragma once

#include <QString>

// The kinds of list the generate window writes; the numbers are the window's GENERATELIST values.
enum class ListKind {
    Html = 0,
    Xml = 1,
    Spreadsheet = 2,
    MyAnimeList = 3, // the list sites' exchange file, with its fixed set of fields
};

// The texts a kind of list shows the user.
struct ListKindTexts
{
    QString caption;    // the window's base caption
    QString saveTitle;  // the save dialog's title
    QString saveFilter; // the save dialog's filter
    QString done;       // the completion message
    QString suffix;     // given to a file name chosen without one, as the filter's pattern shows it
};
const ListKindTexts &listKindTexts(ListKind kind);
