/*
 * Builds a catalogue file. CreateDB gets a temporary path from replaceFile, and build fills it
 * through a connection of its own. build runs the schema statements first. In one transaction it
 * then adds either seed rows (New) or the caller's copied rows, and last the version row. Seeded
 * lookup rows get codes from 0 in list order.
 */
#include "createdb.h"

#include "catalogue.h"
#include "failure.h"
#include "fieldtables.h"
#include "filereplace.h"
#include "schema.h"
#include "sql.h"
#include "texthelpers.h"

#include <QSqlError>

namespace SeedLists {
// Comma-separated lists, read item by item with CountListItems and GetListItem (1-based).
QString categories() { return QStringLiteral("TV Series, OVA, Movie, Special"); }
QString genres()
{
    return QStringLiteral("Action, Adventure, Comedy, Drama, Ecchi, Family, Fantasy, Historical, Horror, Magic, "
                          "Martial Arts, Mature, Mecha, Music, Mystery, Parody, Romance, Schoolkids, "
                          "Science -Fiction, Sports, Super Power");
}
QString songKinds() { return QStringLiteral("Opening, Ending, Others"); }
QString statuses() { return QStringLiteral("Completed, Incomplete, Still downloading"); }
QString optionalFieldNames() { return QStringLiteral("Production Studio, Year Produced"); }
QString editorFieldNames()
{
    return QStringLiteral("txtTitle, txtTotalEpisodes, txtDLEpisodes, txtCopiedEpisodes, cboCategory, cboStatus, "
                          "lstGenre, txtComment, elvwMusic, elvwWebSite, OPTIONAL01, OPTIONAL02, OPTIONAL03, "
                          "OPTIONAL04, OPTIONAL05, OPTIONAL06, OPTIONAL07, OPTIONAL08, OPTIONAL09, OPTIONAL10");
}
}

void insertSeedLookup(const QSqlDatabase &db, const QString &table, const QString &list)
{
    // The table name is also its code column, as in "INSERT INTO GENRE(GENRE, DESCRIPTION)".
    const QString statement = QStringLiteral("INSERT INTO %1(%1, DESCRIPTION) VALUES(?, ?)").arg(table);
    const int count = CountListItems(list);
    for (int i = 1; i <= count; ++i)
        runSql(db, statement, {i - 1, GetListItem(list, i)});
}

void insertSeedFieldMapping(const QSqlDatabase &db)
{
    const QString names = SeedLists::editorFieldNames();
    const int count = CountListItems(names);
    // The twenty editor fields get FIELD 0 to 19, each mapped to 'NONE'.
    for (int n = 1; n <= count; ++n)
        runSql(db, QStringLiteral("INSERT INTO FIELDMAPPING(FIELD, NAME, MAPTO) VALUES(?, ?, 'NONE')"),
               {n - 1, GetListItem(names, n)});
}

void insertLaterFieldMapping(const QSqlDatabase &db)
{
    const std::array<std::pair<QString, QString>, 2> rows{{{otherNamesField(), otherNamesCode()},
                                                          {coverField(), coverCode()}}};
    for (const auto &[name, code] : rows) {
        // A name already present is skipped, so running this again on the same catalogue adds
        // nothing.
        if (scalar(db, QStringLiteral("SELECT count(*) FROM FIELDMAPPING WHERE NAME = ?"), {name}).toInt() > 0)
            continue;
        // FIELD is one past the highest so far, and 0 on an empty table through coalesce. After
        // the twenty seeds the two rows get 20 and 21.
        runSql(db,
               QStringLiteral("INSERT INTO FIELDMAPPING(FIELD, NAME, MAPTO) "
                              "SELECT coalesce(max(FIELD), -1) + 1, ?, ? FROM FIELDMAPPING"),
               {name, code});
    }
}

namespace {

const QString kBuildConnection = QStringLiteral("CreateDB");

void insertSeedRows(const QSqlDatabase &db)
{
    insertSeedLookup(db, QStringLiteral("CATEGORY"), SeedLists::categories());
    insertSeedLookup(db, QStringLiteral("GENRE"), SeedLists::genres());
    insertSeedLookup(db, QStringLiteral("MUSICTYPE"), SeedLists::songKinds());
    insertSeedLookup(db, QStringLiteral("STATUS"), SeedLists::statuses());
    const QString names = SeedLists::optionalFieldNames();
    // Ten OPTIONAL rows, codes 0 to 9. Only codes 0 and 1 take names from the list; the rest get
    // an empty description, all with TYPE 0.
    for (int code = 0; code <= 9; ++code)
        runSql(db, QStringLiteral("INSERT INTO OPTIONAL(OPTIONAL, DESCRIPTION, TYPE) VALUES(?, ?, 0)"),
               {code, code <= 1 ? GetListItem(names, code + 1) : QString()});
    insertSeedFieldMapping(db);
    insertLaterFieldMapping(db);
}

// The build's own connection, removed whatever way the build ends.
class BuildConnection
{
public:
    explicit BuildConnection(const QString &path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kBuildConnection);
        db.setDatabaseName(path);
        if (!db.open())
            throw Failure::fromSql(db.lastError());
    }
    ~BuildConnection()
    {
        QSqlDatabase::database(kBuildConnection, false).close();
        QSqlDatabase::removeDatabase(kBuildConnection);
    }
    // The connection is fetched without being reopened; it stays open while this object lives.
    QSqlDatabase db() const { return QSqlDatabase::database(kBuildConnection, false); }
};

void build(const QString &path, const QString &version, CreateMode mode, const OldRowCopier &copyOldRows)
{
    BuildConnection connection(path);
    const QSqlDatabase db = connection.db();
    // The schema statements run before the transaction starts; only the rows go inside it.
    for (const QString &statement : schemaStatements())
        runSql(db, statement);
    // Nothing is committed until the version row is in, so seed or copied rows and the version are
    // committed together.
    ScopedTransaction transaction(db);
    if (mode == CreateMode::New)
        insertSeedRows(db);
    else if (copyOldRows)
        copyOldRows(db);
    runSql(db, QStringLiteral("INSERT INTO KANVOROLIST(VERSION) VALUES(?)"), {version});
    transaction.commit();
}

}

void CreateDB(const QString &path, const QString &version, CreateMode mode, const OldRowCopier &copyOldRows)
{
    // build writes only the temporary path that replaceFile gives it.
    replaceFile(path, [&](const QString &temporary) {
        build(temporary, version, mode, copyOldRows);
        // The old catalogue is read to the end; its connection goes before the new file takes its place.
        if (mode == CreateMode::Upgrade)
            CloseCatalogue();
    });
}
