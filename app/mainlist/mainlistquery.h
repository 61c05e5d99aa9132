#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

// What the main list and its filter put on the title recordset, built as SQL with bound values.
struct Condition
{
    QString sql; // "" for no condition
    QVariantList values;
};

// One entry of the Sort by list: its text, the list column it belongs to, and the field it sorts by.
struct SortChoice
{
    QString text;
    int column;
    QString field;
};
const std::vector<SortChoice> &sortChoices();
// The field a list column sorts by when its header is clicked: its Sort by entry's field, or the column's own for
// the episode counts; "" for Number, which is no field.
QString columnSortField(int column);

// The Show list's fixed entries before the statuses.
QStringList fixedShowChoices();
// The Show list's entry for a status description.
QString statusShowChoice(const QString &description);
// The condition of a Show entry: none for "All", the favourites, or the titles of one status. A status entry
// filters on the status key kept with it (keys may have gaps); without one, on its place in the list.
Condition showCondition(int showIndex, const QVariant &statusKey = QVariant());
// Both conditions joined with AND; either may be empty.
Condition joinConditions(const Condition &first, const Condition &second);

// The sort text after a Sort by choice of field: the same field flips ASC and DESC, another starts ASC.
// Throws Failure when the current text is too short to hold a direction.
QString nextSortBy(const QString &current, const QString &field);
// The ORDER BY list for a sort text ("ANIMETITLE ASC"): titles in reader order (accents with their base
// letter, case ignored, numbers by value), other texts without regard to case.
// Throws Failure when the text is not a field name followed by ASC or DESC.
QString sortOrderSql(const QString &sortBy);

enum class Comparison { StartsWith, Contains, EqualsTo };
// A filter dialog condition on one column. A number field takes its digits as a whole number (anything
// else throws Failure); a text value matches literally, wildcards included, without regard to case.
Condition filterCondition(const QString &column, Comparison comparison, const QString &value, bool numberField);

// One field the filter dialog offers: its text and the column it compares.
struct FilterField
{
    QString text;
    QString column;
    bool number;
};
// The fixed fields, then each optional field of type Text that is in use, from rsOptional.
std::vector<FilterField> filterFields();

// Deletes a title with its songs and web sites, all or nothing.
void deleteTitle(const QSqlDatabase &db, const QString &animeId);
