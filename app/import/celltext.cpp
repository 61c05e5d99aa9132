#include "celltext.h"

#include <QDate>
#include <QTime>
#include <cmath>

namespace {

// Beyond this a double no longer holds every whole number exactly, so it is shown like any other number.
constexpr double LargestExactWhole = 1e15;

}

QString numberCellText(double value)
{
    if (!std::isfinite(value))
        return QString();
    if (value == std::trunc(value) && std::fabs(value) < LargestExactWhole)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString dateCellText(int year, int month, int day)
{
    return QStringLiteral("%1-%2-%3")
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'));
}

QString timeCellText(int hour, int minute, int second)
{
    return QStringLiteral("%1:%2:%3")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'))
        .arg(second, 2, 10, QLatin1Char('0'));
}

QString serialDateCellText(double serial, int originYear, int originMonth, int originDay, bool withDate,
                           bool withTime)
{
    // A serial far outside any calendar is shown as the number it is rather than as a made-up date.
    if (!std::isfinite(serial) || std::fabs(serial) > 3e6)
        return numberCellText(serial);
    const double days = std::floor(serial);
    qint64 seconds = std::llround((serial - days) * 86400.0);
    qint64 wholeDays = qint64(days);
    if (seconds >= 86400) {
        seconds -= 86400;
        ++wholeDays;
    }
    const QDate date = QDate(originYear, originMonth, originDay).addDays(wholeDays);
    QStringList parts;
    if (withDate)
        parts << dateCellText(date.year(), date.month(), date.day());
    if (withTime)
        parts << timeCellText(int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));
    return parts.join(u' ');
}

DateParts dateFormatParts(const QString &formatCode)
{
    DateParts parts;
    bool monthOrMinute = false;
    bool quoted = false;
    bool bracket = false;
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode.at(i).toLower();
        if (quoted) {
            quoted = c != u'"';
        } else if (bracket) {
            // [h], [mm] and [ss] are elapsed times; any other bracket is a colour, a condition or a locale.
            if (c == u'h' || c == u's')
                parts.time = true;
            bracket = c != u']';
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'[') {
            bracket = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is shown as it is, or only pads
        } else if (c == u';') {
            break; // the first section decides
        } else if (c == u'y' || c == u'd') {
            parts.date = true;
        } else if (c == u'h' || c == u's') {
            parts.time = true;
        } else if (c == u'm') {
            monthOrMinute = true;
        }
    }
    // "m" is minutes beside hours or seconds, months anywhere else.
    if (monthOrMinute && !parts.time)
        parts.date = true;
    return parts;
}

DateParts builtInDateFormatParts(int formatId)
{
    if ((formatId >= 14 && formatId <= 17) || (formatId >= 27 && formatId <= 31) || (formatId >= 34 && formatId <= 36)
        || (formatId >= 50 && formatId <= 58))
        return {true, false};
    if (formatId == 22)
        return {true, true};
    if ((formatId >= 18 && formatId <= 21) || (formatId >= 32 && formatId <= 33) || (formatId >= 45 && formatId <= 47))
        return {false, true};
    return {};
}
