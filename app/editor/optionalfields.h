#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The optional fields as the user defined them, read with queries of their own. Only codes 0 to 9 are
// fields: a row with another code (a file edited by hand) is ignored. Failures throw Failure.

enum class OptionalFieldType { Text = 0, Number = 1, Selection = 2 };

struct OptionalField
{
    int number = 0; // 1 to 10: column OPTIONALnn, entry n of OptionalValues
    QString label;
    OptionalFieldType type = OptionalFieldType::Text;
};

// The fields in use (a non-empty label), in field order.
QList<OptionalField> definedOptionalFields();
// The type a field has now.
OptionalFieldType optionalFieldType(int number);
// The trimmed values a Selection field offers, in their stored order.
QStringList optionalSelectionValues(int number);
