/*
 * Makes catalogue keys. A title gives a prefix letter, and NewAnimeId gathers the stored keys with
 * that prefix so nextAnimeId can count past the highest number among them.
 */
#include "animeid.h"

#include "sql.h"

QChar animeIdPrefix(const QString &title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return u'#';
    const QChar first = trimmed.front().toUpper();
    // Accented letters such as "É" fall outside A to Z and get "#".
    return (first >= u'A' && first <= u'Z') ? first : QChar(u'#');
}

QString nextAnimeId(QChar prefix, const QStringList &existingIds)
{
    qint64 highest = 0;
    for (const QString &id : existingIds) {
        if (id.isEmpty() || id.front().toUpper() != prefix)
            continue;
        bool ok = false;
        // A key whose remainder is not a number, such as "AB3", is skipped. With "A0009", "a0012"
        // and "AB3", the highest is 12 and the result is "A0013"; 9999 is followed by "A10000".
        const qint64 number = id.mid(1).toLongLong(&ok);
        if (ok && number > highest)
            highest = number;
    }
    return QString(prefix) + QString::number(highest + 1).rightJustified(4, u'0');
}

QString NewAnimeId(const QSqlDatabase &db, const QString &title)
{
    const QChar prefix = animeIdPrefix(title);
    // The prefix is escaped so it matches literally.
    SqlStatement query = runSql(db, QStringLiteral("SELECT ANIMEID FROM ANIME WHERE ANIMEID LIKE ? ESCAPE '\\'"),
                             {QString(escapeLike(QString(prefix)) + u'%')});
    QStringList ids;
    while (query.next())
        ids << query.value(0).toString().trimmed();
    return nextAnimeId(prefix, ids);
}
