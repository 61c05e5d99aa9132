#include "valuelists.h"

#include "catalogue.h"
#include "failure.h"
#include "optionaldefinitions.h"
#include "sql.h"

#include <array>

namespace {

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
        if (list.table == QString::fromUtf16(table.table))
            return table;
    }
    throw Failure(FailureNumber::InvalidArgument, QStringLiteral("There is no value list '%1'.").arg(list.table));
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
    for (const LookupTable &table : lookupTables())
        lists.append({QString::fromUtf16(table.caption), QString::fromUtf16(table.table), -1});
    const auto definitions = readOptionalDefinitions(cnCatalogue());
    for (const OptionalDefinition &field : definitions) {
        if (field.type == 2 && !field.label.isEmpty())
            lists.append({field.label, QString(), field.code});
    }
    return lists;
}

QStringList readValueList(const ValueList &list)
{
    QStringList values;
    if (list.isSelection()) {
        auto rows = runSql(cnCatalogue(),
                           QStringLiteral("SELECT DESCRIPTION FROM OPTIONALVALUE WHERE OPTIONAL = ? "
                                          "ORDER BY LINENUM, rowid"),
                           {list.optionalCode});
        while (rows.next())
            values << rows.value(0).toString().trimmed();
    } else {
        const QString table = QString::fromUtf16(lookupTable(list).table);
        auto rows = runSql(cnCatalogue(), QStringLiteral("SELECT DESCRIPTION FROM %1 ORDER BY %1").arg(table));
        while (rows.next())
            values << rows.value(0).toString().trimmed();
    }
    return values;
}

void writeValueList(const ValueList &list, const QStringList &lines)
{
    const QSqlDatabase db = cnCatalogue();
    ScopedTransaction transaction(db);
    QString insert;
    QVariantList key;
    if (list.isSelection()) {
        runSql(db, QStringLiteral("DELETE FROM OPTIONALVALUE WHERE OPTIONAL = ?"), {list.optionalCode});
        insert = QStringLiteral("INSERT INTO OPTIONALVALUE(OPTIONAL, LINENUM, DESCRIPTION) VALUES(?, ?, ?)");
        key = {list.optionalCode};
    } else {
        const QString table = QString::fromUtf16(lookupTable(list).table);
        runSql(db, QStringLiteral("DELETE FROM %1").arg(table));
        insert = QStringLiteral("INSERT INTO %1(%1, DESCRIPTION) VALUES(?, ?)").arg(table);
    }
    for (qsizetype line = 0; line < lines.size(); ++line) {
        const QString value = lines.at(line).trimmed();
        if (!value.isEmpty())
            runSql(db, insert, QVariantList(key) << int(line) << value);
    }
    transaction.commit();
    requeryShared(list.isSelection() ? rsOptionalValue : *lookupTable(list).shared);
}
