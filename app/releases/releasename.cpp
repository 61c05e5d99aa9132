#include "releasename.h"

#include "releasenumbers.h"
#include "releaserules.h"
#include "releasetokens.h"
#include "releasewords.h"

#include <algorithm>
#include <optional>

// The parse runs in passes over one cleaned copy of the name; each pass is linear in the name's length:
// cut the name into words and brackets, take the group out, find where the series ends, read the words after
// it, an episode after a separator, the brackets, and last the series' own words for an episode no marker
// named. A file's path is read last: its folders name the series when the file's own name does not.

using namespace ReleaseParse;

namespace {

ReleaseName parseName(QStringView name)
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
    splitSeries(parts, first, series, after, release);
    readAfterSeries(after, release);
    SeriesSpan span{0, series.size()};
    // "Title - 06 (18)": the number after the separator is the episode, the one in brackets the count since
    // the first season.
    if (release.episode.isEmpty()) {
        if (const qsizetype separator = separatedEpisode(series, 1, release); separator >= 0)
            span = {0, separator};
    }
    readBrackets(parts, first, release);
    if (release.episode.isEmpty() && release.extra.isEmpty())
        span = episodeFromSeriesWords(series, hadExtension || !release.checksum.isEmpty(), release);
    if (release.episode.isEmpty()) // "Title (TV) - 05": the episode follows a bracket of details
        separatedEpisode(after, 0, release);

    // The season is read from the series' own words while they are at hand.
    bool seriesOfWords = false;
    if (!quotedTitleAfterKind(series, span, release)) {
        release.series = joined(series, span.from, span.to);
        seriesOfWords = !release.series.isEmpty();
    }
    if (release.series.isEmpty())
        release.series = seriesFromBrackets(parts, first);
    QString latin = latinPart(release.series);
    if (latin.size() != release.series.size()) {
        release.series = std::move(latin);
        seriesOfWords = false;
    }
    if (!release.extra.isEmpty()) {
        // The list shows an extra by its marker: "ED 1", "OVA 2", "OVA 02"; the editor counts it as no episode
        // unless it gives a number of its own.
        release.episode.text = release.episode.isEmpty() ? release.extra
                                                         : QString(release.extra + u' ' + release.episode.text);
        if (release.episode.first < 0)
            release.episode.first = release.episode.last = 0;
    }
    if (release.season == 0 && seriesOfWords) {
        release.season = seasonInWords(series.data() + span.from, span.to - span.from);
    } else if (release.season == 0) {
        Words seriesWords;
        splitOnBlanks(release.series, seriesWords);
        release.season = seasonInWords(seriesWords.data(), seriesWords.size());
    }
    return release;
}

bool isFolderMark(QChar c)
{
    return c == u'/' || c == u'\\';
}

// "Season 2", "S02", "Specials": a folder that sorts a series' files, never the series itself.
int seasonOfFolder(QStringView folder, bool &isSorting)
{
    Words words;
    splitOnBlanks(folder, words);
    isSorting = words.size() == 1
        && (sameWordNoCase(words[0], u"specials")
            || sameWordNoCase(words[0], u"extras"));
    const int season = words.size() <= 2 ? seasonInWords(words.data(), words.size()) : 0;
    isSorting = isSorting || season > 0;
    return season;
}

}

ReleaseName parseReleaseName(const QString &name)
{
    const QStringView whole = QStringView(name).trimmed();
    // Most names hold no slash: a forward search, which is the fast one, tells.
    if (whole.indexOf(u'/') < 0 && whole.indexOf(u'\\') < 0)
        return parseName(whole);
    qsizetype slash = whole.size() - 1;
    while (!isFolderMark(whole[slash]))
        --slash;

    // A slash may be a title's ("Fate/Zero - 05"): the name is a path when it looks like one, when a folder
    // sorts the files ("Season 2") or names the series, or when the file's own name gives no series.
    const QStringView fileName = whole.sliced(slash + 1);
    bool path = whole.contains(u'\\') || whole.front() == u'/';
    int folderSeason = 0;
    QStringView seriesFolder;
    for (qsizetype end = slash; end > 0 && seriesFolder.isEmpty();) {
        qsizetype start = end - 1;
        while (start >= 0 && !isFolderMark(whole[start]))
            --start;
        const QStringView folder = whole.sliced(start + 1, end - start - 1).trimmed();
        end = start;
        bool sorting = false;
        if (const int season = seasonOfFolder(folder, sorting); season > 0 && folderSeason == 0)
            folderSeason = season;
        if (sorting)
            path = true;
        else if (hasLetterOrDigit(folder))
            seriesFolder = folder;
    }
    path = path || (!seriesFolder.isEmpty() && fileName.startsWith(seriesFolder, Qt::CaseInsensitive));
    std::optional<ReleaseName> file;
    if (!path && !fileName.contains(u' ')) { // "S01E13.mkv", "05.mkv"
        file = parseName(fileName);
        path = file->series.isEmpty();
    }
    if (!path)
        return parseName(whole);
    if (!file)
        file = parseName(fileName);
    if (file->series.isEmpty() && !seriesFolder.isEmpty()) {
        file->series = parseName(seriesFolder).series;
        if (file->series.isEmpty())
            file->series = seriesFolder.toString();
    }
    if (file->season == 0)
        file->season = folderSeason;
    return *file;
}
