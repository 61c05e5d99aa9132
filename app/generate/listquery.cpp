#include "listquery.h"

#include "failure.h"
#include "readerorder.h"

#include <QRegularExpression>
#include <array>

namespace {

const QString kFrom = QStringLiteral(
    " FROM (ANIME LEFT JOIN STATUS ON ANIME.STATUS = STATUS.STATUS) "
    "LEFT JOIN CATEGORY ON ANIME.ANIMECATG = CATEGORY.CATEGORY");

// Only names from the field table reach the statement.
QString columnExpression(const QString &column)
{
    static const QStringList animeColumns{
        QStringLiteral("FAVOURITE"), QStringLiteral("ANIMEID"),   QStringLiteral("ANIMETITLE"),
        QStringLiteral("RATING"),    QStringLiteral("EPITOTAL"),  QStringLiteral("EPIDL"),
        QStringLiteral("EPICOPIED"), QStringLiteral("COMMENT"),
    };
    static const QRegularExpression optional(QStringLiteral("^OPTIONAL(0[1-9]|10)$"));
    if (animeColumns.contains(column) || optional.match(column).hasMatch())
        return QStringLiteral("ANIME.") + column;
    if (column == QStringLiteral("CATEGORY.DESCRIPTION") || column == QStringLiteral("STATUS.DESCRIPTION"))
        return column;
    throw Failure(FailureNumber::InvalidArgument,
                  QStringLiteral("Item not found in this collection: the list has no field \"%1\".").arg(column));
}

ListStatement whereClause(const ListQuery &query)
{
    if (query.showIndex <= 0)
        return {};
    if (query.showIndex == 1)
        return {QStringLiteral(" WHERE ANIME.FAVOURITE = ?"), {0}};
    return {QStringLiteral(" WHERE ANIME.STATUS = ?"),
            {query.statusKey.isValid() ? query.statusKey : QVariant(query.showIndex - 2)}};
}

QString orderClause(const ListQuery &query)
{
    static const std::array<const char16_t *, 6> sortColumns{u"ANIME.FAVOURITE", u"ANIME.ANIMEID",
                                                              u"ANIME.ANIMETITLE", u"ANIME.RATING",
                                                              u"ANIME.ANIMECATG", u"ANIME.STATUS"};
    if (query.sortIndex < 0 || query.sortIndex >= int(sortColumns.size()))
        throw Failure(FailureNumber::InvalidArgument,
                      QStringLiteral("Invalid procedure call or argument: there is no sort choice %1.")
                          .arg(query.sortIndex));
    const QString column = QString::fromUtf16(sortColumns[size_t(query.sortIndex)]);
    // Titles in the order the main list shows them (the key function is registered on the list's connection).
    const QString sorted = column == u"ANIME.ANIMETITLE" ? readerOrderSql(column) : column + QStringLiteral(" COLLATE NOCASE");
    return QStringLiteral(" ORDER BY ") + sorted + (query.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"))
        + QStringLiteral(", ANIME.ANIMEID");
}

}

ListStatement listStatement(const ListQuery &query, const QStringList &columns)
{
    QStringList expressions;
    for (const QString &column : columns)
        expressions << columnExpression(column);
    expressions << QStringLiteral("ANIME.ANIMETITLE");
    const ListStatement where = whereClause(query);
    return {QStringLiteral("SELECT ") + expressions.join(QStringLiteral(", ")) + kFrom + where.sql
                + orderClause(query),
            where.values};
}

ListStatement countStatement(const ListQuery &query)
{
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
