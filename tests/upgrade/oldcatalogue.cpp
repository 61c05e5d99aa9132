/*
 * Writes SQLite catalogue files in the layouts older releases used, for the upgrade tests.
 * writeOldCatalogue picks the layout from the format text and writes the lookup tables that every
 * layout shares through writeLookups. It then writes the ANIME table and its companion tables for
 * that layout, and finally a KANVOROLIST version row unless the format is "<1.0.5". Statements go
 * through runSql one at a time, and apostrophes in values appear doubled inside the SQL literals.
 */
#include "oldcatalogue.h"

#include "schema.h"
#include "sql.h"

#include <QSqlDatabase>
#include <QStringList>

namespace {

void run(const QSqlDatabase &db, const QStringList &statements)
{
    for (const QString &statement : statements)
        runSql(db, statement);
}

void writeLookups(const QSqlDatabase &db)
{
    // IF NOT EXISTS lets writeCurrent call this after schemaStatements has already created these
    // tables. The song of type 9 has no MUSICTYPE row, and both titles get a WEBSITE row.
    run(db, {QStringLiteral("CREATE TABLE IF NOT EXISTS CATEGORY (CATEGORY INTEGER, DESCRIPTION TEXT)"),
             QStringLiteral("CREATE TABLE IF NOT EXISTS STATUS (STATUS INTEGER, DESCRIPTION TEXT)"),
             QStringLiteral("CREATE TABLE IF NOT EXISTS MUSICTYPE (MUSICTYPE INTEGER, DESCRIPTION TEXT)"),
             QStringLiteral("CREATE TABLE IF NOT EXISTS MUSIC (ANIMEID TEXT, LINENUM TEXT, MUSIC TEXT, SINGER TEXT, TYPE INTEGER)"),
             QStringLiteral("CREATE TABLE IF NOT EXISTS WEBSITE (ANIMEID TEXT, LINENUM TEXT, WEBSITE TEXT)"),
             QStringLiteral("INSERT INTO CATEGORY VALUES(0, 'TV Series'), (1, 'Fan''s Cut')"),
             QStringLiteral("INSERT INTO STATUS VALUES(0, 'Completed'), (1, 'Watching')"),
             QStringLiteral("INSERT INTO MUSICTYPE VALUES(0, 'Opening'), (1, 'Ending')"),
             QStringLiteral("INSERT INTO MUSIC VALUES('A0001', '00001', 'Tank!', 'The Seatbelts', 0), "
                            "('A0001', '00002', 'Lost', 'Nobody''s', 9)"),
             QStringLiteral("INSERT INTO WEBSITE VALUES('A0001', '00001', 'https://example.org/a'), "
                            "('B0001', '00001', 'https://example.org/b')")});
}

QString optionalColumns()
{
    QStringList columns;
    // Produces "OPTIONAL01 TEXT" through "OPTIONAL10 TEXT", with the number padded to two digits
    // by a zero.
    for (int n = 1; n <= 10; ++n)
        columns << QStringLiteral("OPTIONAL%1 TEXT").arg(n, 2, 10, QLatin1Char('0'));
    return columns.join(QStringLiteral(", "));
}

void writeVersionTableLess(const QSqlDatabase &db)
{
    // The oldest layout keeps the studio in its own STUDIO column and has no genre, optional or
    // version tables. B0001's STATUS of 7 has no row in STATUS, which holds only 0 and 1.
    run(db, {QStringLiteral("CREATE TABLE ANIME (ANIMEID TEXT, ANIMETITLE TEXT, ANIMECATG INTEGER, STUDIO TEXT, "
                            "EPITOTAL INTEGER, EPIDL INTEGER, EPICOPIED INTEGER, STATUS INTEGER, COMMENT TEXT)"),
             QStringLiteral("INSERT INTO ANIME VALUES('A0001', 'Don''t Stop', 1, 'Studio 4''C', 26, 20, 10, 0, "
                            "'It''s good'), ('B0001', 'Bebop', 0, 'Sunrise', 13, 13, 0, 7, NULL)")});
}

void writeWithoutMarks(const QSqlDatabase &db, bool withTypes)
{
    // In this layout the studio sits in OPTIONAL01, and ANIMEGENRE holds a comma-separated list of
    // GENRE codes. The empty KANVOROLIST table gets its row later, from writeOldCatalogue.
    run(db, {QStringLiteral("CREATE TABLE ANIME (ANIMEID TEXT, ANIMETITLE TEXT, ANIMECATG INTEGER, ANIMEGENRE TEXT, "
                            "EPITOTAL INTEGER, EPIDL INTEGER, EPICOPIED INTEGER, STATUS INTEGER, COMMENT TEXT, ")
                 + optionalColumns() + u')',
             QStringLiteral("INSERT INTO ANIME(ANIMEID, ANIMETITLE, ANIMECATG, ANIMEGENRE, EPITOTAL, EPIDL, EPICOPIED, "
                            "STATUS, COMMENT, OPTIONAL01) VALUES('A0001', 'Don''t Stop', 1, '0, 2', 26, 20, 10, 0, "
                            "'It''s good', 'Studio 4''C'), ('B0001', 'Bebop', 0, '', 13, 13, 0, 7, NULL, 'Sunrise')"),
             QStringLiteral("CREATE TABLE GENRE (GENRE INTEGER, DESCRIPTION TEXT)"),
             QStringLiteral("INSERT INTO GENRE VALUES(0, 'Action'), (1, 'Kids'' Show'), (2, 'Space')"),
             QStringLiteral("CREATE TABLE KANVOROLIST (VERSION TEXT)")});
    // Only the 1.0.7 layout has a TYPE column in OPTIONAL, plus the OPTIONALVALUE table with two
    // choices for code 1.
    if (withTypes) {
        run(db, {QStringLiteral("CREATE TABLE OPTIONAL (OPTIONAL INTEGER, DESCRIPTION TEXT, TYPE INTEGER)"),
                 QStringLiteral("CREATE TABLE OPTIONALVALUE (OPTIONAL INTEGER, LINENUM INTEGER, DESCRIPTION TEXT)"),
                 QStringLiteral("INSERT INTO OPTIONALVALUE VALUES(1, 0, 'Winter'), (1, 1, 'Summer')")});
    } else {
        run(db, {QStringLiteral("CREATE TABLE OPTIONAL (OPTIONAL INTEGER, DESCRIPTION TEXT)")});
    }
    // Ten optional fields with codes 0 to 9, one for each OPTIONAL column. Only codes 0 and 1 are
    // named, and when types are present code 1 gets type 2.
    for (int code = 0; code <= 9; ++code) {
        const QString name = code == 0 ? QStringLiteral("Studio") : code == 1 ? QStringLiteral("Season") : QString();
        if (withTypes)
            runSql(db, QStringLiteral("INSERT INTO OPTIONAL VALUES(?, ?, ?)"), {code, name, code == 1 ? 2 : 0});
        else
            runSql(db, QStringLiteral("INSERT INTO OPTIONAL VALUES(?, ?)"), {code, name});
    }
}

void writeCurrent(const QSqlDatabase &db)
{
    // Writes the current schema first, then the shared lookups into the tables it has already
    // created.
    run(db, schemaStatements());
    writeLookups(db);
    // The values are positional, in the column order of the current schema. A0001 gets favourite 0
    // and rating 2, and B0001 gets favourite 1 and rating 5.
    run(db, {QStringLiteral("INSERT INTO ANIME VALUES('A0001', 'Don''t Stop', 1, '0, 2', 26, 20, 10, 0, 'It''s good', "
                            "0, 2, 'Studio 4''C', 'Winter', '', '', '', '', '', '', '', '')"),
             QStringLiteral("INSERT INTO ANIME VALUES('B0001', 'Bebop', 0, '', 13, 13, 0, 7, '', 1, 5, 'Sunrise', '', "
                            "'', '', '', '', '', '', '', '')"),
             QStringLiteral("INSERT INTO GENRE VALUES(0, 'Action'), (1, 'Kids'' Show'), (2, 'Space')"),
             QStringLiteral("INSERT INTO OPTIONALVALUE VALUES(1, 0, 'Winter'), (1, 1, 'Summer')"),
             QStringLiteral("INSERT INTO FIELDMAPPING VALUES(0, 'txtTitle', 'TITLE'), (1, 'txtComment', 'DESCRIPTION')")});
    // The same ten optional rows as the 1.0.7 layout, again with code 1 of type 2.
    for (int code = 0; code <= 9; ++code) {
        const QString name = code == 0 ? QStringLiteral("Studio") : code == 1 ? QStringLiteral("Season") : QString();
        runSql(db, QStringLiteral("INSERT INTO OPTIONAL VALUES(?, ?, ?)"), {code, name, code == 1 ? 2 : 0});
    }
}

}

void writeOldCatalogue(const QString &path, const QString &format)
{
    const QString connection = QStringLiteral("oldcatalogue");
    {
        // The connection lives inside its own block so the QSqlDatabase handle is destroyed before
        // removeDatabase runs, because Qt warns when a connection is removed while a handle is
        // still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.open();
        // Any format other than the three old ones, such as "1.8.2" or "1.10.0", gets the current
        // layout.
        if (format == QStringLiteral("<1.0.5")) {
            writeLookups(db);
            writeVersionTableLess(db);
        } else if (format == QStringLiteral("1.0.5") || format == QStringLiteral("1.0.7")) {
            writeLookups(db);
            writeWithoutMarks(db, format == QStringLiteral("1.0.7"));
        } else {
            writeCurrent(db);
        }
        // The format text itself becomes the stored version, so the current layout can be written
        // under any version number.
        if (format != QStringLiteral("<1.0.5"))
            runSql(db, QStringLiteral("INSERT INTO KANVOROLIST(VERSION) VALUES(?)"), {format});
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}
