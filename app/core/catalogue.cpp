#include "catalogue.h"

#include "failure.h"
#include "readerorder.h"
#include "searchfold.h"
#include "sql.h"
#include "sqlstatement.h"

#include <QFileInfo>
#include <QSqlError>
#include <sqlite3.h>

Recordset rsAnime;
Recordset rsAnimeEdit;
Recordset rsWebSite;
Recordset rsStatus;
Recordset rsMusic;
Recordset rsMusicType;
Recordset rsCategory;
Recordset rsVersion;
Recordset rsGenre;
Recordset rsOptional;
Recordset rsOptionalValue;
Recordset rsFieldMapping;

namespace {

// The joins of a title with its two lookup rows: a code whose lookup row is gone leaves their columns empty but
// never hides the title.
const QString kAnimeFrom = QStringLiteral(
    " FROM (ANIME LEFT JOIN STATUS ON ANIME.STATUS = STATUS.STATUS) "
    "LEFT JOIN CATEGORY ON ANIME.ANIMECATG = CATEGORY.CATEGORY");

// Every column of the title and its two lookup rows, so the query reads a catalogue of any format; the fields
// the tables share come out qualified ("ANIME.STATUS", "STATUS.STATUS", "CATEGORY.DESCRIPTION").
const QString kAnimeSelect = QStringLiteral("SELECT ANIME.*, CATEGORY.*, STATUS.*") + kAnimeFrom;

// The main list holds every title, so it reads only what it shows and what its Show and Sort by choices name
// (the editor and the other windows read a title with their own queries). Filters and sort orders may still name
// any column of the joined tables. A column an older catalogue lacks is left out rather than failing the open,
// which comes before the upgrade.
QString mainListSelect(const QSqlDatabase &db)
{
    const auto columnsOf = [&db](const QString &table) {
        QStringList columns;
        SqlStatement info(sqliteHandle(db), QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
        while (info.next())
            columns << info.value(0).toString().toUpper();
        return columns;
    };
    const QStringList anime = columnsOf(QStringLiteral("ANIME"));
    QStringList fields;
    for (const char16_t *column : {u"ANIMEID", u"ANIMETITLE", u"FAVOURITE", u"RATING", u"EPITOTAL", u"EPIDL",
                                   u"EPICOPIED", u"ANIMECATG", u"STATUS"}) {
        if (anime.contains(QString::fromUtf16(column)))
            fields << QStringLiteral("ANIME.") + QString::fromUtf16(column);
    }
    for (const QString &table : {QStringLiteral("CATEGORY"), QStringLiteral("STATUS")}) {
        if (columnsOf(table).contains(QStringLiteral("DESCRIPTION")))
            fields << table + QStringLiteral(".DESCRIPTION");
    }
    if (fields.isEmpty())
        return kAnimeSelect;
    return QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + kAnimeFrom;
}

void foldText(sqlite3_context *context, int, sqlite3_value **args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *chars = static_cast<const char16_t *>(sqlite3_value_text16(args[0]));
    const int bytes = sqlite3_value_bytes16(args[0]);
    const QString folded = QString::fromUtf16(chars, bytes / 2).toCaseFolded();
    sqlite3_result_text16(context, folded.utf16(), int(folded.size() * 2), SQLITE_TRANSIENT);
}

void sortKey(sqlite3_context *context, int, sqlite3_value **args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(args[0]));
    const int bytes = sqlite3_value_bytes(args[0]);
    // One buffer for every row of a sort: keying a large list allocates nothing per title.
    thread_local std::string key;
    readerSortKeyUtf8(std::string_view(text, size_t(bytes)), key);
    sqlite3_result_text(context, key.data(), int(key.size()), SQLITE_TRANSIENT);
}

void searchFold(sqlite3_context *context, int, sqlite3_value **args)
{
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(args[0]));
    const int bytes = sqlite3_value_bytes(args[0]);
    thread_local std::string folded;
    searchFoldUtf8(std::string_view(text, size_t(bytes)), folded);
    sqlite3_result_text(context, folded.data(), int(folded.size()), SQLITE_TRANSIENT);
}

std::function<void()> &writerWaiting()
{
    static std::function<void()> hook;
    return hook;
}

// The wait of sqlite3_busy_timeout, telling the list's reader first: a long read then ends at once rather than
// holding a write (and the window that made it) until it is done.
int waitForReaders(void *, int count)
{
    static constexpr int kDelaysMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    static constexpr int kTimeoutMs = 5000;
    if (count == 0 && writerWaiting())
        writerWaiting()();
    const int steps = int(std::size(kDelaysMs));
    int waited = 0;
    for (int i = 0; i < count && i < steps; ++i)
        waited += kDelaysMs[i];
    if (count >= steps)
        waited += (count - steps) * kDelaysMs[steps - 1];
    const int delay = count < steps ? kDelaysMs[count] : kDelaysMs[steps - 1];
    if (waited + delay > kTimeoutMs)
        return 0;
    sqlite3_sleep(delay);
    return 1;
}

void closeQuietly(Recordset &recordset)
{
    try {
        recordset.close();
    } catch (...) {
        // Closing goes on with the next object whatever happened to this one.
    }
}

}

QString catalogueConnectionName()
{
    return QStringLiteral("cnCatalogue");
}

QSqlDatabase cnCatalogue()
{
    return QSqlDatabase::database(catalogueConnectionName(), false);
}

void registerTextFunctions(const QSqlDatabase &db)
{
    registerTextFunctions(sqliteHandle(db));
}

void registerTextFunctions(sqlite3 *raw)
{
    if (sqlite3_create_function_v2(raw, "KV_FOLD", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, foldText,
                                   nullptr, nullptr, nullptr)
            != SQLITE_OK
        || sqlite3_create_function_v2(raw, "KV_SORTKEY", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, sortKey,
                                      nullptr, nullptr, nullptr)
            != SQLITE_OK
        || sqlite3_create_function_v2(raw, "KV_SEARCHFOLD", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      searchFold, nullptr, nullptr, nullptr)
            != SQLITE_OK)
        throw Failure::fromSqlite(raw);
}

void openCatalogue(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw Failure(FailureNumber::FileNotFound,
                      QStringLiteral("Could not find the catalogue file '%1'.").arg(path));
    QSqlDatabase db = QSqlDatabase::contains(catalogueConnectionName())
        ? QSqlDatabase::database(catalogueConnectionName(), false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), catalogueConnectionName());
    db.setDatabaseName(path);
    if (!db.open())
        throw Failure::fromSql(db.lastError());
    registerTextFunctions(db);
    sqlite3_busy_handler(sqliteHandle(db), waitForReaders, nullptr);
    // Reading the schema makes a file that is not a database fail here, before anything relies on it.
    scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
}

QSqlDatabase openCatalogueReader(const QString &connectionName, const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw Failure(FailureNumber::FileNotFound,
                      QStringLiteral("Could not find the catalogue file '%1'.").arg(path));
    try {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        db.setDatabaseName(path);
        if (!db.open())
            throw Failure::fromSql(db.lastError());
        registerTextFunctions(db);
        scalar(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        return db;
    } catch (...) {
        removeCatalogueReader(connectionName);
        throw;
    }
}

void removeCatalogueReader(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    QSqlDatabase::database(connectionName, false).close();
    QSqlDatabase::removeDatabase(connectionName);
}

void setCatalogueWriterWaiting(std::function<void()> hook)
{
    writerWaiting() = std::move(hook);
}

void openFirstRecordsets()
{
    const QString cn = catalogueConnectionName();
    rsAnime.open(cn, mainListSelect(cnCatalogue()), QStringLiteral("ANIME.ANIMEID"));
    rsAnimeEdit.open(cn, kAnimeSelect, QStringLiteral("ANIME.ANIMEID"));
    rsWebSite.open(cn, QStringLiteral("SELECT * FROM WEBSITE"), QStringLiteral("LINENUM"));
    rsStatus.open(cn, QStringLiteral("SELECT * FROM STATUS"), QStringLiteral("STATUS"));
    rsMusic.open(cn,
                 QStringLiteral("SELECT MUSIC.*, MUSICTYPE.* FROM MUSIC LEFT JOIN MUSICTYPE "
                                "ON MUSIC.TYPE = MUSICTYPE.MUSICTYPE"),
                 QStringLiteral("LINENUM"));
    rsMusicType.open(cn, QStringLiteral("SELECT * FROM MUSICTYPE"), QStringLiteral("MUSICTYPE"));
    rsCategory.open(cn, QStringLiteral("SELECT * FROM CATEGORY"), QStringLiteral("CATEGORY"));
    rsVersion.open(cn, QStringLiteral("SELECT * FROM KANVOROLIST"), QStringLiteral("VERSION"));
}

void openRemainingRecordsets()
{
    const QString cn = catalogueConnectionName();
    rsGenre.open(cn, QStringLiteral("SELECT * FROM GENRE"), QStringLiteral("GENRE"));
    rsOptional.open(cn, QStringLiteral("SELECT * FROM OPTIONAL"), QStringLiteral("OPTIONAL"));
    rsOptionalValue.open(cn,
                         QStringLiteral("SELECT OPTIONALVALUE.OPTIONAL, OPTIONALVALUE.LINENUM, "
                                        "OPTIONALVALUE.DESCRIPTION AS \"OPTIONALVALUE.DESCRIPTION\", "
                                        "OPTIONAL.DESCRIPTION AS \"OPTIONAL.DESCRIPTION\" FROM OPTIONALVALUE "
                                        "INNER JOIN OPTIONAL ON OPTIONALVALUE.OPTIONAL = OPTIONAL.OPTIONAL"));
    rsFieldMapping.open(cn, QStringLiteral("SELECT * FROM FIELDMAPPING"), QStringLiteral("FIELD"));
}

void CloseCatalogue()
{
    for (Recordset *recordset : {&rsAnime, &rsAnimeEdit, &rsStatus, &rsWebSite, &rsMusic, &rsMusicType,
                                 &rsCategory, &rsGenre, &rsOptional, &rsOptionalValue, &rsVersion,
                                 &rsFieldMapping})
        closeQuietly(*recordset);
    if (QSqlDatabase::contains(catalogueConnectionName())) {
        QSqlDatabase::database(catalogueConnectionName(), false).close();
        QSqlDatabase::removeDatabase(catalogueConnectionName());
    }
}
