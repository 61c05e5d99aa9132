/*
 * Tests the release-feed grab from start to finish, and the title-matching rules behind it. A
 * local FeedServer answers under fixed paths set up once in initTestCase: it serves XML and RSS
 * bodies, returns errors, or stalls. The grab helper starts a TorrentGrab on those paths and waits
 * for its single finished signal, and rowsOf flattens the resulting FeedReading so it can be
 * compared. Each test row starts from an empty ANIME table (see init) and adds its own catalogue
 * titles, which decide the owned marks. The remaining tests call the matching and handover
 * functions directly against the same catalogue fixture, checking that marking, Add and Update
 * agree.
 */
#include "appglobals.h"
#include "cataloguefixture.h"
#include "feedfixture.h"
#include "feedserver.h"
#include "inifile.h"
#include "ownedtitles.h"
#include "releasehandover.h"
#include "rssfeed.h"
#include "sql.h"
#include "torrentgrab.h"

#include <QLocale>
#include <QTest>

namespace {

// A feed whose one non-ASCII title has its two-byte letter across a 25-byte border of the body.
QByteArray feedWithSplitLetter()
{
    const QString title = QStringLiteral("Pok\u00e9mon");
    QByteArray body = feedXml(releaseXml(feedRelease(title, QStringLiteral("3"), QStringLiteral("https://t.test/p"))));
    const qsizetype letter = body.indexOf("\xc3\xa9");
    // The padding is the number of spaces that moves the letter's first byte to an offset of 24
    // modulo 25, and it is always 0 to 24. With the letter at offset 40: 40 % 25 = 15 and (24 - 15
    // + 25) % 25 = 9, so the letter moves to 49, and 49 % 25 = 24.
    const qsizetype padding = (24 - letter % 25 + 25) % 25;
    // The spaces go right after the 11-byte opening <animesuki> tag, ahead of the letter, so the
    // letter shifts by exactly the padding and the XML changes only in whitespace.
    body.insert(body.indexOf("<animesuki>") + 11, QByteArray(padding, ' '));
    // The first byte now ends one 25-byte block and the second byte opens the next. Q_ASSERT does
    // nothing when QT_NO_DEBUG is defined.
    Q_ASSERT(body.indexOf("\xc3\xa9") % 25 == 24);
    return body;
}

// The rows of a reading as "title|episode|owned" lines.
QStringList rowsOf(const FeedReading &reading)
{
    QStringList rows;
    // Owned rows get a third "|owned" part and the others stop after the episode, so one QCOMPARE
    // of the list checks order, text and ownership together.
    for (const ListedRelease &listed : reading.releases)
        rows.append(listed.release.title + u'|' + listed.release.episode + (listed.owned ? u"|owned" : u""));
    return rows;
}

}

// QTest runs the private slots in declaration order, and each *_data slot supplies the rows for
// the slot of the same name without the suffix. m_catalogue and m_server live for the whole run,
// so the served paths persist across rows while init empties ANIME.
class TestTorrentGrab : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void grabsFeeds_data();
    void grabsFeeds();
    void grabWithoutFeedFails();
    void feedAddressesFromSettings();
    void matchesTitlesLiterally_data();
    void matchesTitlesLiterally();
    void matchesSeriesOfReleaseNames_data();
    void matchesSeriesOfReleaseNames();
    void handsReleasesToTheEditor_data();
    void handsReleasesToTheEditor();
    void editorEpisode_data();
    void editorEpisode();

private:
    // Returns an empty FeedReading when the grab never finishes, after the wait's failure has been
    // recorded.
    FeedReading grab(const QStringList &paths, const HttpFetch::Limits &limits = {});

    CatalogueFixture m_catalogue;
    FeedServer m_server;
};

void TestTorrentGrab::initTestCase()
{
    // Text formatted through the default QLocale comes out in US English whatever the machine's
    // locale is.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(m_catalogue.isValid());
    QVERIFY(m_server.isListening());

    // Both XML feeds list one release under this same link, and the two-feed row expects it to be
    // listed once.
    const QString shared = QStringLiteral("https://t.test/shared");
    m_server.serve(QStringLiteral("/a"), feedXml({feedRelease(QStringLiteral("Bleach"), QStringLiteral("12")),
                                                  feedRelease(QStringLiteral("Monster"), QStringLiteral("4"), shared)}));
    m_server.serve(QStringLiteral("/b"), feedXml({feedRelease(QStringLiteral("Monster"), QStringLiteral("4"), shared),
                                                  feedRelease(QStringLiteral("Mushishi"), QStringLiteral("01-26"))}));
    m_server.serve(QStringLiteral("/split"), feedWithSplitLetter());
    m_server.serve(QStringLiteral("/html"), "<html><body>Moved</body></html>");
    m_server.serve(QStringLiteral("/gone"), "<html>Not here</html>", 404);
    // One release repeated 100 times makes a body larger than the 4096-byte limit that the
    // matching row sets.
    m_server.serve(QStringLiteral("/big"), feedXml(releaseXml(feedRelease(QStringLiteral("A"))).repeated(100)));
    // This path never answers, so only the fetch timeout ends a grab of it.
    m_server.stall(QStringLiteral("/stall"));

    // The two entries built below have the same name and one info hash, in lower and upper case,
    // under different links. The RSS row expects one row for them, so a differing link alone does
    // not keep two entries apart.
    const QString hash = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    const RssEntry frieren{QStringLiteral("[SubsPlease] Sousou no Frieren - 07 (1080p) [A1B2C3D4].mkv"),
                           QStringLiteral("https://tracker.test/1.torrent"), hash};
    RssEntry mirrored = frieren;
    mirrored.link = QStringLiteral("https://mirror.test/frieren-07.torrent");
    mirrored.infoHash = hash.toUpper();
    m_server.serve(QStringLiteral("/rss1"),
                   rssXml({frieren, {QStringLiteral("[Erai-raws] Kusuriya no Hitorigoto - 03v2 [1080p].mkv"),
                                     QStringLiteral("https://tracker.test/2.torrent"), QString(), QStringLiteral("1.2 GiB")}}));
    m_server.serve(QStringLiteral("/rss2"),
                   rssXml({mirrored, {QStringLiteral("[Judas] Vinland Saga - 01-24 (Batch) [1080p]"),
                                      QStringLiteral("magnet:?xt=urn:btih:fedcba9876543210fedcba9876543210fedcba98&dn=v"),
                                      QString()}}));
}

void TestTorrentGrab::init()
{
    // Runs before every row of every test function, so titles added by one row never mark releases
    // in the next.
    runSql(m_catalogue.db(), QStringLiteral("DELETE FROM ANIME"));
}

FeedReading TestTorrentGrab::grab(const QStringList &paths, const HttpFetch::Limits &limits)
{
    QStringList addresses;
    for (const QString &path : paths)
        addresses.append(m_server.url(path).toString());
    TorrentGrab grab;
    std::optional<FeedReading> reading;
    int count = 0;
    // Counts every finished emission and keeps the reading from the last one.
    connect(&grab, &TorrentGrab::finished, this, [&](const FeedReading &r) {
        reading = r;
        ++count;
    });
    grab.start(addresses, limits);
    // QTest macros return from the function they sit in, so that function must return void. Each
    // macro here runs inside a lambda that is called at once, which lets grab still return a
    // FeedReading; on failure the failure is recorded and only the lambda returns. The wait spins
    // the event loop for up to 60 s until the signal has arrived.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(reading.has_value(), 60000); }();
    // One more pass of the event loop lets a late second finished emission be counted before the
    // check that there was exactly one.
    QCoreApplication::processEvents();
    [&] { QCOMPARE(count, 1); }();
    return reading.value_or(FeedReading{});
}

void TestTorrentGrab::grabsFeeds_data()
{
    QTest::addColumn<QStringList>("paths");
    // A maxBytes or timeoutMs of 0 leaves that limit at its HttpFetch::Limits default. "failure"
    // is text that the reported failure's description must contain, and it is empty when no
    // failure is expected.
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("failure");

    // The catalogue stores the first title in lower case, so the feed's spelling is still marked
    // owned, while the second title has no catalogue row.
    const QStringList feedA{QStringLiteral("Bleach|12|owned"), QStringLiteral("Monster|4")};
    QTest::newRow("one feed, owned title in another case") << QStringList{QStringLiteral("/a")} << 0 << 0 << feedA << "";
    QTest::newRow("two feeds list a shared release once")
        << QStringList{QStringLiteral("/a"), QStringLiteral("/b")} << 0 << 0 << feedA + QStringList{QStringLiteral("Mushishi|01-26")} << "";
    // RSS names are cut down to series and episode. The leading bracketed group, the checksum and
    // the file extension are dropped, and the resolution stays in brackets after the series. A
    // "v2" on the episode becomes "Version 2" in the title, and a parenthesised "(Batch)" joins
    // the resolution bracket.
    const QString frieren = QStringLiteral("Sousou no Frieren [1080p]|07|owned");
    const QString kusuriya = QStringLiteral("Kusuriya no Hitorigoto - Version 2 [1080p]|03");
    QTest::newRow("RSS feeds: a release of two trackers listed once")
        << QStringList{QStringLiteral("/rss1"), QStringLiteral("/rss2")} << 0 << 0
        << QStringList{frieren, kusuriya, QStringLiteral("Vinland Saga [Batch 1080p]|01-24")} << "";
    QTest::newRow("both layouts together")
        << QStringList{QStringLiteral("/a"), QStringLiteral("/rss1")} << 0 << 0
        << feedA + QStringList{frieren, kusuriya} << "";
    QTest::newRow("letter across a 25-byte border")
        << QStringList{QStringLiteral("/split")} << 0 << 0 << QStringList{QStringLiteral("Pok\u00e9mon|3|owned")} << "";
    QTest::newRow("404") << QStringList{QStringLiteral("/gone")} << 0 << 0 << QStringList() << "HTTP status 404";
    // Rows already read from the first feed are kept when a later feed fails, and the failure is
    // still reported.
    QTest::newRow("a failing second feed keeps the first")
        << QStringList{QStringLiteral("/a"), QStringLiteral("/gone")} << 0 << 0 << feedA << "HTTP status 404";
    // A body whose root element is not a feed fails, and the message names that root element.
    QTest::newRow("html page") << QStringList{QStringLiteral("/html")} << 0 << 0 << QStringList() << "root element <html>";
    QTest::newRow("body over the limit") << QStringList{QStringLiteral("/big")} << 4096 << 0 << QStringList()
                                         << "larger than the limit of 4096 bytes";
    QTest::newRow("server that never answers") << QStringList{QStringLiteral("/stall")} << 0 << 300 << QStringList()
                                               << "did not answer";
}

void TestTorrentGrab::grabsFeeds()
{
    QFETCH(QStringList, paths);
    QFETCH(int, maxBytes);
    QFETCH(int, timeoutMs);
    QFETCH(QString, failure);

    // These titles are spelled in a different case from the feeds, including a non-ASCII capital,
    // so the owned marks also show that matching ignores case.
    m_catalogue.addTitle(QStringLiteral("B0001"), QStringLiteral("bleach"));
    m_catalogue.addTitle(QStringLiteral("P0001"), QStringLiteral("POK\u00c9MON"));
    m_catalogue.addTitle(QStringLiteral("S0001"), QStringLiteral("SOUSOU NO FRIEREN"));
    HttpFetch::Limits limits;
    if (maxBytes > 0)
        limits.maxBytes = maxBytes;
    if (timeoutMs > 0)
        limits.timeoutMs = timeoutMs;
    const FeedReading reading = grab(paths, limits);
    // QTEST compares against the "rows" column of the current row without a QFETCH.
    QTEST(rowsOf(reading), "rows");
    if (failure.isEmpty()) {
        QVERIFY2(!reading.failure, reading.failure ? reading.failure->what() : "");
    } else {
        QVERIFY(reading.failure);
        QVERIFY2(reading.failure->description().contains(failure), reading.failure->what());
        // Every reported failure carries a nonzero number as well as its description.
        QVERIFY(reading.failure->number() != 0);
    }
}

void TestTorrentGrab::grabWithoutFeedFails()
{
    // An empty address list still finishes, with no releases and a failure naming the missing
    // address.
    const FeedReading reading = grab({});
    QVERIFY(reading.releases.isEmpty());
    QVERIFY(reading.failure);
    QVERIFY(reading.failure->description().contains(QStringLiteral("No release feed address")));
}

void TestTorrentGrab::feedAddressesFromSettings()
{
    // TorrentFeed is the main feed, and the extra feeds come from one whitespace-separated
    // setting. The expected list shows the addresses trimmed, the main feed first, an extra
    // address equal to it dropped, and the rest in the order they were written.
    TorrentFeed = QStringLiteral("https://www.feeds.test/rss");
    Settings.writeValue(QStringLiteral("ANIMESUKI"), moreFeedsKey(),
                        QStringLiteral("  https://b.test/x \t https://www.feeds.test/rss   https://c.test/y "));
    QCOMPARE(feedAddresses(), (QStringList{QStringLiteral("https://www.feeds.test/rss"),
                                           QStringLiteral("https://b.test/x"), QStringLiteral("https://c.test/y")}));
    QCOMPARE(feedSiteName(), QStringLiteral("feeds.test"));
    Settings.writeValue(QStringLiteral("ANIMESUKI"), moreFeedsKey(), QString());
    TorrentFeed.clear();
    // With both the setting and TorrentFeed empty, no address is left.
    QVERIFY(feedAddresses().isEmpty());

    // Feeds the user edits in the file while the program runs (here through a second reader of it) count from
    // the next Grab on.
    IniFile byHand;
    // TorrentFeed is empty at this point, so the RSS key written here becomes the main feed, and
    // its host becomes the site name.
    byHand.setFile(Settings.file());
    byHand.writeValues({{QStringLiteral("ANIMESUKI"), QStringLiteral("RSS"), QStringLiteral("https://edited.test/rss")},
                        {QStringLiteral("ANIMESUKI"), moreFeedsKey(), QStringLiteral("https://more.test/a")}});
    QCOMPARE(feedAddresses(),
             (QStringList{QStringLiteral("https://edited.test/rss"), QStringLiteral("https://more.test/a")}));
    QCOMPARE(feedSiteName(), QStringLiteral("edited.test"));
    byHand.writeValues({{QStringLiteral("ANIMESUKI"), QStringLiteral("RSS"),
                         Settings.readValue(QStringLiteral("ANIMESUKI"), QStringLiteral("RSS"))},
                        {QStringLiteral("ANIMESUKI"), moreFeedsKey(), QString()}});
    // The extra-feeds entry was emptied in the file above, and TorrentFeed is cleared again, so no
    // address from this test reaches later ones.
    TorrentFeed.clear();
}

void TestTorrentGrab::matchesTitlesLiterally_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("series");
    QTest::addColumn<bool>("owned");

    // Titles match only as a whole and without regard to case, also beyond ASCII. "%" and "_"
    // match only themselves, so the comparison is no SQL LIKE pattern, and a stored title that
    // merely begins with the series does not count.
    QTest::newRow("same") << "Bleach" << "Bleach" << true;
    QTest::newRow("other case") << "BLEACH" << "bleach" << true;
    QTest::newRow("non-ASCII other case") << QStringLiteral("Pok\u00e9mon") << QStringLiteral("POK\u00c9MON") << true;
    QTest::newRow("apostrophe") << "JoJo's Bizarre Adventure" << "JoJo's Bizarre Adventure" << true;
    QTest::newRow("percent is no wildcard") << "100 Percent" << "100%" << false;
    QTest::newRow("underscore is no wildcard") << "Abc" << "A_c" << false;
    QTest::newRow("part of a title") << "Naruto Shippuden" << "Naruto" << false;
}

void TestTorrentGrab::matchesTitlesLiterally()
{
    QFETCH(QString, stored);
    QFETCH(QString, series);
    QFETCH(bool, owned);
    CatalogueFixture &catalogue = m_catalogue;
    catalogue.addTitle(QStringLiteral("X0001"), stored);
    Release release;
    release.matchKey = series;
    // Marking and Add's check must agree, or Add would refuse an unmarked release.
    QCOMPARE(OwnedTitles(CatalogueTitles::all(catalogue.db())).owns(release), owned);
    // countEqual asks the database directly, while OwnedTitles works on the titles loaded once by
    // CatalogueTitles::all, and both see the single stored title X0001.
    QCOMPARE(CatalogueTitles::countEqual(catalogue.db(), series) > 0, owned);
}

void TestTorrentGrab::matchesSeriesOfReleaseNames_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("owned");

    // releaseFromRssItem reduces a release name to a series key that ignores case, punctuation,
    // and dots used as blanks, and that keeps a number belonging to the title. A season mark keeps
    // two seasons apart, while "Season 2" and "2nd Season" give the same key. A stored title that
    // is only the start of the series is no match.
    QTest::newRow("same series") << "Sousou no Frieren" << "[SubsPlease] Sousou no Frieren - 07 (1080p) [A1B2C3D4].mkv"
                                 << true;
    QTest::newRow("case and punctuation") << "JoJo's Bizarre Adventure!" << "[Group] jojos bizarre adventure - 01 [720p]"
                                          << true;
    QTest::newRow("dots for blanks") << "Mob Psycho 100" << "Mob.Psycho.100.S01E03.1080p.WEB.x264-GRP.mkv" << true;
    QTest::newRow("number in the title") << "Steins;Gate 0" << "[Group] Steins;Gate 0 - 05 [1080p]" << true;
    QTest::newRow("another season is another title") << "Sousou no Frieren" << "[Group] Sousou no Frieren S2 - 03" << false;
    QTest::newRow("season forms agree") << "Sousou no Frieren Season 2" << "[Group] Sousou no Frieren 2nd Season - 03"
                                        << true;
    QTest::newRow("a longer title is not the series") << "Steins;Gate" << "[Group] Steins;Gate 0 - 05" << false;
}

void TestTorrentGrab::matchesSeriesOfReleaseNames()
{
    QFETCH(QString, stored);
    QFETCH(QString, name);
    QFETCH(bool, owned);
    m_catalogue.addTitle(QStringLiteral("X0001"), stored);
    RssItem item;
    item.title = name;
    // Only the name is set, so everything the checks below use is derived from it.
    const Release release = releaseFromRssItem(item);

    // Marking, Add's refusal and Update's choice agree on which title holds the series.
    QCOMPARE(OwnedTitles(CatalogueTitles::all(m_catalogue.db())).owns(release), owned);
    // Add hands the release over only when the series is not owned, so an empty refusal means the
    // series is new.
    QCOMPARE(addHandover(m_catalogue.db(), release).refusal.isEmpty(), !owned);
    if (owned) {
        // For an owned series, Update must open the one stored title, X0001.
        const ReleaseHandover update = updateHandover(m_catalogue.db(), release);
        QVERIFY(update.request);
        QCOMPARE(update.request->animeId, QStringLiteral("X0001"));
    }
}

void TestTorrentGrab::handsReleasesToTheEditor_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("episode");
    QTest::addColumn<QString>("animeId");  // the title Update opens
    QTest::addColumn<QString>("refusal");

    // Add of a new series passes the feed's own spelling as the title. Add refuses the upper-case
    // series because the same title is stored in another case, and the refusal quotes the feed's
    // spelling. Update finds titles that contain the series: the lower-case series is in both
    // N0002 and A0005, and A0005 is chosen. A "%" in the series is taken literally, so nothing is
    // found.
    QTest::newRow("add a new series") << false << "Monster" << "01-74" << "" << "";
    QTest::newRow("add refuses an owned series in the feed's spelling")
        << false << "NARUTO" << "5" << "" << "'NARUTO' already exists.";
    QTest::newRow("update takes the first key containing the series")
        << true << "naruto" << "7" << "A0005" << "";
    QTest::newRow("update with an apostrophe") << true << "Kino's Journey" << "3" << "K0001" << "";
    QTest::newRow("update with a wildcard finds nothing")
        << true << "Na%to" << "3" << "" << "'Na%to' not found in Kanvoro List.";
}

void TestTorrentGrab::handsReleasesToTheEditor()
{
    QFETCH(bool, update);
    QFETCH(QString, series);
    QFETCH(QString, episode);
    QFETCH(QString, animeId);
    QFETCH(QString, refusal);
    CatalogueFixture &catalogue = m_catalogue;
    // Two of the three titles contain the same word, so the Update rows must choose between
    // several matches.
    catalogue.addTitle(QStringLiteral("N0002"), QStringLiteral("Naruto"));
    catalogue.addTitle(QStringLiteral("A0005"), QStringLiteral("Best of Naruto"));
    catalogue.addTitle(QStringLiteral("K0001"), QStringLiteral("Kino's Journey"));
    Release release;
    release.matchKey = series;
    release.episode = episode;
    // The handed episode is worked out here so that the request's episode can be compared with it.
    release.handedEpisode = ::editorEpisode(episode);

    const ReleaseHandover handover = update ? updateHandover(catalogue.db(), release)
                                            : addHandover(catalogue.db(), release);
    QCOMPARE(handover.refusal, refusal);
    // A handover carries either a refusal or a request: the request exists exactly when the
    // refusal is empty.
    QCOMPARE(handover.request.has_value(), refusal.isEmpty());
    if (!handover.request)
        return;
    const EntryRequest &request = *handover.request;
    QCOMPARE(request.mode, update ? EntryMode::UpdateFromRelease : EntryMode::NewFromRelease);
    QCOMPARE(request.animeId, animeId);
    // Add names the new title after the series and leaves the key empty, while Update passes only
    // the key.
    QCOMPARE(request.animeTitle, update ? QString() : series);
    QCOMPARE(request.episode, release.handedEpisode);
}

void TestTorrentGrab::editorEpisode_data()
{
    QTest::addColumn<QString>("episode");
    QTest::addColumn<QString>("handed");

    // A plain number is kept, and a range gives its last part ("01-13" gives "13"). A word or an
    // empty episode gives "0". In "5-6 END", everything after the hyphen is kept, word and all.
    QTest::newRow("number") << "12" << "12";
    QTest::newRow("range") << "01-13" << "13";
    QTest::newRow("word") << "OVA" << "0";
    QTest::newRow("empty") << "" << "0";
    QTest::newRow("range with a word, untrimmed") << "5-6 END" << "6 END";
}

void TestTorrentGrab::editorEpisode()
{
    QFETCH(QString, episode);
    // The free function is called through the global scope because this slot has the same name.
    QTEST(::editorEpisode(episode), "handed");
}

// QTEST_GUILESS_MAIN creates a QCoreApplication, which provides the event loop the grab and its
// signal waits need.
QTEST_GUILESS_MAIN(TestTorrentGrab)
#include "tst_torrentgrab.moc"
