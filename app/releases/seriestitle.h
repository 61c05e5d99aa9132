#pragma once

// The series-title normal form: what two spellings of one series share, so a release matches the catalogue's
// title whatever its case, punctuation or way of writing the season.

#include <QString>

struct ReleaseName;

// The form of a series title that two spellings of one series share: case folded (non-ASCII letters too),
// accents of Latin letters dropped, punctuation and blanks dropped, a year in parentheses dropped, and
// "Season 2", "S02", "2nd Season" and a closing "II" made one form ("Season 1" is the series itself). Meant for comparing, not
// for showing.
QString normalisedSeriesTitle(const QString &series);

// The normalised title of the series a release belongs to: its series title, with the season of an
// "S02E05"-style number added when the title itself does not say it.
QString releaseMatchKey(const ReleaseName &release);

// The season a normalised title names (3 for the form of "Title III" or "Title S3"), 0 when it names none; and
// the form of the series itself, its season left out.
int seasonOfSeriesKey(const QString &seriesKey);
QString seriesKeyWithoutSeason(const QString &seriesKey);
