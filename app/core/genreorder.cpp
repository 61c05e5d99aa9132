/*
 * Builds every genre position query from one ORDER BY string, so the list query and the position
 * query always agree.
 */
#include "genreorder.h"

#include "sqlstatement.h"

QString genrePositionOrder()
{
    return QStringLiteral("DESCRIPTION, GENRE, rowid");
}

QString genreListSql()
{
    return QStringLiteral("SELECT DESCRIPTION FROM GENRE ORDER BY ") + genrePositionOrder();
}

QString genrePositionsSql()
{
    // ROW_NUMBER counts from 1, so subtracting 1 gives positions from 0, the same indexes
    // genreDescriptions returns.
    return QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY ") + genrePositionOrder()
        + QStringLiteral(") - 1 AS pos, DESCRIPTION FROM GENRE");
}

QStringList genreDescriptions(const QSqlDatabase &db)
{
    SqlStatement genres(db, genreListSql());
    QStringList descriptions;
    while (genres.next())
        descriptions << genres.value(0).toString().trimmed();
    return descriptions;
}
