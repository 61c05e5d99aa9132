/*
 * Reads, checks and writes the custom value lists: the four lookup tables and the OPTIONALVALUE
 * rows of each Selection field. listRows turns a ValueList into its table, key column and row
 * filter, and shownCondition limits every read, count and delete to rows whose key is an integer
 * from 0 to kMaxValueLines - 1, so rows outside that range are never touched. A save deletes those
 * rows and inserts each non-blank line at its index; for GENRE it records which new rowid each old
 * row became, compares the sorted order before and after, and remaps every title's genre positions
 * on the same transaction. appendListValues applies the same remapping when an import adds genres.
 */
#include "valuelists.h"

#include "catalogue.h"
#include "failure.h"
#include "genreorder.h"
#include "genreremap.h"
#include "optionaldefinitions.h"
#include "sql.h"
#include "texthelpers.h"

#include <sqlite3.h>

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>

namespace {

// Ties a list's caption and table name to the shared recordset that is requeried after a save of
// that list.
struct LookupTable
{
    const char16_t *caption;
    const char16_t *table;
    Recordset *shared;
};

// Table names come only from here, never from what the user chose.
const std::array<LookupTable, 4> &lookupTables()
{
    static const std::array<LookupTable, 4> tables{{
        {u"Category", u"CATEGORY", &rsCategory},
        {u"Genre", u"GENRE", &rsGenre},
        {u"Music Type", u"MUSICTYPE", &rsMusicType},
        {u"Status", u"STATUS", &rsStatus},
    }};
    return tables;
}

const LookupTable &lookupTable(const ValueList &list)
{
    for (const LookupTable &table : lookupTables()) {
        // Matching is by table name only, so a Selection list, whose table is empty, or any
        // unknown name ends in Failure.
        if (list.table == QString::fromUtf16(table.table))
            return table;
    }
    throw Failure(FailureNumber::InvalidArgument, QStringLiteral("There is no value list '%1'.").arg(list.table));
}

// Where a list's rows live: the table, its key column and the condition that picks the list's rows.
struct ListRows
{
    QString table;
    QString key;
    QString where; // "" or "OPTIONAL = ? AND "
    // Binds the placeholder in where: the field's code for a Selection list, nothing for a lookup
    // table.
    QVariantList values;
};

ListRows listRows(const ValueList &list)
{
    if (list.isSelection()) {
        // The code is bound into every statement on OPTIONALVALUE, so a code outside 0 to 9 would
        // pick rows of no field.
        if (list.optionalCode < 0 || list.optionalCode > 9)
            throw Failure(FailureNumber::InvalidArgument,
                          QStringLiteral("There is no optional field %1.").arg(list.optionalCode));
        return {QStringLiteral("OPTIONALVALUE"), QStringLiteral("LINENUM"), QStringLiteral("OPTIONAL = ? AND "),
                {list.optionalCode}};
    }
    const QString table = QString::fromUtf16(lookupTable(list).table);
    // A lookup table's key column has the table's own name, e.g. CATEGORY holds its keys in
    // CATEGORY.
    return {table, table, QString(), {}};
}

// The rows a save rewrites: those whose key is a whole number a line can show.
QString shownCondition(const ListRows &rows)
{
    // For a Selection field this gives "OPTIONAL = ? AND typeof(LINENUM) = 'integer' AND LINENUM
    // >= 0 AND LINENUM < 10000"; typeof keeps out keys stored as text or real.
    return QStringLiteral("%1typeof(%2) = 'integer' AND %2 >= 0 AND %2 < %3")
        .arg(rows.where, rows.key)
        .arg(kMaxValueLines);
}

struct StoredRow
{
    qint64 rowid;
    qint64 key;
    QString description;
};

// The rows a save rewrites, in key order.
QList<StoredRow> shownRows(const QSqlDatabase &db, const ListRows &rows)
{
    auto query = runSql(db,
                        QStringLiteral("SELECT rowid, %1, DESCRIPTION FROM %2 WHERE %3 ORDER BY %1, rowid")
                            .arg(rows.key, rows.table, shownCondition(rows)),
                        rows.values);
    QList<StoredRow> stored;
    while (query.next())
        stored.append({query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toString().trimmed()});
    return stored;
}

// The genres as the editor lists them, by description; each position's row.
std::vector<qint64> genreOrder(const QSqlDatabase &db)
{
    // Index i of the result is the rowid of the genre at position i, the numbering titles' genre
    // lists use.
    auto query = runSql(db, QStringLiteral("SELECT rowid FROM GENRE ORDER BY ") + genrePositionOrder());
    std::vector<qint64> order;
    while (query.next())
        order.push_back(query.value(0).toLongLong());
    return order;
}

// The stored rows the lines carry on, each to the line that holds it with a value.
QSet<qint64> carriedRows(const QList<ValueLine> &lines)
{
    QSet<qint64> carried;
    for (const ValueLine &line : lines) {
        // A cleared Stored line carries nothing, so its row counts as lost just as if the line
        // were deleted.
        if (line.kind == ValueLine::Kind::Stored && !line.text.trimmed().isEmpty())
            carried.insert(line.origin);
    }
    return carried;
}

// How many titles hold each of these genre positions.
QHash<int, int> titlesHoldingGenres(const QSqlDatabase &db, const QSet<int> &positions)
{
    QHash<int, int> titles;
    // Grouping by the stored text parses each distinct genre list once and weights it by how many
    // titles hold it.
    auto lists = runSql(db, QStringLiteral("SELECT ANIMEGENRE, count(*) FROM ANIME WHERE ANIMEGENRE <> '' "
                                           "GROUP BY ANIMEGENRE"));
    while (lists.next()) {
        const QByteArray stored = lists.value(0).toString().toUtf8();
        std::vector<int> held = genrePositionsOf(std::string_view(stored.constData(), size_t(stored.size())));
        // Duplicates are removed so a title listing one position twice counts once for it.
        std::sort(held.begin(), held.end());
        held.erase(std::unique(held.begin(), held.end()), held.end());
        for (const int position : held) {
            if (positions.contains(position))
                titles[position] += lists.value(1).toInt();
        }
    }
    return titles;
}

int titlesHolding(const QSqlDatabase &db, const ValueList &list, const StoredRow &row)
{
    if (list.isSelection()) {
        // The editor stores the value's text; lists imported by older versions hold its line number.
        const QString column = OptionalDefinition{list.optionalCode, {}, 0}.column();
        return scalar(db, QStringLiteral("SELECT count(*) FROM ANIME WHERE trim(%1) = ? OR trim(%1) = ?").arg(column),
                      {row.description, QString::number(row.key)})
            .toInt();
    }
    // Music types are counted by distinct title, since a title may hold several MUSIC rows of one
    // type.
    if (list.table == QStringLiteral("MUSICTYPE"))
        return scalar(db, QStringLiteral("SELECT count(DISTINCT ANIMEID) FROM MUSIC WHERE TYPE = ?"), {row.key}).toInt();
    // Genres never reach this function, so the table here is CATEGORY or STATUS.
    const QString column = list.table == QStringLiteral("CATEGORY") ? QStringLiteral("ANIMECATG")
                                                                     : QStringLiteral("STATUS");
    return scalar(db, QStringLiteral("SELECT count(*) FROM ANIME WHERE %1 = ?").arg(column), {row.key}).toInt();
}

// Other windows read these again before use; a requery makes sure they see the new list.
void requeryShared(Recordset &recordset)
{
    if (recordset.isOpen())
        recordset.requery();
}

}

QList<ValueList> customValueLists()
{
    QList<ValueList> lists;
    // Lookup lists carry code -1; listRows goes by their table name instead.
    for (const LookupTable &table : lookupTables())
        lists.append({QString::fromUtf16(table.caption), QString::fromUtf16(table.table), -1});
    // By code, with a query of its own: a missing definition row hides that field only.
    auto fields = runSql(cnCatalogue(), QStringLiteral("SELECT OPTIONAL, DESCRIPTION FROM OPTIONAL "
                                                       "WHERE OPTIONAL BETWEEN 0 AND 9 AND TYPE = 2 "
                                                       "ORDER BY OPTIONAL, rowid"));
    QSet<int> seen;
    while (fields.next()) {
        const int code = fields.value(0).toInt();
        const QString label = fields.value(1).toString().trimmed();
        // A code with several defining rows is offered once, from its first labelled row by rowid;
        // a blank label hides the field.
        if (!label.isEmpty() && !seen.contains(code)) {
            seen.insert(code);
            lists.append({label, QString(), code});
        }
    }
    return lists;
}

QList<ValueLine> readValueList(const ValueList &list)
{
    const QList<StoredRow> stored = shownRows(cnCatalogue(), listRows(list));
    QList<ValueLine> lines;
    QList<ValueLine> seconds;
    for (const StoredRow &row : stored) {
        // A key already filled means this row shares its key with an earlier one. Example: keys 0,
        // 2, 2 give the value of 0, a gap, the first value of 2, and the second value of 2 at the
        // end.
        if (row.key < lines.size()) {
            seconds.append(ValueLine::stored(row.description, row.rowid));
            continue;
        }
        while (lines.size() < row.key)
            lines.append(ValueLine::gap());
        lines.append(ValueLine::stored(row.description, row.rowid));
    }
    // The seconds sit beyond the last key, so a save writes them back under new keys after it.
    return lines + seconds;
}

QList<LostValue> valuesLostBySave(const ValueList &list, const QList<ValueLine> &lines)
{
    const QSqlDatabase db = cnCatalogue();
    const QSet<qint64> carried = carriedRows(lines);
    QSet<QString> kept;
    // kept holds every line's trimmed text and is used only for Selection lists, where titles hold
    // the text rather than the key.
    for (const ValueLine &line : lines)
        kept.insert(line.text.trimmed());
    QList<StoredRow> lost;
    for (const StoredRow &row : shownRows(db, listRows(list))) {
        // A Selection title holds the text, which another line may still offer.
        if (!carried.contains(row.rowid) && !(list.isSelection() && kept.contains(row.description)))
            lost.append(row);
    }
    QList<LostValue> values;
    // Returning early skips the title counts, which scan ANIME.
    if (lost.isEmpty())
        return values;
    if (list.isGenre()) {
        const std::vector<qint64> order = genreOrder(db);
        QHash<qint64, int> positionOf;
        for (size_t position = 0; position < order.size(); ++position)
            positionOf.insert(order[position], int(position));
        QSet<int> positions;
        for (const StoredRow &row : std::as_const(lost))
            positions.insert(positionOf.value(row.rowid, -1));
        // One pass over the grouped genre lists counts all lost positions at once instead of one
        // query per row.
        const QHash<int, int> titles = titlesHoldingGenres(db, positions);
        for (const StoredRow &row : std::as_const(lost)) {
            const int count = titles.value(positionOf.value(row.rowid, -1));
            if (count > 0)
                values.append({row.description, count});
        }
        return values;
    }
    for (const StoredRow &row : std::as_const(lost)) {
        const int count = titlesHolding(db, list, row);
        if (count > 0)
            values.append({row.description, count});
    }
    return values;
}

void writeValueList(const ValueList &list, const QList<ValueLine> &lines)
{
    // Checked before any write, so too many lines fail with nothing changed.
    if (lines.size() > kMaxValueLines)
        throw Failure(FailureNumber::InvalidArgument,
                      QStringLiteral("A list holds at most %1 lines; this one has %2.").arg(kMaxValueLines).arg(lines.size()));
    const QSqlDatabase db = cnCatalogue();
    const ListRows rows = listRows(list);
    ScopedTransaction transaction(db);
    // The old order is read before the delete, since the mapping needs each old position's rowid.
    const std::vector<qint64> oldOrder = list.isGenre() ? genreOrder(db) : std::vector<qint64>();
    QSet<qint64> rewritten;
    // Only these rows are deleted below; any other row keeps its rowid and is mapped as untouched.
    for (const StoredRow &row : shownRows(db, rows))
        rewritten.insert(row.rowid);

    runSql(db, QStringLiteral("DELETE FROM %1 WHERE %2").arg(rows.table, shownCondition(rows)), rows.values);
    sqlite3 *raw = sqliteHandle(db);
    // Prepared once; each run binds the field's code (Selection only), the line's index as key and
    // its text.
    SqlStatement insert(raw,
                        list.isSelection()
                            ? QStringLiteral("INSERT INTO OPTIONALVALUE(OPTIONAL, LINENUM, DESCRIPTION) VALUES(?, ?, ?)")
                            : QStringLiteral("INSERT INTO %1(%1, DESCRIPTION) VALUES(?, ?)").arg(rows.table),
                        SqlStatement::PrepareOnly{});
    QHash<qint64, qint64> movedTo; // a stored row's rowid -> the rowid it is written back as
    for (qsizetype line = 0; line < lines.size(); ++line) {
        const QString value = lines.at(line).text.trimmed();
        // A blank line writes no row, but its index still counts, so later lines keep their keys.
        if (value.isEmpty())
            continue;
        insert.run(QVariantList(rows.values) << int(line) << value);
        const ValueLine &source = lines.at(line);
        // sqlite3_last_insert_rowid, read right after the run, is the rowid this line's value now
        // has.
        if (source.kind == ValueLine::Kind::Stored && rewritten.contains(source.origin))
            movedTo.insert(source.origin, sqlite3_last_insert_rowid(raw));
    }

    if (list.isGenre()) {
        const std::vector<qint64> newOrder = genreOrder(db);
        QHash<qint64, int> newPosition;
        for (size_t position = 0; position < newOrder.size(); ++position)
            newPosition.insert(newOrder[position], int(position));
        GenreMapping mapping(oldOrder.size(), -1);
        // Example: old order [r5, r9, r7], r9's line saved as r12 and r7's line cleared gives [new
        // position of r5, new position of r12, -1], so r7's genre drops out of its titles.
        for (size_t position = 0; position < oldOrder.size(); ++position) {
            const qint64 row = oldOrder[position];
            if (!rewritten.contains(row))
                mapping[position] = newPosition.value(row, -1); // a row the save left alone
            else if (movedTo.contains(row))
                mapping[position] = newPosition.value(movedTo.value(row), -1);
        }
        // Runs on the open transaction, so a failed remap undoes the rewrite of the list too.
        remapTitleGenres(db, mapping);
    }
    transaction.commit();
    // The requery comes after the commit so readers see the committed rows.
    requeryShared(list.isSelection() ? rsOptionalValue : *lookupTable(list).shared);
}

// ---- Values an import adds to a lookup list ----

QSet<QString> heldListKeys(const QSqlDatabase &db, const QString &table)
{
    // The name is checked against a fixed set because it is pasted into the SQL text.
    if (table != QLatin1String("CATEGORY") && table != QLatin1String("GENRE") && table != QLatin1String("STATUS"))
        throw Failure(FailureNumber::InvalidArgument, QStringLiteral("There is no value list '%1'.").arg(table));
    QSet<QString> held;
    // table is one of the three names checked above.
    auto stored = runSql(db, QStringLiteral("SELECT DESCRIPTION FROM %1").arg(table));
    while (stored.next())
        held.insert(foldedKey(stored.value(0).toString()));
    return held;
}

void appendListValues(const QSqlDatabase &db, const QString &table, const QStringList &values)
{
    if (values.isEmpty())
        return;
    if (table != QLatin1String("CATEGORY") && table != QLatin1String("GENRE") && table != QLatin1String("STATUS"))
        throw Failure(FailureNumber::InvalidArgument, QStringLiteral("There is no value list '%1'.").arg(table));
    const bool genres = table == QLatin1String("GENRE");
    // The old order is read before any insert, since new names change positions.
    const std::vector<qint64> oldOrder = genres ? genreOrder(db) : std::vector<qint64>();

    QSet<QString> held = heldListKeys(db, table);
    // After the greatest key a line can show, so the custom values dialog lists the new values too.
    const ListRows rows{table, table, QString(), {}};
    // COALESCE gives 0 for an empty list, otherwise one past the largest shown key, e.g. keys 0, 1
    // and 4 give 5; keys outside the shown range are ignored.
    qint64 key = scalar(db, QStringLiteral("SELECT COALESCE(MAX(%1) + 1, 0) FROM %2 WHERE %3")
                                .arg(table, table, shownCondition(rows)))
                     .toLongLong();
    SqlStatement insert(sqliteHandle(db), QStringLiteral("INSERT INTO %1(%1, DESCRIPTION) VALUES(?, ?)").arg(table),
                        SqlStatement::PrepareOnly{});
    for (const QString &given : values) {
        const QString value = given.trimmed();
        // held grows with each insert, so a value given twice is added once.
        if (value.isEmpty() || held.contains(foldedKey(value)))
            continue;
        // The throw leaves earlier inserts to the caller's transaction.
        if (key >= kMaxValueLines)
            throw Failure(FailureNumber::InvalidArgument,
                          QStringLiteral("A list holds at most %1 lines; '%2' would pass the last.").arg(kMaxValueLines).arg(value));
        insert.run({key++, value});
        held.insert(foldedKey(value));
    }

    if (genres) {
        // The new names sort in among the old ones: every position after them moves.
        const std::vector<qint64> newOrder = genreOrder(db);
        QHash<qint64, int> newPosition;
        for (size_t position = 0; position < newOrder.size(); ++position)
            newPosition.insert(newOrder[position], int(position));
        GenreMapping mapping(oldOrder.size(), -1);
        // Each old genre keeps its row, so its new position is where its rowid sorts now; a new
        // name sorting before old position 0 moves that genre to 1.
        for (size_t position = 0; position < oldOrder.size(); ++position)
            mapping[position] = newPosition.value(oldOrder[position], -1);
        remapTitleGenres(db, mapping);
    }
}
