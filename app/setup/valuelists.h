#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The lists of values the custom values dialog edits: the four lookup tables, then the custom values of each
// Selection field. A value's key is its line's position, so the lines are written back in order.
struct ValueList
{
    QString caption;       // as the field chooser offers it
    QString table;         // CATEGORY, GENRE, MUSICTYPE or STATUS; empty for a Selection field
    int optionalCode = -1; // the Selection field's OPTIONAL code

    bool isSelection() const { return table.isEmpty(); }
    bool operator==(const ValueList &other) const = default;
};

// The lookup lists, then every defined Selection field in field order. A Selection field is known by its
// code, so one named like a lookup list, or like another field, still edits its own values.
QList<ValueList> customValueLists();

// The stored values in key order, trimmed.
QStringList readValueList(const ValueList &list);

// Replaces the stored list in one transaction: line i is stored with key i, and a blank line is not stored but
// keeps its number, since titles refer to the values by key. Throws Failure, having written nothing.
void writeValueList(const ValueList &list, const QStringList &lines);
