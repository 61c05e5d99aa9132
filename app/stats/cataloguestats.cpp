#include "cataloguestats.h"

#include "failure.h"
#include "genreorder.h"
#include "optionaldefinitions.h"
#include "sql.h"

#include <array>
#include <utility>

namespace {

// A title's genres are positions in the genre list sorted by description, joined by ", ". Read as a JSON
// array, each position is one row of json_each; a list that is no such array (a file edited by hand) counts
// as one unknown genre rather than failing the whole count.
QString genreRows(const QString &column)
{
    return QStringLiteral("json_each(CASE WHEN json_valid('[' || %1 || ']') THEN '[' || %1 || ']' ELSE '[-1]' END)")
        .arg(column);
}

// The position a genre row stands for, or -1 for one past the list (or not a whole number).
QString genrePosition(const QString &row)
{
    return QStringLiteral("CASE WHEN %1.type = 'integer' AND %1.value >= 0 AND %1.value < (SELECT COUNT(*) FROM GENRE) "
                          "THEN %1.value ELSE -1 END")
        .arg(row);
}

QString hasGenres(const QString &column)
{
    return QStringLiteral("TRIM(%1) <> ''").arg(column);
}

// The description of the Selection value a stored text stands for: the entry editor stores the description,
// the import the value's line number. NULL when it is neither. Both its placeholders take the field's code.
QString selectionLabel(const QString &value)
{
    return QStringLiteral("(SELECT TRIM(ov.DESCRIPTION) FROM OPTIONALVALUE AS ov WHERE ov.OPTIONAL = ? "
                          "AND TRIM(ov.DESCRIPTION) <> '' AND (KV_FOLD(TRIM(ov.DESCRIPTION)) = KV_FOLD(%1) "
                          "OR (CAST(ov.LINENUM AS TEXT) = %1 AND NOT EXISTS (SELECT 1 FROM OPTIONALVALUE AS named "
                          "WHERE named.OPTIONAL = ? AND KV_FOLD(TRIM(named.DESCRIPTION)) = KV_FOLD(%1)))) "
                          "ORDER BY ov.LINENUM LIMIT 1)")
        .arg(value);
}

QString unratedCondition()
{
    return QStringLiteral("(ANIME.RATING IS NULL OR ANIME.RATING NOT IN (0, 1, 2, 3, 4))");
}

qint64 wholeValue(const SqlStatement &statement, int column)
{
    return statement.value(column).toLongLong();
}

// The totals and the count of each stored rating 0 to 4 over a group of titles: every figure that needs the
// whole title table is counted in one pass over it.
QStringList totalsColumns()
{
    QStringList columns{QStringLiteral("COUNT(*)")};
    for (const char *counted : {"EPITOTAL", "EPIDL", "EPICOPIED", "FAVOURITE = 0"})
        columns << QStringLiteral("COALESCE(SUM(%1), 0)").arg(QLatin1String(counted));
    columns << QStringLiteral("COALESCE(SUM(") + unratedCondition() + QStringLiteral("), 0)");
    for (int rating = 0; rating <= 4; ++rating)
        columns << QStringLiteral("COALESCE(SUM(RATING = %1), 0)").arg(rating);
    return columns;
}

// Adds the totals columns of a row from `first` on.
void addTotals(const SqlStatement &row, int first, CatalogueTotals &totals, std::array<qint64, 5> &ratings)
{
    totals.titles += wholeValue(row, first);
    totals.episodes += wholeValue(row, first + 1);
    totals.downloaded += wholeValue(row, first + 2);
    totals.copied += wholeValue(row, first + 3);
    totals.favourites += wholeValue(row, first + 4);
    totals.unrated += wholeValue(row, first + 5);
    for (int rating = 0; rating <= 4; ++rating)
        ratings[size_t(rating)] += wholeValue(row, first + 6 + rating);
}

// One column per rating, "1" to "5" (RATING 0 is five stars), then the titles without a rating.
std::vector<ChartItem> ratingItems(const std::array<qint64, 5> &ratings, qint64 unrated)
{
    std::vector<ChartItem> items;
    for (int stars = 1; stars <= 5; ++stars)
        items.push_back({QString::number(stars), ratings[size_t(5 - stars)], {QStringLiteral("ANIME.RATING = ?"), {5 - stars}}});
    items.push_back({notRatedLabel(), unrated, {unratedCondition(), {}}});
    return items;
}

}

QString noneLabel()
{
    return QStringLiteral("(none)");
}

QString notRatedLabel()
{
    return QStringLiteral("Not rated");
}

CatalogueStats::CatalogueStats(QSqlDatabase db, TitleCondition scope)
    : m_db(std::move(db))
    , m_scope(std::move(scope))
{
}

QString CatalogueStats::where(const QString &alsoRequired) const
{
    QStringList parts;
    if (!alsoRequired.isEmpty())
        parts << alsoRequired;
    if (!m_scope.sql.isEmpty())
        parts << QString(u'(' + m_scope.sql + u')');
    return parts.isEmpty() ? QString() : QString(QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND ")));
}

StatsQuery CatalogueStats::totalsQuery() const
{
    return {QStringLiteral("SELECT ") + totalsColumns().join(QStringLiteral(", ")) + QStringLiteral(" FROM ANIME") + where(),
            m_scope.values};
}

CatalogueTotals CatalogueStats::totals() const
{
    std::array<qint64, 5> ratings{};
    return totalsAndRatings(ratings);
}

CatalogueTotals CatalogueStats::totalsAndRatings(std::array<qint64, 5> &ratings) const
{
    const StatsQuery query = totalsQuery();
    SqlStatement row = runSql(m_db, query.sql, query.values);
    CatalogueTotals totals;
    if (row.next())
        addTotals(row, 0, totals, ratings);
    return totals;
}

StatsQuery CatalogueStats::lookupQuery(const QString &column, const QString &table) const
{
    // Counted by code over the column's index, then named: every code without a row falls into one NULL group.
    return {QStringLiteral("SELECT s.%2, TRIM(s.DESCRIPTION), SUM(g.n) FROM (SELECT ANIME.%1 AS code, COUNT(*) AS n "
                           "FROM ANIME%3 GROUP BY ANIME.%1) AS g LEFT JOIN %2 AS s ON s.%2 = g.code "
                           "GROUP BY s.%2 ORDER BY s.%2 IS NULL, KV_SORTKEY(TRIM(s.DESCRIPTION)), s.%2")
                .arg(column, table, where()),
            m_scope.values};
}

std::vector<ChartItem> CatalogueStats::byLookup(const QString &column, const QString &table) const
{
    const StatsQuery query = lookupQuery(column, table);
    SqlStatement rows = runSql(m_db, query.sql, query.values);
    std::vector<ChartItem> items;
    while (rows.next()) {
        ChartItem item;
        item.count = wholeValue(rows, 2);
        if (rows.value(0).isNull()) {
            item.label = noneLabel();
            item.condition = {QStringLiteral("NOT EXISTS (SELECT 1 FROM %2 WHERE %2.%2 = ANIME.%1)").arg(column, table),
                              {}};
        } else {
            item.label = rows.value(1).toString();
            item.condition = {QStringLiteral("ANIME.%1 = ?").arg(column), {rows.value(0)}};
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<ChartItem> CatalogueStats::byStatus() const
{
    return byLookup(QStringLiteral("STATUS"), QStringLiteral("STATUS"));
}

std::vector<ChartItem> CatalogueStats::byCategory() const
{
    return byLookup(QStringLiteral("ANIMECATG"), QStringLiteral("CATEGORY"));
}

StatsQuery CatalogueStats::genreQuery() const
{
    const QString column = QStringLiteral("ANIME.ANIMEGENRE");
    // Titles share few genre lists: each list is counted over its index and read once, not once per title.
    // A title that names a genre twice still counts once for it.
    return {QStringLiteral("SELECT c.pos, TRIM(g.DESCRIPTION), c.n FROM (SELECT pos, SUM(n) AS n FROM (SELECT l.n AS n, ")
                + genrePosition(QStringLiteral("e"))
                + QStringLiteral(" AS pos FROM (SELECT %1 AS list, COUNT(*) AS n FROM ANIME").arg(column)
                + where(hasGenres(column)) + QStringLiteral(" GROUP BY %1) AS l, ").arg(column)
                + genreRows(QStringLiteral("l.list"))
                + QStringLiteral(" AS e GROUP BY l.list, 2) GROUP BY pos) AS c LEFT JOIN (") + genrePositionsSql()
                + QStringLiteral(") AS g ON g.pos = c.pos "
                                 "ORDER BY c.pos < 0, c.n DESC, KV_SORTKEY(TRIM(g.DESCRIPTION)), c.pos"),
            m_scope.values};
}

std::vector<ChartItem> CatalogueStats::byGenre() const
{
    const StatsQuery query = genreQuery();
    SqlStatement rows = runSql(m_db, query.sql, query.values);
    const QString column = QStringLiteral("ANIME.ANIMEGENRE");
    const QString hasPosition = QStringLiteral("EXISTS (SELECT 1 FROM ") + genreRows(column) + QStringLiteral(" AS e WHERE ")
        + hasGenres(column) + QStringLiteral(" AND ") + genrePosition(QStringLiteral("e")) + QStringLiteral(" = ?)");
    std::vector<ChartItem> items;
    while (rows.next()) {
        const qint64 position = wholeValue(rows, 0);
        items.push_back({position < 0 ? noneLabel() : rows.value(1).toString(), wholeValue(rows, 2),
                         {hasPosition, {position}}});
    }
    return items;
}

std::vector<ChartItem> CatalogueStats::byRating() const
{
    std::array<qint64, 5> ratings{};
    const CatalogueTotals totals = totalsAndRatings(ratings);
    return ratingItems(ratings, totals.unrated);
}

StatsQuery CatalogueStats::selectionQuery(int code) const
{
    if (code < 0 || code > 9)
        throw Failure(FailureNumber::InvalidArgument,
                      QStringLiteral("Invalid procedure call or argument: there is no optional field %1.").arg(code));
    const QString column = OptionalDefinition{code, {}, 2}.column();
    // Each stored text is named once, not once per title. The totals ride along, summed per text and then per
    // label, so the one pass over the titles that groups them counts everything else too.
    const QStringList counted = totalsColumns();
    QStringList inner, middle, outer;
    for (qsizetype i = 0; i < counted.size(); ++i) {
        inner << QStringLiteral("%1 AS t%2").arg(counted.at(i)).arg(i);
        middle << QStringLiteral("c.t%1 AS t%1").arg(i);
        outer << QStringLiteral("SUM(t%1)").arg(i);
    }
    return {QStringLiteral("SELECT label, SUM(n), ") + outer.join(QStringLiteral(", ")) + QStringLiteral(" FROM (SELECT ")
                + selectionLabel(QStringLiteral("c.value")) + QStringLiteral(" AS label, c.n AS n, ")
                + middle.join(QStringLiteral(", "))
                + QStringLiteral(" FROM (SELECT TRIM(ANIME.%1) AS value, COUNT(*) AS n, ").arg(column)
                + inner.join(QStringLiteral(", ")) + QStringLiteral(" FROM ANIME") + where()
                + QStringLiteral(" GROUP BY 1) AS c) GROUP BY label ORDER BY label IS NULL, KV_SORTKEY(label), label"),
            QVariantList{code, code} + m_scope.values};
}

std::vector<ChartItem> CatalogueStats::bySelection(int code) const
{
    CatalogueTotals totals;
    std::array<qint64, 5> ratings{};
    return bySelection(code, totals, ratings);
}

std::vector<ChartItem> CatalogueStats::bySelection(int code, CatalogueTotals &totals, std::array<qint64, 5> &ratings) const
{
    const StatsQuery query = selectionQuery(code);
    SqlStatement rows = runSql(m_db, query.sql, query.values);
    const QString label = selectionLabel(QStringLiteral("TRIM(ANIME.%1)").arg(OptionalDefinition{code, {}, 2}.column()));
    std::vector<ChartItem> items;
    while (rows.next()) {
        addTotals(rows, 2, totals, ratings);
        if (rows.value(0).isNull())
            items.push_back({noneLabel(), wholeValue(rows, 1), {label + QStringLiteral(" IS NULL"), {code, code}}});
        else
            items.push_back({rows.value(0).toString(), wholeValue(rows, 1),
                             {label + QStringLiteral(" = ?"), {code, code, rows.value(0)}}});
    }
    return items;
}

CatalogueFigures CatalogueStats::all(int selectionCode) const
{
    CatalogueFigures figures;
    std::array<qint64, 5> ratings{};
    if (selectionCode >= 0)
        figures.selection = bySelection(selectionCode, figures.totals, ratings);
    else
        figures.totals = totalsAndRatings(ratings);
    figures.rating = ratingItems(ratings, figures.totals.unrated);
    figures.status = byStatus();
    figures.category = byCategory();
    figures.genre = byGenre();
    return figures;
}

std::vector<StatsQuery> CatalogueStats::queries(int selectionCode) const
{
    return {selectionCode >= 0 ? selectionQuery(selectionCode) : totalsQuery(),
            lookupQuery(QStringLiteral("STATUS"), QStringLiteral("STATUS")),
            lookupQuery(QStringLiteral("ANIMECATG"), QStringLiteral("CATEGORY")), genreQuery()};
}

std::vector<SelectionField> CatalogueStats::selectionFields(const QSqlDatabase &db)
{
    std::vector<SelectionField> fields;
    for (const OptionalDefinition &definition : readOptionalDefinitions(db)) {
        if (definition.type == 2 && !definition.label.isEmpty())
            fields.push_back({definition.code, definition.label});
    }
    return fields;
}
