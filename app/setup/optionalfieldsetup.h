#pragma once

#include "optionaldefinitions.h"

#include <QList>
#include <QString>
#include <array>

// The ten optional field definitions as the setup window reads and writes them. A field is defined when its
// label is not empty; its type (0 Text, 1 Number, 2 Selection) decides how its values are entered.
using OptionalDefinitions = std::array<OptionalDefinition, 10>; // element n - 1 is field n

// "Text", "Number", "Selection"; "" for any other code.
QString optionalTypeWord(int type);
// The code of a type word (trimmed): "Number" 1, "Selection" 2, anything else 0.
int optionalTypeCode(const QString &word);

// The stored definitions. Throws Failure when a field's row is missing: the window edits the ten stored
// rows and would otherwise show a field that is not there.
OptionalDefinitions readOptionalFieldSetup();

// A field whose values a save would erase, and how many titles hold one.
struct ErasedField
{
    QString name; // as stored, or "Optional field n" for a field that had no name
    int titles = 0;
};
// The fields a save of `edited` would erase values of (those left without a label) in which titles hold a
// value; `stored` gives their names. Empty when no title loses a value.
QList<ErasedField> valuesErasedBySave(const OptionalDefinitions &stored, const OptionalDefinitions &edited);

// Rewrites the ten definitions in one transaction, labels trimmed. A field left without a label loses its
// value in every title and its custom values; a defined field keeps both, whatever its new type. Then the
// field names the look-up shows follow. Throws Failure, having written nothing.
void writeOptionalFieldSetup(const OptionalDefinitions &fields);
