/*
 * Checks that readReleaseFeed turns a release-list document into Release rows and refuses
 * documents it cannot read. Rows are built with the fixture helpers feedRelease, releaseXml and
 * feedXml, so each case changes one field of a default release and compares the fields read back.
 * Bad inputs are judged by the Failure they throw and a fragment of its description. The default
 * locale is fixed first because the expected sizes depend on its digit grouping.
 */
#include "failure.h"
#include "feedfixture.h"
#include "ownedtitles.h"
#include "releasefeed.h"

#include <QLocale>
#include <QTest>

namespace {

// A release with one group and one torrent, as most rows need.
FeedRelease series(const QString &title)
{
    // Every row built from this starts with episode 01, one group named Group and one torrent at
    // this address, which readsReleases expects when a row leaves them unchanged.
    return feedRelease(title, QStringLiteral("01"), QStringLiteral("https://tracker.test/1.torrent"));
}

QString release(const FeedRelease &f)
{
    return releaseXml(f);
}

QByteArray feed(const QString &inner)
{
    return feedXml(inner);
}

}

class TestReleaseFeed : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void readsReleases_data();
    void readsReleases();
    void skipsOtherChildrenAndHonoursEncoding();
    void refusesBadFeeds_data();
    void refusesBadFeeds();
};

void TestReleaseFeed::initTestCase()
{
    // With another default locale the expected 1,234,567.89 MB would be written with other
    // separators.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestReleaseFeed::readsReleases_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("matchKey");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("episode");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("torrent");

    // Blanks and newlines around the title and episode are trimmed from both the match key and the
    // shown title.
    FeedRelease plain = series(QStringLiteral("  Bleach \n"));
    plain.episode = QStringLiteral(" 12 ");
    QTest::newRow("trimmed, no version") << release(plain) << "Bleach" << "Bleach" << "12" << "Group" << "123.46 MB"
                                         << "https://tracker.test/1.torrent";

    FeedRelease numeric = series(QStringLiteral("Naruto"));
    // A numeric version is shown as " - Version N" after the title, with the note appended, each
    // trimmed; the match key stays the bare series name.
    numeric.version = QStringLiteral(" 2 ");
    numeric.note = QStringLiteral(" [END] ");
    QTest::newRow("numeric version and note") << release(numeric) << "Naruto" << "Naruto - Version 2 [END]" << "01"
                                              << "Group" << "123.46 MB" << "https://tracker.test/1.torrent";

    FeedRelease word = series(QStringLiteral("Monster"));
    // A version that is not a number is kept as a word followed by "version".
    word.version = QStringLiteral("Uncensored");
    QTest::newRow("word version") << release(word) << "Monster" << "Monster - Uncensored version" << "01" << "Group"
                                  << "123.46 MB" << "https://tracker.test/1.torrent";

    FeedRelease twoGroups = series(QStringLiteral("Ergo Proxy"));
    // Group names are trimmed and joined with ", ", and of several torrents the last is taken.
    // 1234567890123 bytes / 1,000,000 = 1234567.890123, shown rounded to two places with grouping
    // as 1,234,567.89 MB.
    twoGroups.groups = {QStringLiteral(" Alpha "), QStringLiteral("Beta")};
    twoGroups.torrents = {QStringLiteral("https://a.test/old"), QStringLiteral("magnet:?xt=urn:btih:AB&dn=x")};
    twoGroups.size = QStringLiteral("1234567890123");
    QTest::newRow("two groups, last torrent, grouped size")
        << release(twoGroups) << "Ergo Proxy" << "Ergo Proxy" << "01" << "Alpha, Beta" << "1,234,567.89 MB"
        << "magnet:?xt=urn:btih:AB&dn=x";

    FeedRelease bare = series(QStringLiteral("Mushishi"));
    bare.groups.clear();
    bare.torrents.clear();
    // With no group and no torrent both columns are empty rather than refused; 1048576 bytes is
    // 1.048576 decimal megabytes, shown as 1.05 MB, not as 1 MiB.
    bare.size = QStringLiteral("1048576");
    QTest::newRow("no group, no torrent, decimal megabytes")
        << release(bare) << "Mushishi" << "Mushishi" << "01" << "" << "1.05 MB" << "";
}

void TestReleaseFeed::readsReleases()
{
    QFETCH(QString, xml);
    const QList<Release> releases = readReleaseFeed(feed(xml));
    QCOMPARE(releases.size(), 1);
    const Release &r = releases.first();
    QTEST(r.matchKey, "matchKey");
    QTEST(r.title, "title");
    QTEST(r.episode, "episode");
    QTEST(r.group, "group");
    QTEST(r.size, "size");
    QTEST(r.torrent, "torrent");
    // Every release read from this kind of feed matches exactly and hands over its episode as
    // editorEpisode formats it.
    QCOMPARE(r.rule, MatchRule::Exact);
    QCOMPARE(r.handedEpisode, editorEpisode(r.episode));
}

void TestReleaseFeed::skipsOtherChildrenAndHonoursEncoding()
{
    // Declared Latin-1: the reader decodes by the declaration, not as UTF-8.
    QByteArray body = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><animesuki><notice>Site news</notice>";
    // toLatin1 makes the non-ASCII title character a single byte, which reads back right only if
    // the declared encoding is used.
    body += release(series(QStringLiteral("Pok\u00e9mon"))).toLatin1();
    // The comment and empty notice between releases are skipped like the notice before them, and
    // release order is kept.
    body += "<!-- between --><notice/>";
    body += release(series(QStringLiteral("Cowboy Bebop"))).toLatin1();
    body += "</animesuki>";
    const QList<Release> releases = readReleaseFeed(body);
    QCOMPARE(releases.size(), 2);
    QCOMPARE(releases.at(0).matchKey, QStringLiteral("Pok\u00e9mon"));
    QCOMPARE(releases.at(1).matchKey, QStringLiteral("Cowboy Bebop"));
}

void TestReleaseFeed::refusesBadFeeds_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty") << QByteArray() << "The feed is empty.";
    // Whitespace alone counts as an empty feed.
    QTest::newRow("blanks") << QByteArray(" \r\n ") << "The feed is empty.";
    // A well-formed page with another root element is refused by naming that root.
    QTest::newRow("html page") << QByteArray("<html>\n<body>Gone</body></html>") << "root element <html>";
    QTest::newRow("not xml") << QByteArray("404 Not Found") << "not a well-formed document";
    // Keeping the first 120 bytes leaves elements open, which is reported as malformed.
    QTest::newRow("cut off") << feed(release(series(QStringLiteral("A")))).left(120)
                             << "not a well-formed document";
    // Content after the closing root element is also malformed, so reading does not end at the
    // root's end tag.
    QTest::newRow("garbage after the root") << feed(QString()) + "<more/>" << "not a well-formed document";

    // This release has ten children; children are found by position, so the missing eleventh is
    // reported with its location.
    QString shortRelease = QStringLiteral("<release><a/><b/><c/><d/><e/><f/><series>S</series><ep>1</ep>"
                                          "<v/><n/></release>");
    QTest::newRow("short release") << feed(shortRelease) << "no child element at position 11 (line 3, column";

    FeedRelease noName = series(QStringLiteral("A"));
    QString noNameXml = release(noName).replace(QStringLiteral("<name>Group</name>"), QString());
    // The group's name is its first child, so removing it fails at position 1.
    QTest::newRow("group without a name") << feed(noNameXml) << "<group> element has no child element at position 1";

    FeedRelease word = series(QStringLiteral("A"));
    word.size = QStringLiteral("big");
    QTest::newRow("size not a number") << feed(release(word)) << "The size \"big\" is not a number";
    FeedRelease empty = series(QStringLiteral("A"));
    empty.size.clear();
    // An empty size is refused like a word, so every release needs a numeric size.
    QTest::newRow("empty size") << feed(release(empty)) << "The size \"\" is not a number";

    // 100 nested levels inside one release are enough to be refused for depth.
    QString deep = QStringLiteral("<release>") + QStringLiteral("<x>").repeated(100) + QStringLiteral("</x>").repeated(100)
        + QStringLiteral("</release>");
    QTest::newRow("deep nesting") << feed(deep) << "nests its elements too deeply";
}

void TestReleaseFeed::refusesBadFeeds()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, message);
    // Every row must throw a Failure; the description need only contain the fragment, and the
    // number must be nonzero.
    try {
        readReleaseFeed(body);
        QFAIL("the feed was accepted");
    } catch (const Failure &failure) {
        QVERIFY2(failure.description().contains(message), qPrintable(failure.description()));
        QVERIFY(failure.number() != 0);
    }
}

QTEST_GUILESS_MAIN(TestReleaseFeed)
#include "tst_releasefeed.moc"
