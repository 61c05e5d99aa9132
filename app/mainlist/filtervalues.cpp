/*
 * Reads from the catalogue the values each main-list filter offers, and counts the titles a
 * condition admits. Lookup tables give their key and trimmed description, genres give their place
 * in the genre list, and Selection fields give their distinct listed values.
 */
#include "filtervalues.h"

#include "genreorder.h"
#include "optionaldefinitions.h"
#include "sql.h"
#include "sqlstatement.h"

#include <QSet>

namespace {

// Reads a lookup table whose key column bears the table's own name, in key order, pairing each key
// with its trimmed description.
std::vector<FilterChoice> lookupChoices(const QSqlDatabase &db, const QString &table)
{
    // The table names are the program's own, never the user's.
    SqlStatement rows = runSql(db, QStringLiteral("SELECT %1, TRIM(DESCRIPTION) FROM %1 ORDER BY %1").arg(table));
    std::vector<FilterChoice> choices;
    while (rows.next())
        choices.push_back({rows.value(0), rows.value(1).toString()});
    return choices;
}

}

std::vector<FilterChoice> genreChoices(const QSqlDatabase &db)
{
    std::vector<FilterChoice> choices;
    const QStringList names = genreDescriptions(db);
    for (qsizetype position = 0; position < names.size(); ++position)
        choices.push_back({qint64(position), names.at(position)});
    return choices;
}

std::vector<FilterChoice> categoryChoices(const QSqlDatabase &db)
{
    return lookupChoices(db, QStringLiteral("CATEGORY"));
}

std::vector<FilterChoice> statusChoices(const QSqlDatabase &db)
{
    return lookupChoices(db, QStringLiteral("STATUS"));
}

std::vector<SelectionFilterField> selectionFields(const QSqlDatabase &db)
{
    std::vector<SelectionFilterField> fields;
    for (const OptionalDefinition &definition : readOptionalDefinitions(db)) {
        // Only optional fields of type 2 that have a label become filters; the others are passed
        // over.
        if (definition.type != 2 || definition.label.isEmpty())
            continue;
        SelectionFilterField field{definition.column(), definition.label, {}};
        SqlStatement values = runSql(db,
                                     QStringLiteral("SELECT TRIM(DESCRIPTION) FROM OPTIONALVALUE WHERE OPTIONAL = ? "
                                                    "ORDER BY LINENUM"),
                                     {definition.code});
        QSet<QString> seen;
        while (values.next()) {
            const QString value = values.value(0).toString();
            // Empty values are dropped, and values that differ only in case are kept once, in
            // their first spelling: "DVD" followed by "dvd" gives only "DVD".
            if (!value.isEmpty() && !seen.contains(value.toCaseFolded())) {
                seen.insert(value.toCaseFolded());
                field.values << value;
            }
        }
        fields.push_back(field);
    }
    return fields;
}

qint64 countTitles(const QSqlDatabase &db, const Condition &condition)
{
    // Every condition of the list names the title table alone, and a title joins at most one status and one
    // category, so the count needs no join.
    const QString where = condition.sql.isEmpty() ? QString() : QString(QStringLiteral(" WHERE ") + condition.sql);
    return scalar(db, QStringLiteral("SELECT count(*) FROM ANIME") + where, condition.values).toLongLong();
}
