/*
 * Builds the table of fields a sheet column can be assigned to, proposes a field for each heading,
 * measures how much of a sheet is imported and checks the chosen assignments. load puts eleven
 * fixed entries first, appends the optional definitions and closes with an empty entry.
 * proposedCaption, offeredCaptions, columnOf and captionOf all scan that one list in order, so an
 * earlier entry wins over a later one with the same caption. measureSheet and checkAssignments
 * stand apart from the table: one reads only the sheet, the other only the captions chosen for its
 * columns.
 */
#include "importfields.h"

#include "catalogue.h"
#include "optionaldefinitions.h"
#include "sheetreader.h"

ImportFieldTable ImportFieldTable::load()
{
    ImportFieldTable table;
    table.m_entries = {
        {QStringLiteral("NONE"), noneCaption()},
        {QStringLiteral("FAVOURITE"), QStringLiteral("Favourite")},
        {QStringLiteral("ANIMETITLE"), titleCaption()},
        {QStringLiteral("RATING"), QStringLiteral("Rating")},
        {QStringLiteral("EPITOTAL"), QStringLiteral("Total Episodes")},
        {QStringLiteral("EPIDL"), QStringLiteral("Downloaded Episodes")},
        {QStringLiteral("EPICOPIED"), QStringLiteral("Copied Episodes")},
        {QStringLiteral("ANIMECATG"), QStringLiteral("Category")},
        {QStringLiteral("STATUS"), QStringLiteral("Status")},
        {QStringLiteral("COMMENT"), QStringLiteral("Comment")},
        {QStringLiteral("ANIMEGENRE"), QStringLiteral("Genre")},
    };
    // By code, never by position: a stray row (a code outside the ten) must not shift the columns.
    for (const OptionalDefinition &definition : readOptionalDefinitions(cnCatalogue()))
        table.m_entries.append({definition.column(), definition.label});
    // The closing entry has an empty column and an empty caption. Every lookup but captionOf skips
    // empty captions, so this entry is never offered, proposed or matched by caption.
    table.m_entries.append({QString(), QString()});
    return table;
}

namespace {

// A heading as people vary it: case, blanks and punctuation make no difference ("Genre(s)", "my_score",
// "# of Episodes").
QString headingKey(const QString &heading)
{
    // Only letters and digits survive, then case is folded: "Genre(s)" gives "genres", "my_score"
    // gives "myscore" and "# of Episodes" gives "ofepisodes", each of which kHeadingNames lists.
    QString key;
    for (const QChar c : heading) {
        if (c.isLetterOrNumber())
            key += c;
    }
    return key.toCaseFolded();
}

// The names lists kept elsewhere give the catalogue's columns (keys as headingKey makes them): hand-kept sheets,
// the exports of list sites (MyAnimeList's field names, AniList's and Anime-Planet's columns). A field's own
// caption needs no line here.
struct HeadingName
{
    // Written as headingKey would produce it: lower case, letters and digits only. A key in any
    // other form can never match.
    const char16_t *key;
    // A catalogue column code. It is turned into a caption through captionOf, so it must name a
    // column the table holds.
    const char16_t *column;
};
// Scanned linearly in order. A key listed twice would only ever use its first line.
constexpr HeadingName kHeadingNames[] = {
    {u"title", u"ANIMETITLE"},           {u"name", u"ANIMETITLE"},              {u"anime", u"ANIMETITLE"},
    {u"animename", u"ANIMETITLE"},       {u"series", u"ANIMETITLE"},            {u"seriesname", u"ANIMETITLE"},
    {u"seriestitle", u"ANIMETITLE"},     {u"show", u"ANIMETITLE"},              {u"showname", u"ANIMETITLE"},
    {u"englishtitle", u"ANIMETITLE"},    {u"romaji", u"ANIMETITLE"},            {u"romajititle", u"ANIMETITLE"},
    {u"episodes", u"EPITOTAL"},          {u"eps", u"EPITOTAL"},                 {u"ep", u"EPITOTAL"},
    {u"episodecount", u"EPITOTAL"},      {u"epcount", u"EPITOTAL"},             {u"seriesepisodes", u"EPITOTAL"},
    {u"totaleps", u"EPITOTAL"},          {u"ofepisodes", u"EPITOTAL"},          {u"noofepisodes", u"EPITOTAL"},
    {u"numberofepisodes", u"EPITOTAL"},
    {u"downloaded", u"EPIDL"},           {u"watched", u"EPIDL"},                {u"watchedepisodes", u"EPIDL"},
    {u"episodeswatched", u"EPIDL"},      {u"epswatched", u"EPIDL"},             {u"watchedeps", u"EPIDL"},
    {u"mywatchedepisodes", u"EPIDL"},    {u"progress", u"EPIDL"},               {u"seen", u"EPIDL"},
    {u"copied", u"EPICOPIED"},           {u"burned", u"EPICOPIED"},
    {u"notes", u"COMMENT"},              {u"note", u"COMMENT"},                 {u"comments", u"COMMENT"},
    {u"mycomments", u"COMMENT"},         {u"mynotes", u"COMMENT"},              {u"remarks", u"COMMENT"},
    {u"thoughts", u"COMMENT"},           {u"review", u"COMMENT"},
    {u"score", u"RATING"},               {u"stars", u"RATING"},                 {u"myscore", u"RATING"},
    {u"myrating", u"RATING"},            {u"personalscore", u"RATING"},         {u"ratingoutof10", u"RATING"},
    {u"scoreoutof10", u"RATING"},        {u"score10", u"RATING"},               {u"rating10", u"RATING"},
    {u"type", u"ANIMECATG"},             {u"kind", u"ANIMECATG"},               {u"format", u"ANIMECATG"},
    {u"mediatype", u"ANIMECATG"},        {u"seriestype", u"ANIMECATG"},
    {u"genre", u"ANIMEGENRE"},           {u"genres", u"ANIMEGENRE"},            {u"tags", u"ANIMEGENRE"},
    {u"mytags", u"ANIMEGENRE"},
    {u"state", u"STATUS"},               {u"mystatus", u"STATUS"},              {u"watchstatus", u"STATUS"},
    {u"watchingstatus", u"STATUS"},      {u"viewingstatus", u"STATUS"},         {u"liststatus", u"STATUS"},
    {u"favorite", u"FAVOURITE"},         {u"fav", u"FAVOURITE"},                {u"fave", u"FAVOURITE"},
    {u"favourited", u"FAVOURITE"},       {u"favorited", u"FAVOURITE"},
};

}

// Three passes, each stopping at its first hit. For " Rating ", pass one finds "Rating" exactly.
// For "my_score", pass two finds no caption folding to "myscore", and pass three maps it through
// kHeadingNames to RATING and so to "Rating".
QString ImportFieldTable::proposedCaption(const QString &heading) const
{
    // The program's own lists head each column with its field's caption exactly.
    const QString wanted = heading.trimmed();
    for (const ImportField &entry : m_entries) {
        if (!entry.caption.isEmpty() && entry.caption == wanted)
            return entry.caption;
    }
    const QString key = headingKey(heading);
    // A heading of only blanks or punctuation, such as "#", has no key and is never matched.
    if (key.isEmpty())
        return noneCaption();
    for (const ImportField &entry : m_entries) {
        // When two captions fold alike (an optional field described "rating" next to the standard
        // "Rating"), the earlier one in table order is proposed.
        if (!entry.caption.isEmpty() && headingKey(entry.caption) == key)
            return entry.caption;
    }
    for (const HeadingName &name : kHeadingNames) {
        if (key == QString::fromUtf16(name.key)) {
            // captionOf returns "" when the table's entry for that column has an empty caption,
            // for example an optional field not in use. The heading then falls back to "(None)".
            const QString caption = captionOf(QString::fromUtf16(name.column));
            return caption.isEmpty() ? noneCaption() : caption;
        }
    }
    return noneCaption();
}

// Empty captions (unused optional fields and the closing entry) are left out, so the Field choice
// never offers a blank item.
QStringList ImportFieldTable::offeredCaptions() const
{
    QStringList captions;
    for (const ImportField &entry : m_entries) {
        if (!entry.caption.isEmpty())
            captions << entry.caption;
    }
    return captions;
}

// "(None)" maps to the NONE column. An unknown caption gives "", which callers must treat as no
// column.
QString ImportFieldTable::columnOf(const QString &caption) const
{
    for (const ImportField &entry : m_entries) {
        if (!entry.caption.isEmpty() && entry.caption == caption)
            return entry.column;
    }
    return QString();
}

// Matches on the column even when the caption is empty, so an optional field that is not in use
// yields "".
QString ImportFieldTable::captionOf(const QString &column) const
{
    for (const ImportField &entry : m_entries) {
        if (entry.column == column)
            return entry.caption;
    }
    return QString();
}

// Cells are addressed from 1. Each scan stops at the first cell that is blank after trimming, so a
// cell holding only spaces ends the sheet. With headings in A1 to E1 and column A filled in rows 1
// to 11, lastColumn is 5 and lastRow is 11, which gives 4 columns and 10 records. An empty sheet
// gives 0 and 0 through qMax.
SheetShape measureSheet(const SheetReader &sheet)
{
    int lastColumn = 0;
    while (lastColumn < sheet.columnCount() && !sheet.text(1, lastColumn + 1).trimmed().isEmpty())
        ++lastColumn;
    int lastRow = 0;
    while (lastRow < sheet.rowCount() && !sheet.text(lastRow + 1, 1).trimmed().isEmpty())
        ++lastRow;
    return {qMax(lastColumn - 1, 0), qMax(lastRow - 1, 0)};
}

AssignmentCheck checkAssignments(const QStringList &captions, int firstColumn)
{
    AssignmentCheck check;
    // Without a title there is nothing to key the records by, so this check comes first. On that
    // early return titleColumn stays 0.
    const qsizetype title = captions.indexOf(titleCaption());
    if (title < 0) {
        check.warning = QStringLiteral("'Anime Title' is a compulsory field. Please set one column to be 'Anime Title'.");
        return check;
    }
    // Turns the caption's index into a sheet column: with firstColumn 2, captions ["(None)",
    // "Anime Title", "Rating"] put the title in column 3. It is still set when a duplicate warning
    // follows.
    check.titleColumn = int(title) + firstColumn;
    for (qsizetype i = 0; i < captions.size(); ++i) {
        if (captions.at(i) == noneCaption())
            continue;
        // Searches only after i. indexOf returns -1 when there is no later copy, so only a real
        // repeat passes the test. "(None)" may repeat freely, and the first repeated caption in
        // column order is the one reported.
        if (captions.indexOf(captions.at(i), i + 1) > i) {
            check.warning = QStringLiteral("More than one '") + captions.at(i)
                + QStringLiteral("' found. A field can only be applied to one column.");
            return check;
        }
    }
    return check;
}
