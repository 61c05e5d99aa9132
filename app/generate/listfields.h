#pragma once

#include <QString>
#include <vector>

// One entry of the "Fields to include" list: its caption, the result column holding its value and the
// element name the XML list gives it.
struct ListField
{
    QString caption;
    QString column;
    QString element;
    bool number = false; // a count, a rating or a Number optional field: a spreadsheet holds it as a number
};

// The fields every catalogue has, in list order.
std::vector<ListField> fixedListFields();

// The element name of optional field `number` (1 to 10): the ASCII letters of its description in lower case,
// or "optional" and the two-digit number when the description has none, so the element always has a name.
QString optionalElementName(const QString &description, int number);

// The fixed fields, then each optional field whose description is not blank, read from rsOptional. The n-th
// definition row stands for column OPTIONALnn whatever its key. Throws Failure when rsOptional has fewer
// than ten rows.
std::vector<ListField> listFields();
