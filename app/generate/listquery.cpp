/*
 * Turns a ListQuery into parameterised SQL for the generate window's lists. The Show choice and
 * the main list's narrowing become one WHERE clause, with its values in placeholder order. The
 * Sort by choice becomes an ORDER BY that ends with the Anime ID. listStatement, countStatement
 * and titleCountStatement share whereClause, so a list and its counts cover the same titles.
 */
#include "listquery.h"

#include "failure.h"
#include "readerorder.h"

#include <QRegularExpression>
#include <array>

namespace {

// Left joins keep a title whose status or category has no row to match; its description then reads
// null instead of the title dropping out.
const QString kFrom = QStringLiteral(
    " FROM (ANIME LEFT JOIN STATUS ON ANIME.STATUS = STATUS.STATUS) "
    "LEFT JOIN CATEGORY ON ANIME.ANIMECATG = CATEGORY.CATEGORY");

// Only names from the field table reach the statement.
QString columnExpression(const QString &column)
{
    // Bare columns of the title table get the ANIME. prefix. The pattern admits OPTIONAL01 to
    // OPTIONAL10 only, so OPTIONAL1 or OPTIONAL11 throws.
    static const QStringList animeColumns{
        QStringLiteral("FAVOURITE"), QStringLiteral("ANIMEID"),   QStringLiteral("ANIMETITLE"),
        QStringLiteral("RATING"),    QStringLiteral("EPITOTAL"),  QStringLiteral("EPIDL"),
        QStringLiteral("EPICOPIED"), QStringLiteral("COMMENT"),   QStringLiteral("ANIMEGENRE"),
    };
    static const QRegularExpression optional(QStringLiteral("^OPTIONAL(0[1-9]|10)$"));
    if (animeColumns.contains(column) || optional.match(column).hasMatch())
        return QStringLiteral("ANIME.") + column;
    // The two descriptions arrive already qualified by their joined table and pass unchanged. Any
    // other name throws, so only listed names reach the SQL text.
    if (column == QStringLiteral("CATEGORY.DESCRIPTION") || column == QStringLiteral("STATUS.DESCRIPTION"))
        return column;
    throw Failure(FailureNumber::InvalidArgument,
                  QStringLiteral("Item not found in this collection: the list has no field \"%1\".").arg(column));
}

ListStatement showClause(const ListQuery &query)
{
    // Show 0 or below adds no condition, and 1 keeps the favourites (stored mark 0). From 2 on,
    // one status is chosen: by statusKey when it is set, else by the index less 2, so index 4 asks
    // for status 2.
    if (query.showIndex <= 0)
        return {};
    if (query.showIndex == 1)
        return {QStringLiteral("ANIME.FAVOURITE = ?"), {0}};
    return {QStringLiteral("ANIME.STATUS = ?"),
            {query.statusKey.isValid() ? query.statusKey : QVariant(query.showIndex - 2)}};
}

ListStatement whereClause(const ListQuery &query)
{
    ListStatement where = showClause(query);
    // The narrowing is parenthesised so an OR inside it stays within the AND with the Show
    // condition. Its values follow the Show value, as their placeholders do from left to right.
    if (!query.narrowing.sql.isEmpty()) {
        where.sql = where.sql.isEmpty() ? QString(u'(' + query.narrowing.sql + u')')
                                        : QString(where.sql + QStringLiteral(" AND (") + query.narrowing.sql + u')');
        where.values += query.narrowing.values;
    }
    if (!where.sql.isEmpty())
        where.sql = QStringLiteral(" WHERE ") + where.sql;
    return where;
}

// The main list's Sort by entries, then the columns its headers sort by besides them.
constexpr std::array<const char16_t *, 9> kSortTexts{u"Favourite",      u"Anime ID",           u"Anime Title",
                                                     u"Rating",         u"Category",           u"Status",
                                                     u"Total Episodes", u"Downloaded Episodes", u"Copied Episodes"};

QString orderClause(const ListQuery &query)
{
    static const std::array<const char16_t *, 9> sortColumns{
        u"ANIME.FAVOURITE", u"ANIME.ANIMEID", u"ANIME.ANIMETITLE", u"ANIME.RATING", u"ANIME.ANIMECATG",
        u"ANIME.STATUS",    u"ANIME.EPITOTAL", u"ANIME.EPIDL",    u"ANIME.EPICOPIED"};
    // Only 0 to 8 name a column; -1, which listSortIndex gives for an unknown text, throws here.
    if (query.sortIndex < 0 || query.sortIndex >= int(sortColumns.size()))
        throw Failure(FailureNumber::InvalidArgument,
                      QStringLiteral("Invalid procedure call or argument: there is no sort choice %1.")
                          .arg(query.sortIndex));
    const QString column = QString::fromUtf16(sortColumns[size_t(query.sortIndex)]);
    // Titles in the order the main list shows them (the key function is registered on the list's connection).
    QString sorted = column == u"ANIME.ANIMETITLE" ? readerOrderSql(column) : column + QStringLiteral(" COLLATE NOCASE");
    // No rating comes after the rated in both directions, as in the main list.
    if (column == u"ANIME.RATING")
        sorted = QStringLiteral("(ANIME.RATING IS NULL OR ANIME.RATING NOT IN (0, 1, 2, 3, 4)), ANIME.RATING");
    // The Anime ID carries no direction, so ties come out in ascending ID order either way.
    return QStringLiteral(" ORDER BY ") + sorted + (query.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"))
        + QStringLiteral(", ANIME.ANIMEID");
}

}

int listSortIndex(const QString &text)
{
    // The position found is the sortIndex because kSortTexts lists its texts in the order of
    // sortColumns.
    for (size_t i = 0; i < kSortTexts.size(); ++i) {
        if (text == QString::fromUtf16(kSortTexts[i]))
            return int(i);
    }
    return -1;
}

ListStatement listStatement(const ListQuery &query, const QStringList &columns)
{
    QStringList expressions;
    for (const QString &column : columns)
        expressions << columnExpression(column);
    // The title goes after the requested columns, at index columns.size(), where ListSource reads
    // it.
    expressions << QStringLiteral("ANIME.ANIMETITLE");
    const ListStatement where = whereClause(query);
    return {QStringLiteral("SELECT ") + expressions.join(QStringLiteral(", ")) + kFrom + where.sql
                + orderClause(query),
            where.values};
}

ListStatement countStatement(const ListQuery &query)
{
    // Keeps the joins so a caller can put a description before count(*) and group by it.
    const ListStatement where = whereClause(query);
    return {QStringLiteral("SELECT count(*)") + kFrom + where.sql, where.values};
}

ListStatement titleCountStatement(const ListQuery &query)
{
    // The conditions name only the title table, and each title joins at most one status and one category: the
    // count needs no join.
    const ListStatement where = whereClause(query);
    return {QStringLiteral("SELECT count(*) FROM ANIME") + where.sql, where.values};
}
