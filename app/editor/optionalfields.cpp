/*
 * Reads the optional field definitions from the catalogue. Each labelled definition becomes a
 * field numbered one above its stored code. The type and choice lookups subtract one again so they
 * query by code.
 */
#include "optionalfields.h"

#include "catalogue.h"
#include "optionaldefinitions.h"
#include "sqlstatement.h"

namespace {

// Stored type 1 is Number and 2 is Selection; any other value, such as 0 or 7, falls back to Text.
OptionalFieldType typeOf(int type)
{
    switch (type) {
    case 1: return OptionalFieldType::Number;
    case 2: return OptionalFieldType::Selection;
    default: return OptionalFieldType::Text;
    }
}

}

QList<OptionalField> definedOptionalFields()
{
    QList<OptionalField> fields;
    for (const OptionalDefinition &definition : readOptionalDefinitions(cnCatalogue())) {
        // Unlabelled codes are skipped without renumbering: if code 0 has no label and code 1 has
        // one, only field 2 exists.
        if (!definition.label.isEmpty())
            fields << OptionalField{definition.code + 1, definition.label, typeOf(definition.type)};
    }
    return fields;
}

OptionalFieldType optionalFieldType(int number)
{
    SqlStatement row(cnCatalogue(), QStringLiteral("SELECT TYPE FROM OPTIONAL WHERE OPTIONAL = ?"), {number - 1});
    // A number with no catalogue row is treated as Text.
    return row.next() ? typeOf(row.value(0).toInt()) : OptionalFieldType::Text;
}

QStringList optionalSelectionValues(int number)
{
    SqlStatement rows(cnCatalogue(),
                      QStringLiteral("SELECT DESCRIPTION FROM OPTIONALVALUE WHERE OPTIONAL = ? ORDER BY LINENUM"),
                      {number - 1});
    QStringList values;
    // The choices come back in LINENUM order, trimmed.
    while (rows.next())
        values << rows.value(0).toString().trimmed();
    return values;
}
