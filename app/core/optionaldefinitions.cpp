#include "optionaldefinitions.h"

#include "sqlstatement.h"

std::array<OptionalDefinition, 10> readOptionalDefinitions(const QSqlDatabase &db)
{
    std::array<OptionalDefinition, 10> definitions;
    for (int code = 0; code < 10; ++code)
        definitions[size_t(code)].code = code;
    SqlStatement rows(db, QStringLiteral("SELECT OPTIONAL, DESCRIPTION, TYPE FROM OPTIONAL "
                                         "WHERE OPTIONAL BETWEEN 0 AND 9 ORDER BY OPTIONAL"));
    while (rows.next()) {
        OptionalDefinition &definition = definitions[size_t(rows.value(0).toInt())];
        definition.label = rows.value(1).toString().trimmed();
        definition.type = rows.value(2).toInt();
    }
    return definitions;
}
