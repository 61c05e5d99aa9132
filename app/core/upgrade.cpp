/*
 * Copies the rows of an older catalogue into a newly created file. upgradeCatalogue keeps a .bak
 * copy, then hands CreateDB a callback that runs copyOldRows on the target connection. From the
 * stored version, copyOldRows picks which tables and columns the old file has and fills the rest
 * with defaults. Rows are read one at a time into a callback through OldCatalogueSource, here
 * SqliteOldCatalogue over a named connection. Each target table gets one INSERT, prepared once and
 * run again for every row.
 */
#include "upgrade.h"

#include "catalogue.h"
#include "createdb.h"
#include "failure.h"
#include "filereplace.h"
#include "fieldtables.h"
#include "texthelpers.h"

#include "sqlstatement.h"

namespace {

// Presents the current row of a running query by column name. It holds a reference to the query,
// so it is only good inside forEachRow while that query lives, and each value() reads whatever row
// the last next() reached.
class QueryRow final : public OldRow
{
public:
    explicit QueryRow(const SqlStatement &query)
        : m_query(query)
        , m_names(query.columnNames())
    {
    }
    QVariant value(const QString &column) const override
    {
        // Names match without regard to case. A column that the old format lacks reads as the
        // invalid QVariant, which bind() writes as NULL.
        for (int i = 0; i < m_names.size(); ++i) {
            if (m_names.at(i).compare(column, Qt::CaseInsensitive) == 0)
                return m_query.value(i);
        }
        return {};
    }

private:
    const SqlStatement &m_query;
    QStringList m_names;
};

QString selectFor(OldTable table)
{
    // Every read is ordered by its key, so the rows arrive in the same order on each run. Other
    // names are ordered by ANIMEID and then rowid, which keeps their stored order within a title.
    switch (table) {
    case OldTable::Anime:
        return QStringLiteral("SELECT * FROM ANIME ORDER BY ANIMEID");
    case OldTable::Genre:
        return QStringLiteral("SELECT * FROM GENRE ORDER BY GENRE");
    case OldTable::Category:
        return QStringLiteral("SELECT * FROM CATEGORY ORDER BY CATEGORY");
    case OldTable::Status:
        return QStringLiteral("SELECT * FROM STATUS ORDER BY STATUS");
    case OldTable::MusicType:
        return QStringLiteral("SELECT * FROM MUSICTYPE ORDER BY MUSICTYPE");
    case OldTable::Music:
        return QStringLiteral("SELECT * FROM MUSIC ORDER BY ANIMEID, LINENUM");
    case OldTable::WebSite:
        return QStringLiteral("SELECT * FROM WEBSITE ORDER BY ANIMEID, LINENUM");
    case OldTable::Optional:
        return QStringLiteral("SELECT * FROM OPTIONAL ORDER BY OPTIONAL");
    case OldTable::OptionalValue:
        return QStringLiteral("SELECT OPTIONAL, LINENUM, DESCRIPTION FROM OPTIONALVALUE ORDER BY OPTIONAL, LINENUM");
    case OldTable::FieldMapping:
        return QStringLiteral("SELECT * FROM FIELDMAPPING ORDER BY FIELD");
    case OldTable::OtherName:
        return QStringLiteral("SELECT ANIMEID, NAME, KIND FROM OTHERNAME ORDER BY ANIMEID, rowid");
    }
    // Reached only for a value outside the enumeration.
    return {};
}

QString tableName(OldTable table)
{
    switch (table) {
    case OldTable::Anime: return QStringLiteral("ANIME");
    case OldTable::Genre: return QStringLiteral("GENRE");
    case OldTable::Category: return QStringLiteral("CATEGORY");
    case OldTable::Status: return QStringLiteral("STATUS");
    case OldTable::MusicType: return QStringLiteral("MUSICTYPE");
    case OldTable::Music: return QStringLiteral("MUSIC");
    case OldTable::WebSite: return QStringLiteral("WEBSITE");
    case OldTable::Optional: return QStringLiteral("OPTIONAL");
    case OldTable::OptionalValue: return QStringLiteral("OPTIONALVALUE");
    case OldTable::FieldMapping: return QStringLiteral("FIELDMAPPING");
    case OldTable::OtherName: return QStringLiteral("OTHERNAME");
    }
    return {};
}

// One INSERT prepared once and run for every row.
class Insert
{
public:
    // Prepared with PrepareOnly, since there is no row to run yet; each run() resets and rebinds
    // the same prepared statement.
    Insert(const QSqlDatabase &db, const QString &statement)
        : m_query(sqliteHandle(db), statement, SqlStatement::PrepareOnly{})
    {
    }
    void run(const QVariantList &values) { m_query.run(values); }

private:
    SqlStatement m_query;
};

// A text the old file may hold as null is copied as the empty text.
QVariant text(const OldRow &row, const QString &column)
{
    // toString() of a null gives a null QString, and bind() stores that as the zero-length text.
    return QVariant(row.value(column).toString());
}

bool before(const QString &a, const QString &b)
{
    // A case-sensitive comparison of UTF-16 code units, so "1.0.7" comes before "1.0.8".
    return QString::compare(a, b, Qt::CaseSensitive) < 0;
}

void copyLookup(OldCatalogueSource &source, OldTable table, const QSqlDatabase &target)
{
    const QString name = tableName(table);
    // A lookup's key column has its table's name: GENRE gives "INSERT INTO GENRE(GENRE,
    // DESCRIPTION) VALUES(?, ?)".
    Insert insert(target, QStringLiteral("INSERT INTO %1(%1, DESCRIPTION) VALUES(?, ?)").arg(name));
    source.forEachRow(table, [&](const OldRow &row) { insert.run({row.value(name), text(row, QStringLiteral("DESCRIPTION"))}); });
}

enum class TitleFormat { NoVersionTable, WithoutMarks, Current };

void copyTitles(OldCatalogueSource &source, TitleFormat format, const QSqlDatabase &target)
{
    Insert insert(target,
                  QStringLiteral("INSERT INTO ANIME(ANIMEID, ANIMETITLE, ANIMECATG, ANIMEGENRE, EPITOTAL, EPIDL, "
                                 "EPICOPIED, STATUS, COMMENT, FAVOURITE, RATING, OPTIONAL01, OPTIONAL02, OPTIONAL03, "
                                 "OPTIONAL04, OPTIONAL05, OPTIONAL06, OPTIONAL07, OPTIONAL08, OPTIONAL09, OPTIONAL10) "
                                 "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    source.forEachRow(OldTable::Anime, [&](const OldRow &row) {
        // The list follows the 21 placeholders in order: id, title and category, the genre, five
        // counts with status and comment, two marks, then ten optional fields. A different count
        // makes run() throw.
        QVariantList values{row.value(QStringLiteral("ANIMEID")), text(row, QStringLiteral("ANIMETITLE")),
                            row.value(QStringLiteral("ANIMECATG"))};
        // Titles in a file with no version table have no genre column, so the genre starts empty.
        values << (format == TitleFormat::NoVersionTable ? QVariant(QStringLiteral(""))
                                                         : row.value(QStringLiteral("ANIMEGENRE")));
        values << row.value(QStringLiteral("EPITOTAL")) << row.value(QStringLiteral("EPIDL"))
               << row.value(QStringLiteral("EPICOPIED")) << row.value(QStringLiteral("STATUS"))
               << text(row, QStringLiteral("COMMENT"));
        if (format == TitleFormat::Current)
            values << row.value(QStringLiteral("FAVOURITE")) << row.value(QStringLiteral("RATING"));
        else
            values << 1 << 5; // not favourite, not rated
        for (int n = 1; n <= 10; ++n) {
            // That format's STUDIO column lands in OPTIONAL01; the other nine start empty.
            if (format == TitleFormat::NoVersionTable)
                values << (n == 1 ? text(row, QStringLiteral("STUDIO")) : QVariant(QStringLiteral("")));
            else
                values << text(row, QStringLiteral("OPTIONAL%1").arg(n, 2, 10, QLatin1Char('0')));
        }
        insert.run(values);
    });
}

void copyOptionalFields(OldCatalogueSource &source, bool withTypes, const QSqlDatabase &target)
{
    Insert insert(target, QStringLiteral("INSERT INTO OPTIONAL(OPTIONAL, DESCRIPTION, TYPE) VALUES(?, ?, ?)"));
    // Without types, every optional field gets TYPE 0 and no value list is copied.
    source.forEachRow(OldTable::Optional, [&](const OldRow &row) {
        insert.run({row.value(QStringLiteral("OPTIONAL")), text(row, QStringLiteral("DESCRIPTION")),
                    withTypes ? row.value(QStringLiteral("TYPE")) : QVariant(0)});
    });
    if (!withTypes)
        return;
    Insert value(target, QStringLiteral("INSERT INTO OPTIONALVALUE(OPTIONAL, LINENUM, DESCRIPTION) VALUES(?, ?, ?)"));
    source.forEachRow(OldTable::OptionalValue, [&](const OldRow &row) {
        value.run({row.value(QStringLiteral("OPTIONAL")), row.value(QStringLiteral("LINENUM")),
                   text(row, QStringLiteral("DESCRIPTION"))});
    });
}

void copyFieldMapping(OldCatalogueSource &source, const QSqlDatabase &target)
{
    Insert insert(target, QStringLiteral("INSERT INTO FIELDMAPPING(FIELD, NAME, MAPTO) VALUES(?, ?, ?)"));
    source.forEachRow(OldTable::FieldMapping, [&](const OldRow &row) {
        insert.run({row.value(QStringLiteral("FIELD")), text(row, QStringLiteral("NAME")),
                    text(row, QStringLiteral("MAPTO"))});
    });
}

void addVersionTableLessDefaults(const QSqlDatabase &target)
{
    insertSeedLookup(target, QStringLiteral("GENRE"), SeedLists::genres());
    Insert optional(target, QStringLiteral("INSERT INTO OPTIONAL(OPTIONAL, DESCRIPTION, TYPE) VALUES(?, ?, 0)"));
    // Ten optional fields, codes 0 to 9. Only code 0 gets a name, the first item of the seed list;
    // the others bind a null QString, which is stored as empty text.
    for (int code = 0; code <= 9; ++code)
        optional.run({code, code == 0 ? GetListItem(SeedLists::optionalFieldNames(), 1) : QString()});
    // Without the status: it is not mappable.
    fillFieldNames();
    Insert mapping(target, QStringLiteral("INSERT INTO FIELDMAPPING(FIELD, NAME, MAPTO) VALUES(?, ?, 'NONE')"));
    // One mapping row for each catalogue field below kCatalogueFieldsBeforeOtherNames, each mapped
    // to 'NONE'.
    for (size_t i = 0; i < kCatalogueFieldsBeforeOtherNames; ++i)
        mapping.run({int(i), CatalogueFields[i].name});
}

void copyRowsOfEveryFormat(OldCatalogueSource &source, const QSqlDatabase &target)
{
    // These tables are read the same way in every format, so they are copied whatever the version.
    copyLookup(source, OldTable::Category, target);
    Insert music(target, QStringLiteral("INSERT INTO MUSIC(ANIMEID, LINENUM, MUSIC, SINGER, TYPE) VALUES(?, ?, ?, ?, ?)"));
    source.forEachRow(OldTable::Music, [&](const OldRow &row) {
        music.run({row.value(QStringLiteral("ANIMEID")), row.value(QStringLiteral("LINENUM")),
                   text(row, QStringLiteral("MUSIC")), text(row, QStringLiteral("SINGER")),
                   row.value(QStringLiteral("TYPE"))});
    });
    copyLookup(source, OldTable::MusicType, target);
    copyLookup(source, OldTable::Status, target);
    Insert site(target, QStringLiteral("INSERT INTO WEBSITE(ANIMEID, LINENUM, WEBSITE) VALUES(?, ?, ?)"));
    source.forEachRow(OldTable::WebSite, [&](const OldRow &row) {
        site.run({row.value(QStringLiteral("ANIMEID")), row.value(QStringLiteral("LINENUM")),
                  text(row, QStringLiteral("WEBSITE"))});
    });
}

// Formats before 1.9.0 have no other names: their titles are known by their own name alone.
void copyOtherNames(OldCatalogueSource &source, const QSqlDatabase &target)
{
    Insert name(target, QStringLiteral("INSERT INTO OTHERNAME(ANIMEID, NAME, KIND) VALUES(?, ?, ?)"));
    source.forEachRow(OldTable::OtherName, [&](const OldRow &row) {
        name.run({text(row, QStringLiteral("ANIMEID")), text(row, QStringLiteral("NAME")),
                  text(row, QStringLiteral("KIND"))});
    });
}

}

SqliteOldCatalogue::SqliteOldCatalogue(QString connectionName)
    : m_connection(std::move(connectionName))
{
}

void SqliteOldCatalogue::forEachRow(OldTable table, const std::function<void(const OldRow &)> &visit)
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    // A table that the old file does not have yields no rows, so a table such as OTHERNAME stays
    // empty for files that never had it.
    if (!db.tables().contains(tableName(table), Qt::CaseInsensitive))
        return;
    SqlStatement query(db, selectFor(table));
    const QueryRow row(query);
    // The first next() hands out the row the constructor already stepped to, and row reads each
    // row through the same query.
    while (query.next())
        visit(row);
}

bool isOlderVersion(const QString &stored, const QString &program)
{
    // Only digits and full stops take part, and they are compared as text: "v1.0.7" against
    // "1.0.8" becomes "1.0.7" < "1.0.8", so it is older.
    return before(KeepDigits(stored), KeepDigits(program));
}

void copyOldRows(OldCatalogueSource &source, const QString &oldVersion, const QSqlDatabase &target)
{
    // The marker stands for a file with no version table. It gets titles in the oldest layout,
    // plus the genres, optional fields and field names that format lacked.
    if (oldVersion == preVersionTableMarker()) {
        copyTitles(source, TitleFormat::NoVersionTable, target);
        addVersionTableLessDefaults(target);
    } else {
        copyLookup(source, OldTable::Genre, target);
        // Before 1.0.8, titles have no favourite or rating and the file has no field mapping, so
        // defaults and the seed mapping are used. From 1.0.6 on, optional fields carry types and
        // value lists.
        if (before(oldVersion, QStringLiteral("1.0.8"))) {
            copyTitles(source, TitleFormat::WithoutMarks, target);
            insertSeedFieldMapping(target);
        } else {
            copyTitles(source, TitleFormat::Current, target);
            copyFieldMapping(source, target);
        }
        copyOptionalFields(source, !before(oldVersion, QStringLiteral("1.0.6")), target);
    }
    // Whatever the format, the common tables and other names follow, and insertLaterFieldMapping
    // runs last, after every other mapping row is in.
    copyRowsOfEveryFormat(source, target);
    copyOtherNames(source, target);
    insertLaterFieldMapping(target);
}

void keepBackup(const QString &path)
{
    replaceFileByCopy(path, path + QStringLiteral(".bak"));
}

void upgradeCatalogue(const QString &path, const QString &oldVersion, const QString &programVersion)
{
    // The backup is taken before CreateDB is given the path.
    keepBackup(path);
    SqliteOldCatalogue source(catalogueConnectionName());
    // The source reads through the catalogue connection, and the callback copies from it into the
    // target connection that CreateDB passes in.
    CreateDB(path, programVersion, CreateMode::Upgrade,
             [&](const QSqlDatabase &target) { copyOldRows(source, oldVersion, target); });
}
