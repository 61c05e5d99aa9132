/*
 * Table-driven QtTest checks of the readers that pull episode, season and volume numbers out of
 * release-name words. In readsEpisodes each row gives one input and the text expected from each of
 * four readers, where an empty string means that reader turns the word down. readAs renders an
 * EpisodeWord as text, so a single cell can state the number as written, its value, any range end,
 * the version and the season. readsSeasonsOfTitles splits a title into word views and expects
 * seasonInWords to return the season, or 0. readsVolumes expects readVolume to fill the volume
 * text and report how many words it used.
 */
#include "releasenumbers.h"

#include <QTest>

using namespace ReleaseParse;

namespace {

// What one reader makes of a word: "07 (7)", "01-12 (1-12)", with ", v2" and ", season 2" when it reads them.
QString readAs(const EpisodeWord &word, int season = 0)
{
    // The text is the number as the reader keeps it and first is its value, so the row "07.5"
    // expects "07.5 (7.5)" and "E07" expects the text "07" without its marker.
    const ReleaseNumber number = word.number();
    QString text = number.text + QStringLiteral(" (") + QString::number(number.first);
    // The row "01~12" expects the text "01-12", so a tilde range comes back with a dash.
    if (number.isRange())
        text += u'-' + QString::number(number.last);
    text += u')';
    // A version of 0 means none, so "07" renders with no ", v" part.
    if (word.version)
        text += QStringLiteral(", v") + QString::number(word.version);
    // Only readSeasonEpisode's check passes a season, and because the default is 0, a season of 0
    // cannot be shown.
    if (season)
        text += QStringLiteral(", season ") + QString::number(season);
    return text;
}

}

class TestReleaseNumbers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsEpisodes_data();
    void readsEpisodes();
    void readsSeasonsOfTitles_data();
    void readsSeasonsOfTitles();
    void readsVolumes_data();
    void readsVolumes();
};

void TestReleaseNumbers::readsEpisodes_data()
{
    QTest::addColumn<QString>("words");  // blank-separated; most readers look at the first only
    QTest::addColumn<QString>("plain");  // readPlainEpisode of the first word, "" when it reads none
    QTest::addColumn<QString>("marked"); // readMarkedEpisode
    QTest::addColumn<QString>("season"); // readSeasonEpisode
    QTest::addColumn<QString>("of");     // readEpisodeOf over the words

    QTest::newRow("number") << "07" << "07 (7)" << "" << "" << "";
    QTest::newRow("decimal") << "07.5" << "07.5 (7.5)" << "" << "" << "";
    QTest::newRow("version") << "07v2" << "07 (7), v2" << "" << "" << "";
    QTest::newRow("range") << "01-12" << "01-12 (1-12)" << "" << "" << "";
    QTest::newRow("range with a tilde") << "01~12" << "01-12 (1-12)" << "" << "" << "";
    // No reader accepts a range whose end is below its start.
    QTest::newRow("range backwards") << "12-01" << "" << "" << "" << "";
    // A four-digit year, a five-digit number and a dotted date are all turned down, so none of
    // them is taken as an episode.
    QTest::newRow("year") << "2019" << "" << "" << "" << "";
    QTest::newRow("five digits") << "12345" << "" << "" << "" << "";
    QTest::newRow("date") << "2019.02.15" << "" << "" << "" << "";
    // Full-width digits keep their own characters in the text but give the value 7.
    QTest::newRow("full-width digits") << QStringLiteral("\uFF10\uFF17") << QStringLiteral("\uFF10\uFF17 (7)") << ""
                                       << "" << "";
    QTest::newRow("E") << "E07" << "" << "07 (7)" << "" << "";
    QTest::newRow("EP with a version") << "EP05v2" << "" << "05 (5), v2" << "" << "";
    QTest::newRow("Ep and a dot") << "Ep.24" << "" << "24 (24)" << "" << "";
    QTest::newRow("hash sign") << "#07" << "" << "07 (7)" << "" << "";
    QTest::newRow("Japanese") << QStringLiteral("\u7B2C07\u8A71") << "" << "07 (7)" << "" << "";
    QTest::newRow("Chinese range") << QStringLiteral("\u7B2C01-12\u96C6") << "" << "01-12 (1-12)" << "" << "";
    QTest::newRow("counter after the number") << QStringLiteral("07\u8BDD") << "" << "07 (7)" << "" << "";
    // A word that only begins with E has no digits after the marker, so every reader turns it
    // down.
    QTest::newRow("word beginning with E") << "Eighty" << "" << "" << "" << "";
    QTest::newRow("episode word and a dot") << "episode.02" << "" << "02 (2)" << "" << "";
    QTest::newRow("episode word glued") << "Episode05" << "" << "05 (5)" << "" << "";
    QTest::newRow("marked half episode") << "EP07.5" << "" << "07.5 (7.5)" << "" << "";
    // A trailing part letter stays in the text but not in the value; the rows accept "C" and "a"
    // and reject "D".
    QTest::newRow("part of an episode") << "111C" << "111C (111)" << "" << "" << "";
    QTest::newRow("part of an episode, small letter") << "4a" << "4a (4)" << "" << "" << "";
    QTest::newRow("letter past the parts") << "111D" << "" << "" << "" << "";
    // Only readSeasonEpisode takes the joined season and episode forms, including a range that
    // repeats the E marker.
    QTest::newRow("season and episode") << "S02E05" << "" << "" << "05 (5), season 2" << "";
    QTest::newRow("season and range") << "S01E01-E12" << "" << "" << "01-12 (1-12), season 1" << "";
    QTest::newRow("season by x") << "10x14" << "" << "" << "14 (14), season 10" << "";
    // "1280x720" has the same shape as "10x14" but is refused as a frame size.
    QTest::newRow("frame size is no season") << "1280x720" << "" << "" << "" << "";
    // readEpisodeOf needs the word "of" and a total no smaller than the number, so "12 of 6" and
    // "05 or 26" are turned down, while the plain reader still reads their first word.
    QTest::newRow("n of m") << "05 of 26" << "05 (5)" << "" << "" << "05 (5)";
    QTest::newRow("n of fewer") << "12 of 6" << "12 (12)" << "" << "" << "";
    QTest::newRow("n and another word") << "05 or 26" << "05 (5)" << "" << "" << "";
}

void TestReleaseNumbers::readsEpisodes()
{
    QFETCH(QString, words);
    // The views point into the strings of list, which is why list is kept alive until the end of
    // the test.
    const QStringList list = words.split(u' ');
    QVarLengthArray<QStringView, 4> views;
    for (const QString &word : list)
        views.append(word);
    // QString::split keeps empty parts and always returns at least one element, so views[0] exists
    // even for empty input.
    const QStringView first = views[0];

    EpisodeWord read;
    QTEST(readPlainEpisode(first, read) ? readAs(read) : QString(), "plain");
    // Each reader starts from a default EpisodeWord, so a field set by an earlier reader, such as
    // the version, cannot leak into the next reading.
    read = {};
    QTEST(readMarkedEpisode(first, read) ? readAs(read) : QString(), "marked");
    read = {};
    int season = 0;
    QTEST(readSeasonEpisode(first, season, read) ? readAs(read, season) : QString(), "season");
    read = {};
    // readEpisodeOf is given every word, their count and the index to start at, so it can look
    // past the first word.
    QTEST(readEpisodeOf(views.data(), views.size(), 0, read) ? readAs(read) : QString(), "of");
}

void TestReleaseNumbers::readsSeasonsOfTitles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("season");

    // "S2", "Season 02", "2nd Season" and "Third Season" give their number; a bare number, "Part
    // 2" and "Sx" give 0.
    QTest::newRow("S2") << "Oshi no Ko S2" << 2;
    QTest::newRow("Season 02") << "Oshi no Ko Season 02" << 2;
    QTest::newRow("2nd Season") << "Oshi no Ko 2nd Season" << 2;
    QTest::newRow("Third Season") << "Oshi no Ko Third Season" << 3;
    QTest::newRow("a number") << "Oshi no Ko 2" << 0;
    QTest::newRow("a part") << "Oshi no Ko Part 2" << 0;
    QTest::newRow("a word beginning with S") << "Oshi no Ko Sx" << 0;
}

void TestReleaseNumbers::readsSeasonsOfTitles()
{
    QFETCH(QString, title);
    const QStringList list = title.split(u' ');
    QVarLengthArray<QStringView, 8> views;
    for (const QString &word : list)
        views.append(word);
    QTEST(seasonInWords(views.data(), views.size()), "season");
}

void TestReleaseNumbers::readsVolumes_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<int>("wordsUsed");

    // A volume number glued to the word uses one word and one taken from next uses two; 0 stands
    // for no reading.
    QTest::newRow("glued") << "Vol2" << "" << "2" << 1;
    QTest::newRow("with a dot") << "Vol.01-03" << "" << "01-03" << 1;
    QTest::newRow("apart") << "Volume" << "4" << "4" << 2;
    QTest::newRow("a word") << "Volley" << "4" << "" << 0;
}

void TestReleaseNumbers::readsVolumes()
{
    QFETCH(QString, word);
    QFETCH(QString, next);
    ReleaseNumber volume;
    int used = 0;
    const bool read = readVolume(word, next, volume, used);
    // The text is checked even when nothing is read, so the "Volley" row needs readVolume to leave
    // the text empty.
    QTEST(volume.text, "volume");
    // The used count is compared only after a successful read; a refusal is compared as 0 whatever
    // used holds.
    QTEST(read ? used : 0, "wordsUsed");
}

QTEST_APPLESS_MAIN(TestReleaseNumbers)
#include "tst_releasenumbers.moc"
