#pragma once

#include <QString>

// The one way a spreadsheet cell becomes text, whichever library read it, so a sheet saved in another
// format imports the same.

// Whole numbers without decimals ("12"), other numbers with up to 15 significant digits.
QString numberCellText(double value);

// A date, a time or both, as "yyyy-MM-dd", "hh:mm:ss" or "yyyy-MM-dd hh:mm:ss".
QString dateCellText(int year, int month, int day);
QString timeCellText(int hour, int minute, int second);

// An ISO 8601 date, date and time, or time as the packed formats store them ("2024-03-01T18:30:00"), in the
// shapes above; the time is left out at midnight. Anything else is shown as it is.
QString isoDateCellText(const QString &value);

// A spreadsheet serial date (days since the origin, the fraction being the time of day) shown with
// its date part, its time part or both.
QString serialDateCellText(double serial, int originYear, int originMonth, int originDay, bool withDate,
                           bool withTime);

// What a number format code shows of a date: its date part (years, days, months) and its time part
// (hours, seconds). Neither for a plain number format.
struct DateParts
{
    bool date = false;
    bool time = false;
    bool elapsed = false; // [h]:mm:ss and the like: hours counted past a day
};
DateParts dateFormatParts(const QString &formatCode);
// What a format whose section for the value is a quoted text alone shows (the truth values LibreOffice
// writes as 1 and 0 through "TRUE";"TRUE";"FALSE"); a null string for any other format.
QString literalFormatText(const QString &formatCode, double value);
// A duration in days shown as elapsed hours, minutes and seconds ("27:30:00").
QString elapsedCellText(double days);
// The built-in number formats of the Excel formats that show dates or times.
DateParts builtInDateFormatParts(int formatId);
