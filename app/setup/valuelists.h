#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSet>
#include <QString>
#include <QStringList>

// The lists of values the custom values dialog edits: the four lookup tables, then the custom values of each
// Selection field. A value's key is its line's position, and titles refer to values by key, so every value
// is shown at its stored key and a save writes each line back at its own position.
struct ValueList
{
    QString caption;       // as the field chooser offers it
    QString table;         // CATEGORY, GENRE, MUSICTYPE or STATUS; empty for a Selection field
    int optionalCode = -1; // the Selection field's OPTIONAL code

    bool isSelection() const { return table.isEmpty(); }
    bool isGenre() const { return table == QStringLiteral("GENRE"); }
    bool operator==(const ValueList &other) const = default;
};

// One line of a list: its text and where it came from, so a save can follow each stored value to its new
// line (titles keep genres as positions in the sorted list, which the save maps anew).
struct ValueLine
{
    enum class Kind { Added, Gap, Stored };
    QString text;
    Kind kind = Kind::Added;
    qint64 origin = 0; // the stored row (its rowid) of a Stored line

    static ValueLine added(const QString &text) { return {text, Kind::Added, 0}; }
    static ValueLine gap() { return {QString(), Kind::Gap, 0}; }
    static ValueLine stored(const QString &text, qint64 rowid) { return {text, Kind::Stored, rowid}; }
    bool operator==(const ValueLine &other) const = default;
};

// Keys from 0 to this bound less one are shown as lines; a row with a key outside (or not a whole number,
// or a second row of a key) is never rewritten by a save, so a catalogue edited by another tool loses nothing
// and cannot make the window build millions of empty lines.
constexpr int kMaxValueLines = 10000;

// The lookup lists, then every defined Selection field in field order. A Selection field is known by its
// code, so one named like a lookup list, or like another field, still edits its own values. A catalogue
// missing some optional field rows still offers the lists that exist.
QList<ValueList> customValueLists();

// The stored values at their keys, trimmed: line k holds the value of key k, a key without a value is a gap.
// A second value stored under one key (possible only in a list without a unique key) follows at the end.
QList<ValueLine> readValueList(const ValueList &list);

// A stored value the lines no longer hold, and how many titles hold it.
struct LostValue
{
    QString value;
    int titles = 0;
};
// The values a save of these lines would take from titles: stored values whose line was deleted or cleared
// while titles still refer to them. Empty when no title loses anything.
QList<LostValue> valuesLostBySave(const ValueList &list, const QList<ValueLine> &lines);

// Replaces the stored list in one transaction: line i is stored with key i, and a blank line is not stored but
// keeps its number. Saving the genre list maps every title's genre positions from the old sorted order to the
// new one in the same transaction, a deleted genre dropping out of its titles. Throws Failure, having written
// nothing.
void writeValueList(const ValueList &list, const QList<ValueLine> &lines);

// ---- Values an import adds to a lookup list ----

// Appends values to a lookup list (CATEGORY, GENRE or STATUS) on the caller's transaction: each under a new key
// after the greatest stored one, so no stored key moves and no title changes its value. A value the list
// already holds (trimmed, case ignored) or given twice is added once at most; empty ones are left out. Adding
// genres maps every title's genre positions to the list's new order, as a save of the list does. Throws
// Failure for another table or a list that would pass its last line.
void appendListValues(const QSqlDatabase &db, const QString &table, const QStringList &values);
// The descriptions a lookup list (CATEGORY, GENRE or STATUS) holds, each as foldedKey() gives it. Throws Failure
// for any other table.
QSet<QString> heldListKeys(const QSqlDatabase &db, const QString &table);
