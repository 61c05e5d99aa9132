#include "releasename.h"

#include "releasenumbers.h"
#include "releaserules.h"
#include "releasetokens.h"

// The parse runs in passes over one cleaned copy of the name; each pass is linear in the name's length:
// cut the name into words and brackets, take the group out, find where the series ends, read the words after
// it, the brackets, and last the series' own words for an episode no marker named.

using namespace ReleaseParse;

ReleaseName parseReleaseName(const QString &name)
{
    ReleaseName release;
    const QStringView stem = strippedExtension(name, release.extension);
    const bool hadExtension = !release.extension.isEmpty();
    Items items;
    const QString text = cleanedName(stem, items); // every part below is a view into it
    Items parts = nameParts(items);
    const qsizetype first = takeGroup(parts, release);

    Words series;
    Words after;
    splitSeries(parts, first, series, after);
    readAfterSeries(after, release);
    readBrackets(parts, first, release);
    SeriesSpan span{0, series.size()};
    if (release.episode.isEmpty() && release.extra.isEmpty())
        span = episodeFromSeriesWords(series, hadExtension || !release.checksum.isEmpty(), release);
    if (release.episode.isEmpty()) // "Title (TV) - 05": the episode follows a bracket of details
        separatedEpisode(after, 0, release);

    release.series = joined(series, span.from, span.to);
    if (release.series.isEmpty())
        release.series = seriesFromBrackets(parts, first);
    release.series = latinPart(release.series);
    if (!release.extra.isEmpty()) {
        // The list shows an extra by its marker: "ED1", "OVA 2", "OVA 02"; the editor counts it as no episode
        // unless it gives a number of its own.
        release.episode.text = release.episode.isEmpty() ? release.extra
                                                         : QString(release.extra + u' ' + release.episode.text);
        if (release.episode.first < 0)
            release.episode.first = release.episode.last = 0;
    }
    if (release.season == 0) {
        Words seriesWords;
        splitOnBlanks(release.series, seriesWords);
        release.season = seasonInWords(seriesWords.data(), seriesWords.size());
    }
    return release;
}
