#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <array>
#include <vector>

// An SQL condition on the titles (the ANIME table, or the main list's recordset over it) with its bound values.
struct TitleCondition
{
    QString sql; // "" for every title
    QVariantList values;
};

// One bar or slice: its label, how many titles it counts and the condition that lists exactly those titles.
struct ChartItem
{
    QString label;
    qint64 count = 0;
    TitleCondition condition;
};

struct CatalogueTotals
{
    qint64 titles = 0;
    qint64 episodes = 0;
    qint64 downloaded = 0;
    qint64 copied = 0;
    qint64 favourites = 0;
    qint64 unrated = 0;
};

// An optional field of type Selection that is in use: the charts can count its values.
struct SelectionField
{
    int code = 0;
    QString label;
};

// Every figure of the statistics window for one set of titles.
struct CatalogueFigures
{
    CatalogueTotals totals;
    std::vector<ChartItem> status;
    std::vector<ChartItem> category;
    std::vector<ChartItem> genre;
    std::vector<ChartItem> rating;
    std::vector<ChartItem> selection; // empty when no Selection field is chosen
};

// A statement of the counting with the values bound to its "?" placeholders.
struct StatsQuery
{
    QString sql;
    QVariantList values;
};

// The label of titles whose code names no lookup row (or genre position past the list, or a Selection value
// that is none of the field's values).
QString noneLabel();
QString notRatedLabel();

// Counts the titles of the catalogue that a condition admits, one GROUP BY statement per chart. Labels come in the
// reader's order (genres largest first); codes whose lookup row is gone count under noneLabel(), last.
class CatalogueStats
{
public:
    CatalogueStats(QSqlDatabase db, TitleCondition scope);

    CatalogueTotals totals() const;
    std::vector<ChartItem> byStatus() const;
    std::vector<ChartItem> byCategory() const;
    std::vector<ChartItem> byGenre() const;
    // One column per rating, "1" to "5", then the titles without a rating.
    std::vector<ChartItem> byRating() const;
    // The values of optional field `code` (0 to 9); titles with no value or one the field does not offer count
    // under noneLabel().
    std::vector<ChartItem> bySelection(int code) const;
    // Everything at once; selectionCode < 0 leaves the Selection chart empty.
    CatalogueFigures all(int selectionCode) const;

    // The statements all() runs, for running them elsewhere (the sqlite3 tool).
    std::vector<StatsQuery> queries(int selectionCode) const;

    static std::vector<SelectionField> selectionFields(const QSqlDatabase &db);

private:
    StatsQuery totalsQuery() const;
    StatsQuery lookupQuery(const QString &column, const QString &table) const;
    StatsQuery genreQuery() const;
    CatalogueTotals totalsAndRatings(std::array<qint64, 5> &ratings) const;
    // The chart's items, adding the totals of the titles counted (the same pass counts them).
    std::vector<ChartItem> bySelection(int code, CatalogueTotals &totals, std::array<qint64, 5> &ratings) const;
    StatsQuery selectionQuery(int code) const;
    std::vector<ChartItem> byLookup(const QString &column, const QString &table) const;
    QString where(const QString &alsoRequired = {}) const;

    QSqlDatabase m_db;
    TitleCondition m_scope;
};
