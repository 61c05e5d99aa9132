/*
 * Reads and writes the episode counts of ANIME rows through prepared SQL statements. Reads turn
 * any stored count outside 0 to INT_MAX into 0; applyChanges writes a scan's plan in one
 * transaction, and raiseCount raises one count only when it is lower.
 */
#include "librarycatalogue.h"

#include "sql.h"
#include "sqlstatement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <climits>
#include <sqlite3.h>

namespace LibraryCatalogue {

namespace {

QString column(LibraryKind kind)
{
    // Any kind other than Downloaded maps to EPICOPIED.
    return kind == LibraryKind::Downloaded ? QStringLiteral("EPIDL") : QStringLiteral("EPICOPIED");
}

// A count as a catalogue edited by another tool may hold it: text or out of range reads as 0.
int countOf(const SqlStatement &query, int at)
{
    // -3 or a value past INT_MAX both read as 0.
    const qint64 value = query.integer(at);
    return value < 0 || value > INT_MAX ? 0 : int(value);
}

}

QHash<QString, TitleCounts> readCounts(const QSqlDatabase &db)
{
    SqlStatement query(db, QStringLiteral("SELECT ANIMEID, EPITOTAL, EPIDL, EPICOPIED FROM ANIME"));
    QHash<QString, TitleCounts> counts;
    while (query.next())
        counts.insert(QString::fromUtf8(query.textView(0)), {countOf(query, 1), countOf(query, 2), countOf(query, 3)});
    return counts;
}

QHash<QString, TitleCounts> readCounts(const QSqlDatabase &db, const QStringList &animeIds)
{
    QSet<QString> wanted(animeIds.cbegin(), animeIds.cend());
    // An empty ANIMEID is never looked up.
    wanted.remove(QString());
    // Past some thousands of titles one pass over the table costs less than a look-up each.
    if (wanted.size() > 20000)
        return readCounts(db);
    // The keys go in as one bound JSON array, so one statement looks them all up by the primary key.
    QJsonArray keys;
    for (const QString &animeId : std::as_const(wanted))
        keys.append(animeId);
    // json_each turns the bound array text, such as ["a","b"], into rows, one per ANIMEID.
    SqlStatement query(db,
                       QStringLiteral("SELECT ANIMEID, EPITOTAL, EPIDL, EPICOPIED FROM ANIME "
                                      "WHERE ANIMEID IN (SELECT value FROM json_each(?))"),
                       {QString::fromUtf8(QJsonDocument(keys).toJson(QJsonDocument::Compact))});
    QHash<QString, TitleCounts> counts;
    while (query.next())
        counts.insert(QString::fromUtf8(query.textView(0)), {countOf(query, 1), countOf(query, 2), countOf(query, 3)});
    return counts;
}

std::optional<TitleCounts> countsOf(const QSqlDatabase &db, const QString &animeId)
{
    SqlStatement query(db, QStringLiteral("SELECT EPITOTAL, EPIDL, EPICOPIED FROM ANIME WHERE ANIMEID = ?"), {animeId});
    if (!query.next())
        return std::nullopt;
    return TitleCounts{countOf(query, 0), countOf(query, 1), countOf(query, 2)};
}

void applyChanges(const QSqlDatabase &db, const QList<ScanChange> &changes)
{
    ScopedTransaction transaction(db);
    // Both statements are prepared once per column and run for every change.
    for (LibraryKind kind : {LibraryKind::Downloaded, LibraryKind::Copied}) {
        const QString name = column(kind);
        SqlStatement raise(sqliteHandle(db),
                           QStringLiteral("UPDATE ANIME SET %1 = MAX(%1, ?) WHERE ANIMEID = ?").arg(name),
                           SqlStatement::PrepareOnly{});
        SqlStatement set(sqliteHandle(db), QStringLiteral("UPDATE ANIME SET %1 = ? WHERE ANIMEID = ?").arg(name),
                         SqlStatement::PrepareOnly{});
        for (const ScanChange &change : changes) {
            const int after = change.after(kind);
            const int before = change.before.of(kind);
            // A raise keeps a higher count already stored: with 7 stored and 5 planned, MAX(7, 5)
            // leaves 7. A lower count is written as planned; an equal one writes nothing.
            if (after > before)
                raise.run({after, change.animeId});
            else if (after < before)
                set.run({after, change.animeId});
        }
    }
    // Nothing is committed until every change of both columns has run.
    transaction.commit();
}

bool raiseCount(const QSqlDatabase &db, const QString &animeId, LibraryKind kind, int count)
{
    // The row matches only when its count is below count, so sqlite3_changes reports whether a
    // raise happened; an equal or higher count gives false.
    runSql(db, QStringLiteral("UPDATE ANIME SET %1 = ? WHERE ANIMEID = ? AND %1 < ?").arg(column(kind)),
           {count, animeId, count});
    return sqlite3_changes(sqliteHandle(db)) > 0;
}

}
