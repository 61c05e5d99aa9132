#pragma once

// The rules that tell the parts of a name apart: where the group is, where the series ends, which number is
// the episode. parseReleaseName runs them in order; each works on the pieces of releasetokens.h.

#include "releasename.h"
#include "releasetokens.h"

namespace ReleaseParse {

// Takes the group out of the pieces: a leading bracket, a scene name's "-GROUP" (also "-Group.Name"), or a
// bracket or "- GROUP" after the release's details. Returns where the rest of the name begins.
qsizetype takeGroup(Items &parts, ReleaseName &release);
// Splits the words into the series' and those after it: the series runs to the first word or bracket that says
// something else. A round bracket inside the title ("The Day (Not) Over") or a year after it stays in it; one
// before a separator ("Title (Other Title) - 05") is the series' other title.
void splitSeries(const Items &parts, qsizetype first, Words &series, Words &after, ReleaseName &release);
// What follows the series: an episode marker, an extra, a volume, a version and the technical details.
void readAfterSeries(const Words &after, ReleaseName &release);
// What the brackets say, where the words have not said it already.
void readBrackets(const Items &parts, qsizetype first, ReleaseName &release);

// Where the series lies among its own words once the episode is taken from them: after a " - "
// ("86 - Eighty Six - 05"), attached by a dash ("Title-05"), as the last number ("Title 05"), before an
// episode title ("Title 34 - At the End") or before the title ("01 - Title").
struct SeriesSpan
{
    qsizetype from = 0;
    qsizetype to = 0;
};
SeriesSpan episodeFromSeriesWords(Words &words, bool singleFile, ReleaseName &release);
// Takes an episode written after a separator, "- 05", "- 07v2" or "- 01 ~ 12", looking from word `from` on.
// Returns the separator's place, or -1.
qsizetype separatedEpisode(const Words &words, qsizetype from, ReleaseName &release);

// "Special Short Anime 'Title' - 01": a kind named before a quoted title. The series is the quoted title and the
// kind goes with the episode; false when the words are no such name.
bool quotedTitleAfterKind(const Words &words, SeriesSpan &span, ReleaseName &release);

// The series in a name made of brackets only: the first bracket of no known role, one in Latin letters first.
QString seriesFromBrackets(const Items &parts, qsizetype first);
// A series given in two scripts, "中文名 / Romaji Title" or "Title | 标题", is its Latin part.
QString latinPart(const QString &series);

}
