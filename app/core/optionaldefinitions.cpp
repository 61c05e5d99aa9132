/*
 * Reads the catalogue's ten OPTIONAL rows into an array indexed by code, so each field's label and
 * type sit in the slot whose column name column() builds from that code.
 */
#include "optionaldefinitions.h"

#include "failure.h"
#include "sqlstatement.h"

std::array<OptionalDefinition, 10> readOptionalDefinitions(const QSqlDatabase &db)
{
    std::array<OptionalDefinition, 10> definitions;
    // Codes are set before the query because the rows fill only label and type.
    for (int code = 0; code < 10; ++code)
        definitions[size_t(code)].code = code;
    SqlStatement rows(db, QStringLiteral("SELECT OPTIONAL, DESCRIPTION, TYPE FROM OPTIONAL "
                                         "WHERE OPTIONAL BETWEEN 0 AND 9 ORDER BY OPTIONAL"));
    int found = 0;
    while (rows.next()) {
        // The WHERE clause bounds the code to 0 to 9, so it always falls inside the array.
        OptionalDefinition &definition = definitions[size_t(rows.value(0).toInt())];
        definition.label = rows.value(1).toString().trimmed();
        definition.type = rows.value(2).toInt();
        ++found;
    }
    // Every catalogue holds the ten rows; fewer is a damaged file, which fails rather than shifts a field.
    if (found != 10)
        throw Failure(FailureNumber::InvalidArgument,
                      QStringLiteral("The catalogue defines %1 of the ten optional fields.").arg(found));
    return definitions;
}
