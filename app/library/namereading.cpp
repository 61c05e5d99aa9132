/*
 * Turns a release-style file or folder name into a NameReading, and a reading into the episode
 * count a file stands for. NameReadings keeps readings by the name's bytes across scans. of()
 * reads a name on first use and marks it seen; forgetUnseen(), after a scan, drops the names that
 * were not met and clears the marks for the next scan.
 */
#include "namereading.h"

#include "ownedtitles.h"
#include "releasename.h"

#include <QFile>
#include <cmath>

namespace {

// The editor's episode boxes hold four digits: a larger "episode" is a year or a catalogue number.
constexpr int kMostEpisodes = 9999;

}

NameMatch NameReading::match() const
{
    NameMatch match;
    match.rule = MatchRule::Series;
    match.matchKey = series;
    match.seriesKey = seriesKey;
    match.otherSeriesKey = otherKey;
    return match;
}

NameReading readName(const QString &name, SeriesKeys *keys)
{
    const ReleaseName release = parseReleaseName(name);
    NameReading reading;
    reading.series = release.series.trimmed();
    if (!reading.series.isEmpty()) {
        if (keys) {
            // The key depends on the title and the season alone; a library holds many files of each series.
            const QString memo = release.series + u'\n' + QString::number(release.season);
            auto known = keys->constFind(memo);
            if (known == keys->cend())
                known = keys->insert(memo, releaseMatchKey(release));
            reading.seriesKey = *known;
        } else {
            reading.seriesKey = releaseMatchKey(release);
        }
    }
    // The other title gets a key of its own from a copy of the release with only the series
    // replaced, so the season and the rest stay the same.
    if (!release.otherTitle.trimmed().isEmpty()) {
        ReleaseName other = release;
        other.series = release.otherTitle;
        reading.otherKey = releaseMatchKey(other);
    }
    reading.episode = release.episode.text;
    reading.first = release.episode.first;
    reading.last = release.episode.last;
    reading.extra = !release.extra.isEmpty();
    // A movie is an extra whose text begins with "Movie", in any case.
    reading.isMovie = reading.extra && release.extra.startsWith(QStringLiteral("Movie"), Qt::CaseInsensitive);
    return reading;
}

EpisodeOnDisk episodeOnDisk(const NameReading &reading)
{
    // numbered is true for any episode text, even an extra's such as "NCOP".
    return {float(reading.first), float(reading.last), !reading.episode.isEmpty(), reading.extra, reading.isMovie};
}

int episodeCount(const EpisodeOnDisk &reading, int totalEpisodes)
{
    const bool noNumber = reading.first < 0 || !reading.numbered;
    // Examples: a film with no number counts 1 for a title of one episode and 0 for a title of 12;
    // "NCOP" is an extra and counts 0.
    if (reading.isMovie || (noNumber && !reading.extra))
        return totalEpisodes == 1 ? 1 : 0;
    if (reading.extra || noNumber)
        return 0;
    // "07.5" is a part between two episodes; a range counts to its last whole episode.
    if (reading.first != std::floor(reading.first))
        return 0;
    // Example: "316-317" gives first 316 and last 317 and counts 317; a last of 10000 counts 0.
    const double last = std::floor(double(reading.last));
    if (last < 1 || last > kMostEpisodes)
        return 0;
    return int(last);
}

const NameReading &NameReadings::of(const QByteArray &name)
{
    auto found = m_readings.find(name);
    if (found == m_readings.end())
        found = m_readings.insert(name, readName(QFile::decodeName(name), &m_seriesKeys));
    found->seen = true;
    return *found;
}

const NameReading *NameReadings::find(const QByteArray &name) const
{
    const auto found = m_readings.constFind(name);
    return found == m_readings.cend() ? nullptr : &*found;
}

void NameReadings::forgetUnseen()
{
    // Drops every name that no of() call reached since the last forgetUnseen, then clears the seen
    // marks so the next scan starts unmarked.
    m_readings.removeIf([](const QHash<QByteArray, NameReading>::iterator &it) { return !it->seen; });
    for (NameReading &reading : m_readings)
        reading.seen = false;
}
