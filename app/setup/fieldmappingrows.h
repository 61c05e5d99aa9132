#pragma once

#include <QList>
#include <QString>

// One editable line of the field mapping: a catalogue field and the service field that fills it.
struct MappingLine
{
    int field = 0;     // FIELDMAPPING.FIELD, the display order
    QString display;   // the catalogue field's display name
    QString mapTo;     // the service field's display name; "" when the stored code is none of them
    QString name;      // FIELDMAPPING.NAME, trimmed
};

// The mapping rows of the catalogue fields in use, in FIELD order, after refreshing the optional field
// names: the status and optional fields without a name have no line, and their rows stay as they are.
QList<MappingLine> readFieldMapping();

// Stores the service field code of each line's mapTo in one transaction; a line whose mapTo is no service
// field's display name is left as stored. Throws Failure, having written nothing.
void writeFieldMapping(const QList<MappingLine> &lines);
