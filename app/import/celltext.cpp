/*
 * Turns spreadsheet cell values into the text the import uses. Whole numbers lose their fraction,
 * dates read year-month-day and times hours:minutes:seconds. Serial day numbers are counted from a
 * given origin, and elapsed times run as an hour count. dateFormatParts and builtInDateFormatParts
 * decide from a number format whether a number is a date, a time or an elapsed time, and
 * literalFormatText gives the text a format shows in place of the number.
 */
#include "celltext.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

namespace {

// Beyond this a double no longer holds every whole number exactly, so it is shown like any other number.
constexpr double kLargestExactWhole = 1e15;

}

QString numberCellText(double value)
{
    // Infinity and NaN give an empty string.
    if (!std::isfinite(value))
        return QString();
    // 3.0 becomes "3", while 2.5, or a whole number of 1e15 or more, goes through 15 significant
    // digits.
    if (value == std::trunc(value) && std::fabs(value) < kLargestExactWhole)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString dateCellText(int year, int month, int day)
{
    // Zero-padded: a year of 987 gives "0987" and a month of 3 gives "03".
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

QString isoDateCellText(const QString &value)
{
    const QString trimmed = value.trimmed();
    const QDateTime when = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (when.isValid()) {
        const QTime time = when.time();
        QString text = dateCellText(when.date().year(), when.date().month(), when.date().day());
        // A time of exactly midnight is left off, so a plain date stays a date.
        if (time != QTime(0, 0))
            text += u' ' + timeCellText(time.hour(), time.minute(), time.second());
        return text;
    }
    // Otherwise the first ten characters may still hold a date with something after it. Failing
    // that, a bare time is tried, and failing that the value comes back as given, untrimmed.
    const QDate date = QDate::fromString(trimmed.left(10), Qt::ISODate);
    if (date.isValid())
        return dateCellText(date.year(), date.month(), date.day());
    const QTime time = QTime::fromString(trimmed, Qt::ISODateWithMs);
    return time.isValid() ? timeCellText(time.hour(), time.minute(), time.second()) : value;
}

QString serialDateCellText(double serial, int originYear, int originMonth, int originDay, bool withDate,
                           bool withTime)
{
    // A serial far outside any calendar is shown as the number it is rather than as a made-up date.
    if (!std::isfinite(serial) || std::fabs(serial) > 3e6)
        return numberCellText(serial);
    const double days = std::floor(serial);
    // The fraction is the time of day: 0.75 gives 64800 seconds, 18:00:00. A fraction that rounds
    // to a full day, such as 0.9999999, moves on to the next day at 00:00:00.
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
    for (qsizetype i = 0; i < formatCode.size(); ++i) {
        const QChar c = formatCode.at(i).toLower();
        if (quoted) {
            // Inside double quotes, everything up to the closing quote is literal text.
            quoted = c != u'"';
        } else if (c == u'[') {
            // [h], [mm] and [ss] are elapsed times; any other bracket is a colour ([White]), a condition or a
            // locale.
            const qsizetype close = formatCode.indexOf(u']', i);
            const QString inside = formatCode.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            static const QRegularExpression elapsed(QStringLiteral("^(h+|m+|s+)$"));
            if (elapsed.match(inside).hasMatch()) {
                parts.time = true;
                parts.elapsed = true;
            }
            if (close < 0)
                break;
            i = close;
        } else if (c == u'"') {
            quoted = true;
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

QString literalFormatText(const QString &formatCode, double value)
{
    if (!formatCode.contains(u'"'))
        return QString();
    const QStringList sections = formatCode.split(u';');
    // Positive values, and any value under a one-section code, use section 0; negatives use
    // section 1; zero uses section 2 when there is one, else 0. For the code 0;0;"none", a zero
    // gives "none".
    const qsizetype index = value > 0 || sections.size() == 1 ? 0 : value < 0 ? 1 : sections.size() > 2 ? 2 : 0;
    const QString section = sections.value(index).trimmed();
    static const QRegularExpression literal(QStringLiteral("^\"([^\"]*)\"$"));
    const QRegularExpressionMatch match = literal.match(section);
    // Only a section that is nothing but one quoted text counts; anything else gives an empty
    // string.
    return match.hasMatch() ? match.captured(1) : QString();
}

QString elapsedCellText(double days)
{
    if (!std::isfinite(days) || std::fabs(days) > 3e6)
        return numberCellText(days);
    // Hours keep counting past 24: 1.5 days is 36:00:00, and -0.25 is -06:00:00.
    const qint64 seconds = std::llround(std::fabs(days) * 86400.0);
    const QString text = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return days < 0 ? u'-' + text : text;
}

DateParts builtInDateFormatParts(int formatId)
{
    // Each branch maps a group of built-in ids to date, time or elapsed parts; an id in no group
    // gives none.
    if ((formatId >= 14 && formatId <= 17) || (formatId >= 27 && formatId <= 31) || (formatId >= 34 && formatId <= 36)
        || (formatId >= 50 && formatId <= 58))
        return {true, false};
    if (formatId == 22)
        return {true, true};
    // Tested before the 45-to-47 range below, which also holds 46, so 46 counts as elapsed.
    if (formatId == 46)
        return {false, true, true}; // [h]:mm:ss
    if ((formatId >= 18 && formatId <= 21) || (formatId >= 32 && formatId <= 33) || (formatId >= 45 && formatId <= 47))
        return {false, true};
    return {};
}
