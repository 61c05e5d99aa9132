#include "optionalfields.h"

#include "catalogue.h"

#include <QScopeGuard>

namespace {

OptionalFieldType typeOf(int row)
{
    switch (rsOptional.value(row, QStringLiteral("TYPE")).toInt()) {
    case 1: return OptionalFieldType::Number;
    case 2: return OptionalFieldType::Selection;
    default: return OptionalFieldType::Text;
    }
}

}

QList<OptionalField> definedOptionalFields()
{
    rsOptional.requery();
    QList<OptionalField> fields;
    for (int row = 0; row < rsOptional.recordCount(); ++row) {
        const QString label = rsOptional.text(row, QStringLiteral("DESCRIPTION"));
        if (!label.isEmpty())
            fields << OptionalField{rsOptional.value(row, QStringLiteral("OPTIONAL")).toInt() + 1, label, typeOf(row)};
    }
    return fields;
}

OptionalFieldType optionalFieldType(int number)
{
    rsOptional.requery();
    const auto clear = qScopeGuard([] { rsOptional.clearFilter(); });
    rsOptional.setFilter(QStringLiteral("OPTIONAL = ?"), {number - 1});
    return typeOf(0);
}

QStringList optionalSelectionValues(int number)
{
    rsOptionalValue.requery();
    const auto clear = qScopeGuard([] { rsOptionalValue.clearFilter(); });
    rsOptionalValue.setFilter(QStringLiteral("OPTIONALVALUE.OPTIONAL = ?"), {number - 1});
    QStringList values;
    for (int row = 0; row < rsOptionalValue.recordCount(); ++row)
        values << rsOptionalValue.text(row, QStringLiteral("OPTIONALVALUE.DESCRIPTION"));
    return values;
}
