#pragma once

#include "lookupservice.h"
#include "valuewarning.h"

#include <QList>

class LookupTarget;

// Copies the values of a looked-up title into the entry editor as the field mapping says, reading the
// mapping, the song types and the optional fields afresh. A value a field cannot take is skipped with a warning
// added to `warnings` (for the caller to show once it is over); any other failure throws Failure and leaves what
// was already assigned, and the warnings of the values before it.
void assignMappedFields(const LookupDetails &details, LookupTarget &target, QList<ValueWarning> &warnings);

// Whether any field the look-up can fill, other names and cover aside, is mapped to a value of the service: on a
// new catalogue none is, and Assign would have nothing to copy. Throws Failure.
bool anyFieldMapped();

// A value as a 16-bit whole number, halves to the even number; nothing when it is not a number. Throws
// Failure when it is a number beyond the 16-bit range.
std::optional<int> toWhole16(const QString &value, const QString &what);
