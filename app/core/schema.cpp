/*
 * Describes every table of a new catalogue file once and turns that description into SQL. The
 * small helpers make column and index definitions from a name, build() lists the tables in the
 * order they are created, and catalogueSchema() keeps that list for the life of the program.
 * schemaStatements() writes each table's CREATE TABLE followed by its CREATE INDEX statements.
 * Text columns get a length check; whole numbers and memos do not.
 */
#include "schema.h"

namespace {

ColumnDef text(const char16_t *name, int length)
{
    return {QString::fromUtf16(name), ColumnType::Text, length};
}
ColumnDef whole(const char16_t *name)
{
    return {QString::fromUtf16(name), ColumnType::Long, 0};
}
ColumnDef memo(const char16_t *name)
{
    return {QString::fromUtf16(name), ColumnType::Memo, 0};
}
IndexDef primaryKey(const char16_t *column)
{
    return {QStringLiteral("PrimaryKey"), QString::fromUtf16(column), true};
}
IndexDef plain(const char16_t *column)
{
    return {QString::fromUtf16(column), QString::fromUtf16(column), false};
}

// A lookup table: a code and its display text.
TableDef lookup(const char16_t *name)
{
    // Each lookup keys on an integer column named after the table itself: lookup(u"GENRE") gives
    // GENRE as a whole number and DESCRIPTION as text of 255, with a unique index on GENRE.
    return {QString::fromUtf16(name), {whole(name), text(u"DESCRIPTION", 255)}, {primaryKey(name)}};
}

std::vector<TableDef> build()
{
    std::vector<ColumnDef> anime{text(u"ANIMEID", 50), text(u"ANIMETITLE", 255), whole(u"ANIMECATG"),
                                 text(u"ANIMEGENRE", 255), whole(u"EPITOTAL"), whole(u"EPIDL"),
                                 whole(u"EPICOPIED"), whole(u"STATUS"), memo(u"COMMENT"),
                                 whole(u"FAVOURITE"), whole(u"RATING")};
    // Adds OPTIONAL01 to OPTIONAL10: arg pads n to two digits with '0', so n = 3 gives OPTIONAL03.
    for (int n = 1; n <= 10; ++n)
        anime.push_back({QStringLiteral("OPTIONAL%1").arg(n, 2, 10, QLatin1Char('0')), ColumnType::Text, 255});

    return {
        {QStringLiteral("ANIME"), anime,
         {primaryKey(u"ANIMEID"), plain(u"ANIMECATG"), plain(u"ANIMEGENRE"), plain(u"STATUS")}},
        lookup(u"CATEGORY"),
        lookup(u"GENRE"),
        {QStringLiteral("MUSIC"),
         {text(u"ANIMEID", 50), text(u"LINENUM", 50), memo(u"MUSIC"), memo(u"SINGER"), whole(u"TYPE")},
         {plain(u"ANIMEID")}},
        lookup(u"MUSICTYPE"),
        {QStringLiteral("KANVOROLIST"), {text(u"VERSION", 50)}, {primaryKey(u"VERSION")}},
        {QStringLiteral("OPTIONAL"), {whole(u"OPTIONAL"), text(u"DESCRIPTION", 255), whole(u"TYPE")},
         {primaryKey(u"OPTIONAL")}},
        {QStringLiteral("OPTIONALVALUE"), {whole(u"OPTIONAL"), whole(u"LINENUM"), text(u"DESCRIPTION", 255)},
         {plain(u"OPTIONAL")}},
        lookup(u"STATUS"),
        {QStringLiteral("WEBSITE"), {text(u"ANIMEID", 50), text(u"LINENUM", 50), memo(u"WEBSITE")},
         {plain(u"ANIMEID")}},
        {QStringLiteral("FIELDMAPPING"), {whole(u"FIELD"), text(u"NAME", 255), text(u"MAPTO", 255)},
         {primaryKey(u"FIELD")}},
        // A title's other names (English, romaji, native, synonyms, the user's own), any number per title.
        {QStringLiteral("OTHERNAME"), {text(u"ANIMEID", 50), text(u"NAME", 255), text(u"KIND", 50)},
         {plain(u"ANIMEID")}},
    };
}

QString columnSql(const ColumnDef &column)
{
    // A Long becomes INTEGER and a Memo unbounded TEXT. A Text falls out of the switch, so ANIMEID
    // of length 50 gives "ANIMEID TEXT CHECK(length(ANIMEID) <= 50)".
    switch (column.type) {
    case ColumnType::Long:
        return column.name + QStringLiteral(" INTEGER");
    case ColumnType::Memo:
        return column.name + QStringLiteral(" TEXT");
    case ColumnType::Text:
        break;
    }
    // A longer text is refused, as the column's declared size promises.
    return QStringLiteral("%1 TEXT CHECK(length(%1) <= %2)").arg(column.name).arg(column.length);
}

}

const std::vector<TableDef> &catalogueSchema()
{
    // Built on the first call only. The function-local static is initialised once even when
    // threads call at the same time, and every later call returns the same list.
    static const std::vector<TableDef> schema = build();
    return schema;
}

QStringList schemaStatements()
{
    QStringList statements;
    for (const TableDef &table : catalogueSchema()) {
        QStringList columns;
        for (const ColumnDef &column : table.columns)
            columns << columnSql(column);
        statements << QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, columns.join(QStringLiteral(", ")));
        // Index names join the table and the index: primaryKey(u"ANIMEID") on ANIME gives "CREATE
        // UNIQUE INDEX ANIME_PrimaryKey ON ANIME (ANIMEID)", and plain(u"STATUS") gives "CREATE
        // INDEX ANIME_STATUS ON ANIME (STATUS)".
        for (const IndexDef &index : table.indexes)
            statements << QStringLiteral("CREATE %1INDEX %2_%3 ON %2 (%4)")
                              .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), table.name, index.name,
                                   index.column);
    }
    return statements;
}
