/*
 * Decides how a column assigned to Rating scores and turns each cell into a stored rating code.
 * detectRatingScale reads the whole column once; ratingCode is then applied to each cell with that
 * scale, and ratingScaleNote gives the matching explanation. Both share numberOf for parsing.
 */
#include "ratingscale.h"

#include <QLocale>
#include <cmath>

namespace {

// A number as a cell holds one is short: a longer cell is text however it starts, and converting all of a
// huge cell only to learn that would cost its whole length.
constexpr qsizetype kLongestNumber = 32;

std::optional<double> numberOf(const QString &cell)
{
    // The length is checked before trimming, so a cell padded past 32 characters is not a number.
    if (cell.size() > kLongestNumber)
        return std::nullopt;
    const QString text = cell.trimmed();
    bool ok = false;
    // The user's locale is tried first, then the C locale, so both "7,5" (where the locale uses a
    // comma) and "7.5" parse.
    double value = QLocale().toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool isStars(double value)
{
    return value >= 1 && value <= 5 && value == std::floor(value);
}

}

RatingScale detectRatingScale(const std::function<QString()> &nextCell)
{
    double highest = 0;
    bool allStars = true;
    bool any = false;
    for (QString cell = nextCell(); !cell.isNull(); cell = nextCell()) {
        // Blank cells are skipped, but a blank one longer than 32 characters reaches numberOf,
        // fails, and makes the column stars.
        if (cell.trimmed().isEmpty() && cell.size() <= kLongestNumber)
            continue;
        const std::optional<double> value = numberOf(cell);
        // The first cell that is text or outside 0 to 100 ends the scan with stars; the remaining
        // cells are not read.
        if (!value || *value < 0 || *value > 100)
            return RatingScale::Stars;
        any = true;
        allStars = allStars && isStars(*value);
        highest = std::max(highest, *value);
    }
    if (!any || allStars)
        return RatingScale::Stars;
    // For example 3, 7.5 and 10 give OutOf10, while 1, 5 and 12 give OutOf100.
    return highest <= 10 ? RatingScale::OutOf10 : RatingScale::OutOf100;
}

std::optional<int> ratingCode(RatingScale scale, const QString &cell)
{
    if (scale == RatingScale::Stars) {
        // Only a single untrimmed digit 1 to 5 counts; 5 gives code 0 and 1 gives code 4.
        if (cell.size() == 1 && cell.front() >= u'1' && cell.front() <= u'5')
            return 5 - cell.toInt();
        return std::nullopt;
    }
    const std::optional<double> value = numberOf(cell);
    const double top = scale == RatingScale::OutOf10 ? 10 : 100;
    if (!value || *value < 0 || *value > top)
        return std::nullopt;
    if (*value == 0)
        return 5;
    // Scaled to 0 to 5 and rounded half up: 69 of 100 gives 3.45 + 0.5, floor 3, code 2; 0.4 of 10
    // gives 0, clamped to 1 star.
    const int stars = std::clamp(int(std::floor(*value * 5 / top + 0.5)), 1, 5);
    return 5 - stars;
}

QString ratingScaleNote(RatingScale scale)
{
    switch (scale) {
    case RatingScale::OutOf10:
        return QStringLiteral("Rating: the column scores out of 10; each score becomes half as many stars, halves up "
                              "(10 and 9 are 5 stars, 8 and 7 are 4, 6 and 5 are 3, 4 and 3 are 2, 2 and 1 are 1; "
                              "0 is no score).");
    case RatingScale::OutOf100:
        return QStringLiteral("Rating: the column scores out of 100; each score divided by 20 gives the stars, halves "
                              "up (90 to 100 are 5 stars, 70 to 89 are 4, 50 to 69 are 3, 30 to 49 are 2, 1 to 29 "
                              "are 1; 0 is no score).");
    case RatingScale::Stars:
        break;
    }
    return QString();
}
