#pragma once

#include <QString>

// A value an import or a look-up left out: the record it came from (0 when the work has no records), the field
// it was meant for, and the whole message. The work gathers them; one place shows them once it is over
// (showValueWarnings).
struct ValueWarning
{
    int record = 0;
    QString field;
    QString text;
};
