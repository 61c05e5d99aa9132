/*
 * Test helpers that read query results back as compact text and insert songs and web sites for a
 * title directly into the database, so the editor tests need not use the editor to set up or check
 * their data.
 */
#include "editorhelpers.h"

#include "sql.h"

#include <QSqlRecord>
#include <QTest>

// Runs the query with its bound values and turns each row into its column values joined by '|'.
// For example, a row holding 1 and "Tank!" becomes "1|Tank!". A query that yields no rows gives an
// empty list, which is why tests count rows with "SELECT count(*)" when they want a "0".
QStringList rows(const QSqlDatabase &db, const QString &select, const QVariantList &values)
{
    SqlStatement query = runSql(db, select, values);
    QStringList result;
    while (query.next()) {
        QStringList cells;
        for (int i = 0; i < query.columnCount(); ++i)
            cells << query.value(i).toString();
        result << cells.join(u'|');
    }
    return result;
}

// The line number is stored as text padded to five digits, so 2 becomes "00002". The expected
// LINENUM values in the tests depend on this form.
void addSong(const QSqlDatabase &db, const QString &id, int line, const QString &title, const QString &singer, int type)
{
    runSql(db, QStringLiteral("INSERT INTO MUSIC(ANIMEID, LINENUM, MUSIC, SINGER, TYPE) VALUES(?, ?, ?, ?, ?)"),
           {id, QString::number(line).rightJustified(5, u'0'), title, singer, type});
}

void addWebSite(const QSqlDatabase &db, const QString &id, int line, const QString &address)
{
    runSql(db, QStringLiteral("INSERT INTO WEBSITE(ANIMEID, LINENUM, WEBSITE) VALUES(?, ?, ?)"),
           {id, QString::number(line).rightJustified(5, u'0'), address});
}
