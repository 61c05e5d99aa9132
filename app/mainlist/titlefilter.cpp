/*
 * Turns a TitleFilter into one SQL condition on the ANIME table with bound values, and into the
 * summary text shown with the list count. Each part of the filter has its own builder, which
 * returns an empty Condition when that part is unused. titleFilterCondition joins the parts with
 * AND in a fixed order, so values follow their placeholders. The search text is normalised by
 * searchKey and then either matched in SQL against each title's folded texts or handed to
 * KV_FOUND, depending on the SearchForm. SearchScope, read from the database, lists the optional
 * text columns and whether an OTHERNAME table exists.
 */
#include "titlefilter.h"

#include "optionaldefinitions.h"
#include "searchfold.h"
#include "sql.h"

namespace {

// A count of 3 gives "?, ?, ?"; a count of 0 gives "".
QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

QVariantList keysOf(const std::vector<FilterChoice> &choices)
{
    QVariantList keys;
    for (const FilterChoice &choice : choices)
        keys << choice.key;
    return keys;
}

QString captionsOf(const std::vector<FilterChoice> &choices)
{
    QStringList captions;
    for (const FilterChoice &choice : choices)
        captions << choice.caption;
    return captions.join(QStringLiteral(", "));
}

Condition anyOf(const QString &column, const std::vector<FilterChoice> &choices)
{
    // No choices gives no condition instead of an empty IN ().
    if (choices.empty())
        return {};
    return {column + QStringLiteral(" IN (") + placeholders(qsizetype(choices.size())) + u')', keysOf(choices)};
}

Condition genreCondition(const TitleFilter &filter)
{
    if (filter.genres.empty())
        return {};
    // Stored positions are joined by ", "; a list edited elsewhere may lack the blanks, so they are dropped and the
    // list closed with commas, and ",3," finds position 3 anywhere in it.
    const QString term = QStringLiteral("(',' || REPLACE(IFNULL(ANIME.ANIMEGENRE, ''), ' ', '') || ',') LIKE ?");
    QStringList terms;
    QVariantList values;
    for (const FilterChoice &genre : filter.genres) {
        terms << term;
        // The key passes through toLongLong, so only a number reaches the pattern.
        values << QString(QStringLiteral("%,") + QString::number(genre.key.toLongLong()) + QStringLiteral(",%"));
    }
    const QString joiner = filter.genreMatch == GenreMatch::AllOf ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
    return {u'(' + terms.join(joiner) + u')', values};
}

Condition ratingCondition(const TitleFilter &filter)
{
    // RATING 0 is five stars and 4 one star; anything else is no rating.
    QStringList terms;
    QVariantList values;
    // minStars 3 binds 2, keeping stored ratings 0 to 2, which are five to three stars; values
    // outside 1 to 5 add no term.
    if (filter.minStars >= 1 && filter.minStars <= 5) {
        terms << QStringLiteral("ANIME.RATING BETWEEN 0 AND ?");
        values << 5 - filter.minStars;
    }
    if (filter.unrated)
        terms << QStringLiteral("(ANIME.RATING IS NULL OR ANIME.RATING NOT IN (0, 1, 2, 3, 4))");
    if (terms.isEmpty())
        return {};
    // Joined with OR, so "3 stars or more" with unrated shows both kinds.
    return {u'(' + terms.join(QStringLiteral(" OR ")) + u')', values};
}

Condition favouriteCondition(FavouriteChoice choice)
{
    switch (choice) {
    case FavouriteChoice::Favourites:
        // FAVOURITE 0 marks a favourite; "Not favourites" also takes NULL.
        return {QStringLiteral("ANIME.FAVOURITE = ?"), {0}};
    case FavouriteChoice::NotFavourites:
        return {QStringLiteral("(ANIME.FAVOURITE IS NULL OR ANIME.FAVOURITE <> ?)"), {0}};
    case FavouriteChoice::Any:
        break;
    }
    return {};
}

Condition selectionCondition(const SelectionChoice &selection)
{
    // The column is written into the SQL text rather than bound, so only OPTIONAL columns are
    // used; any other gives no condition.
    if (selection.values.isEmpty() || !selection.column.startsWith(QStringLiteral("OPTIONAL")))
        return {};
    QStringList marks;
    QVariantList values;
    for (const QString &value : selection.values) {
        marks << QStringLiteral("KV_FOLD(?)");
        // The values and the column are both trimmed and folded before comparing.
        values << value.trimmed();
    }
    return {QStringLiteral("KV_FOLD(TRIM(ANIME.%1)) IN (").arg(selection.column) + marks.join(QStringLiteral(", "))
                + u')',
            values};
}

QString ratingText(const TitleFilter &filter)
{
    QStringList parts;
    // minStars 3 with unrated gives "3 stars or more or unrated".
    if (filter.minStars == 5)
        parts << QStringLiteral("5 stars");
    else if (filter.minStars == 1)
        parts << QStringLiteral("1 star or more");
    else if (filter.minStars > 1)
        parts << QStringLiteral("%1 stars or more").arg(filter.minStars);
    if (filter.unrated)
        parts << QStringLiteral("unrated");
    return parts.join(QStringLiteral(" or "));
}

}

bool TitleFilter::isEmpty() const
{
    bool noSelection = true;
    for (const SelectionChoice &selection : selections)
        noSelection = noSelection && selection.values.isEmpty();
    // searchKey makes a blank or line-break-only search count as empty.
    return searchKey(search).isEmpty() && genres.empty() && categories.empty() && statuses.empty() && minStars == 0
        && !unrated && favourite == FavouriteChoice::Any && noSelection && dialog.sql.isEmpty() && chart.sql.isEmpty();
}

SearchScope SearchScope::of(const QSqlDatabase &db)
{
    SearchScope scope;
    for (const OptionalDefinition &definition : readOptionalDefinitions(db)) {
        if (definition.type == 0 && !definition.label.isEmpty())
            scope.textColumns << definition.column();
    }
    // The OTHERNAME table is looked up by name, ignoring case.
    scope.otherNames = scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                                 "name = ? COLLATE NOCASE"),
                              {QStringLiteral("OTHERNAME")})
                           .toLongLong()
        > 0;
    return scope;
}

QString searchKey(const QString &typed)
{
    // Line breaks part the fields the search looks in: a pasted one never matches across two of them.
    QString text = typed;
    // "one\ntwo" is looked for as "one two".
    text.replace(u'\n', u' ').replace(u'\r', u' ');
    if (text.trimmed().isEmpty())
        return {};
    return searchFolded(text);
}

Condition searchCondition(const QString &typed, const SearchScope &scope)
{
    const QString key = searchKey(typed);
    if (key.isEmpty())
        return {};
    // One fold of all the texts of a title, each on a line of its own, so a title is folded once per search.
    QStringList texts{QStringLiteral("IFNULL(ANIME.ANIMETITLE, '')"), QStringLiteral("IFNULL(ANIME.COMMENT, '')")};
    for (const QString &column : scope.textColumns) {
        if (column.startsWith(QStringLiteral("OPTIONAL")))
            texts << QStringLiteral("IFNULL(ANIME.%1, '')").arg(column);
    }
    // Texts are joined with char(10), and searchKey removes line breaks from the key, so a match
    // never spans two fields.
    QString sql = QStringLiteral("instr(KV_SEARCHFOLD(") + texts.join(QStringLiteral(" || char(10) || "))
        + QStringLiteral("), ?) > 0");
    QVariantList values{key};
    if (scope.otherNames) {
        // The key is bound a second time for the second placeholder.
        sql = u'(' + sql
            + QStringLiteral(" OR ANIME.ANIMEID IN (SELECT OTHERNAME.ANIMEID FROM OTHERNAME "
                             "WHERE instr(KV_SEARCHFOLD(OTHERNAME.NAME), ?) > 0))");
        values << key;
    }
    return {sql, values};
}

Condition titleFilterCondition(const TitleFilter &filter, const SearchScope &scope, SearchForm form)
{
    // Portable form, or an empty key, builds the SQL search, which is empty when there is no key;
    // otherwise KV_FOUND takes the place of the search and binds no values.
    Condition joined = form == SearchForm::Portable || searchKey(filter.search).isEmpty()
        ? searchCondition(filter.search, scope)
        : Condition{QStringLiteral("KV_FOUND(ANIME.ANIMEID)"), {}};
    for (const Condition &part : {genreCondition(filter), anyOf(QStringLiteral("ANIME.ANIMECATG"), filter.categories),
                                  anyOf(QStringLiteral("ANIME.STATUS"), filter.statuses), ratingCondition(filter),
                                  favouriteCondition(filter.favourite)})
        joined = joinConditions(joined, part);
    for (const SelectionChoice &selection : filter.selections)
        joined = joinConditions(joined, selectionCondition(selection));
    // Dialog and chart conditions are bracketed so an OR inside them cannot escape the AND.
    for (const Condition &outside : {filter.dialog, filter.chart}) {
        if (!outside.sql.isEmpty())
            joined = joinConditions(joined, {u'(' + outside.sql + u')', outside.values});
    }
    return joined;
}

QString filterSummary(const TitleFilter &filter)
{
    QStringList parts;
    if (!searchKey(filter.search).isEmpty())
        parts << QStringLiteral("Find '%1'").arg(filter.search);
    if (!filter.genres.empty())
        parts << QString(QStringLiteral("Genre: ")
                         + (filter.genreMatch == GenreMatch::AnyOf && filter.genres.size() > 1
                                ? QStringLiteral("any of ")
                                : QString())
                         + captionsOf(filter.genres));
    if (!filter.categories.empty())
        parts << QString(QStringLiteral("Category: ") + captionsOf(filter.categories));
    if (!filter.statuses.empty())
        parts << QString(QStringLiteral("Status: ") + captionsOf(filter.statuses));
    if (const QString rating = ratingText(filter); !rating.isEmpty())
        parts << QString(QStringLiteral("Rating: ") + rating);
    if (filter.favourite != FavouriteChoice::Any)
        parts << (filter.favourite == FavouriteChoice::Favourites ? QStringLiteral("Favourites")
                                                                   : QStringLiteral("Not favourites"));
    for (const SelectionChoice &selection : filter.selections) {
        if (!selection.values.isEmpty())
            parts << QString(selection.label + QStringLiteral(": ") + selection.values.join(QStringLiteral(", ")));
    }
    if (!filter.dialog.sql.isEmpty())
        parts << filter.dialogText;
    if (!filter.chart.sql.isEmpty())
        parts << filter.chartText;
    return parts.join(QStringLiteral(" \u00B7 "));
}

QString groupedCount(qint64 count)
{
    QString digits = QString::number(count < 0 ? -count : count);
    // "1234567" gets a blank at 4 and then at 1: "1 234 567"; -1234567 gives "-1 234 567".
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u' ');
    return count < 0 ? u'-' + digits : digits;
}

QString shownLine(qint64 shown, qint64 total, const QString &summary)
{
    QString line = groupedCount(shown) + QStringLiteral(" of ") + groupedCount(total)
        + (total == 1 ? QStringLiteral(" title shown") : QStringLiteral(" titles shown"));
    if (!summary.isEmpty())
        line += QStringLiteral(" \u00B7 ") + summary;
    return line;
}
