#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

struct NameMatch;

// What a file's or folder's name says: the series as the release-name reading finds it and the episode it gives.
struct NameReading
{
    QString series;      // as the name writes it, trimmed; "" when the name gives none ("01.mkv")
    QString seriesKey;   // the normalised series, season included, as names are matched
    QString otherKey;    // the normalised other title of "Title (Other Title)"
    QString episode;     // as the name writes it: "07", "316-317", "NCOP"; "" for none
    double first = -1;   // -1 without a number
    double last = -1;
    bool extra = false;  // an opening, ending, preview or other extra: no episode of the series
    bool isMovie = false; // an extra that is the title's film ("Movie", "Movie 1")
    bool seen = false;    // read in the scan under way (not kept in the cache)

    // How the torrent window matches a release: by the series' normal form.
    NameMatch match() const;
};

// The normal form of a series, by its title and season, worked out once for all the names of one series.
using SeriesKeys = QHash<QString, QString>;

// Reads one name (a file's, with its extension, or a folder's).
NameReading readName(const QString &name, SeriesKeys *keys = nullptr);

// What the counting rule needs of a reading, kept beside each file of a scan so the plan reads no name again.
struct EpisodeOnDisk
{
    float first = -1;
    float last = -1;
    bool numbered = false; // the name gives an episode ("07", "316-317", "NCOP")
    bool extra = false;
    bool isMovie = false;
};
EpisodeOnDisk episodeOnDisk(const NameReading &reading);

// The count a file raises its title to: the last number of its episode or range; nothing (0) for an extra,
// a part ("07.5") or a number past what the editor holds; 1 for a file without a number (a film) when the title
// has one episode in all.
int episodeCount(const EpisodeOnDisk &episode, int totalEpisodes);
inline int episodeCount(const NameReading &reading, int totalEpisodes)
{
    return episodeCount(episodeOnDisk(reading), totalEpisodes);
}

// Readings by the name's bytes, kept between scans: a name read once is not read again.
class NameReadings
{
public:
    // The reading of a name, read now if it was not before; marked as seen.
    const NameReading &of(const QByteArray &name);
    // The reading kept for a name; nullptr when there is none.
    const NameReading *find(const QByteArray &name) const;
    qsizetype size() const { return m_readings.size(); }
    const QHash<QByteArray, NameReading> &all() const { return m_readings; }
    void insert(const QByteArray &name, const NameReading &reading) { m_readings.insert(name, reading); }
    // Forgets the names not seen since the last time, so the readings kept hold only names still on disk.
    void forgetUnseen();

private:
    QHash<QByteArray, NameReading> m_readings;
    SeriesKeys m_seriesKeys;
};
