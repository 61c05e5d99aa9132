/*
 * Storage for the shared optional values; clearing empties all eleven entries.
 */
#include "optionalvalues.h"

std::array<QString, 11> OptionalValues;

void clearOptionalValues()
{
    OptionalValues.fill(QString());
}
