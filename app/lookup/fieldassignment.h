#pragma once

#include "lookupservice.h"

class LookupTarget;
class QWidget;

// Copies the values of a looked-up title into the entry editor as the field mapping says, reading the
// mapping, the song types and the optional fields afresh. A value a field cannot take is warned about over
// messageParent and skipped; any other failure throws Failure and leaves what was already assigned.
void assignMappedFields(const LookupDetails &details, LookupTarget &target, QWidget *messageParent);

// A value as a 16-bit whole number, halves to the even number; nothing when it is not a number. Throws
// Failure when it is a number beyond the 16-bit range.
std::optional<int> toWhole16(const QString &value, const QString &what);
