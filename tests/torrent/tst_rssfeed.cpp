/*
 * Checks parseRssFeed, which reads RSS items with their tracker extensions into RssItem values,
 * along with readReleaseFeed on RSS input and sizeTextBytes, which turns a size text into bytes.
 * Tracker feeds come from trackerFeed, whose extension prefix and namespace can be varied; other
 * cases write their document inline. Successful reads are compared field by field, with -1 or
 * empty values where a field is absent or unreadable. Failing reads must throw a Failure numbered
 * InvalidArgument with a line and column in its description, including hostile documents with huge
 * entity expansions or 60 000 levels of nesting.
 */
#include "failure.h"
#include "releasefeed.h"
#include "rssfeed.h"

#include <QTest>

namespace {

// A tracker feed as nyaa writes it, with its extension elements under the given prefix and namespace.
QByteArray trackerFeed(const QString &prefix = QStringLiteral("nyaa"),
                       const QString &uri = QStringLiteral("https://nyaa.si/xmlns/nyaa"))
{
    // P and URI are placeholders rewritten below, so the extension elements can sit under any
    // prefix and namespace while the rest stays the same. The second item lacks guid, pubDate and
    // leechers and has seeders that are no number.
    QString xml = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<rss xmlns:atom="http://www.w3.org/2005/Atom" xmlns:P="URI" version="2.0">
  <channel>
    <title>Tracker - Home - Torrent File RSS</title>
    <link>https://tracker.test/</link>
    <atom:link href="https://tracker.test/?page=rss" rel="self" type="application/rss+xml"/>
    <item>
      <title>[SubsPlease] Sousou no Frieren - 07 (1080p) [A1B2C3D4].mkv</title>
      <link>https://tracker.test/download/1001.torrent</link>
      <guid isPermaLink="true">https://tracker.test/view/1001</guid>
      <pubDate>Fri, 20 Oct 2023 14:32:05 -0000</pubDate>
      <P:seeders>1520</P:seeders>
      <P:leechers>48</P:leechers>
      <P:downloads>9000</P:downloads>
      <P:infoHash>0123456789abcdef0123456789abcdef01234567</P:infoHash>
      <P:categoryId>1_2</P:categoryId>
      <P:category>Anime - English-translated</P:category>
      <P:size>686.4 MiB</P:size>
      <description><![CDATA[<a href="https://tracker.test/view/1001">#1001</a> | 686.4 MiB]]></description>
    </item>
    <item>
      <title><![CDATA[[Group] Spice & Wolf - 01 [720p]]]></title>
      <link>https://tracker.test/download/1002.torrent</link>
      <P:seeders>nobody</P:seeders>
      <P:size>1.7 GiB</P:size>
    </item>
  </channel>
</rss>
)");
    // The replacement is case-sensitive, and no other text in the document contains P: or the
    // placeholder declaration.
    xml.replace(QStringLiteral("xmlns:P=\"URI\""), QStringLiteral("xmlns:%1=\"%2\"").arg(prefix, uri));
    xml.replace(QStringLiteral("P:"), prefix + u':');
    return xml.toUtf8();
}

}

class TestRssFeed : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Fixes the locale so sizes formatted by readReleaseFeed, such as 734.00 MB, read the same on
    // any machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void readsTrackerItems();
    void matchesExtensionsByNamespace_data();
    void matchesExtensionsByNamespace();
    void readsPlainRss();
    void keepsItemsWithoutTitleOrLink_data();
    void keepsItemsWithoutTitleOrLink();
    void honoursDeclaredEncoding();
    void refusesBadDocuments_data();
    void refusesBadDocuments();
    void readsLargeFeeds();
    void refusesDeepNesting_data();
    void refusesDeepNesting();
    void readsTheReleaseSize_data();
    void readsTheReleaseSize();
    void sizeTexts_data();
    void sizeTexts();
};

void TestRssFeed::readsTrackerItems()
{
    const QList<RssItem> items = parseRssFeed(trackerFeed());
    QCOMPARE(items.size(), 2);

    const RssItem &first = items.at(0);
    QCOMPARE(first.title, QStringLiteral("[SubsPlease] Sousou no Frieren - 07 (1080p) [A1B2C3D4].mkv"));
    QCOMPARE(first.link, QStringLiteral("https://tracker.test/download/1001.torrent"));
    QCOMPARE(first.guid, QStringLiteral("https://tracker.test/view/1001"));
    QCOMPARE(first.pubDateText, QStringLiteral("Fri, 20 Oct 2023 14:32:05 -0000"));
    // The RFC 2822 date with offset -0000 becomes a UTC QDateTime, while its text is kept
    // unchanged in pubDateText.
    QCOMPARE(first.pubDate, QDateTime(QDate(2023, 10, 20), QTime(14, 32, 5), Qt::UTC));
    QCOMPARE(first.seeders, 1520);
    QCOMPARE(first.leechers, 48);
    QCOMPARE(first.infoHash, QStringLiteral("0123456789abcdef0123456789abcdef01234567"));
    QCOMPARE(first.category, QStringLiteral("Anime - English-translated"));
    QCOMPARE(first.size, QStringLiteral("686.4 MiB"));
    // 686.4 MiB is 686.4 × 1,048,576 = 719,742,566.4 bytes, kept as 719742566.
    QCOMPARE(first.sizeBytes, Q_INT64_C(719742566));
    // With no enclosure the torrent address is the item's link.
    QCOMPARE(first.torrentAddress(), first.link);

    const RssItem &second = items.at(1);
    // The CDATA title keeps its ampersand and inner brackets as plain text.
    QCOMPARE(second.title, QStringLiteral("[Group] Spice & Wolf - 01 [720p]"));
    QCOMPARE(second.seeders, -1); // not a number
    // Leechers are absent here, which also gives -1, so -1 stands both for a missing and an
    // unreadable count.
    QCOMPARE(second.leechers, -1);
    QVERIFY(second.guid.isEmpty());
    QVERIFY(!second.pubDate.isValid());
    // 1.7 GiB is 1.7 × 1,073,741,824 = 1,825,361,100.8 bytes; the expected 1825361101 shows the
    // value is rounded, not truncated.
    QCOMPARE(second.sizeBytes, Q_INT64_C(1825361101));
}

void TestRssFeed::matchesExtensionsByNamespace_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("uri");
    QTest::addColumn<int>("seeders");

    // Extensions are found by namespace URI, not by prefix: the same URI under another prefix
    // still gives 1520 seeders, while the usual prefix bound to another URI gives none.
    QTest::newRow("usual prefix") << QStringLiteral("nyaa") << QStringLiteral("https://nyaa.si/xmlns/nyaa") << 1520;
    QTest::newRow("other prefix, same namespace")
        << QStringLiteral("tracker") << QStringLiteral("https://nyaa.si/xmlns/nyaa") << 1520;
    QTest::newRow("usual prefix, other namespace")
        << QStringLiteral("nyaa") << QStringLiteral("https://elsewhere.test/xmlns") << -1;
}

void TestRssFeed::matchesExtensionsByNamespace()
{
    QFETCH(QString, prefix);
    QFETCH(QString, uri);
    QFETCH(int, seeders);
    const QList<RssItem> items = parseRssFeed(trackerFeed(prefix, uri));
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0).seeders, seeders);
    // The info hash is read or lost together with the seeders, while the plain RSS title is read
    // in every row.
    QCOMPARE(items.at(0).infoHash.isEmpty(), seeders < 0);
    QCOMPARE(items.at(0).title, QStringLiteral("[SubsPlease] Sousou no Frieren - 07 (1080p) [A1B2C3D4].mkv"));
}

void TestRssFeed::readsPlainRss()
{
    // No tracker extensions: the torrent is the enclosure, whose length is not the release's size; items outside the channel and
    // elements of other namespaces named like RSS's own are not read.
    const QByteArray feed = R"(<?xml version="1.0"?>
<rss version="2.0" xmlns:media="http://search.yahoo.com/mrss/">
  <item><title>outside the channel</title></item>
  <channel>
    <title>Releases</title>
    <image><title>a picture</title></image>
    <item>
      <media:title>not the title</media:title>
      <title>Dungeon Meshi S01E05 1080p</title>
      <link>https://releases.test/view/5</link>
      <enclosure url=" https://releases.test/5.torrent " length="1234567" type="application/x-bittorrent"/>
      <enclosure url="https://releases.test/other.torrent" length="1"/>
      <category>Anime</category>
    </item>
  </channel>
</rss>)";
    // Only the one item inside the channel is returned, and neither the image's title nor
    // media:title replaces the item's title.
    const QList<RssItem> items = parseRssFeed(feed);
    QCOMPARE(items.size(), 1);
    const RssItem &item = items.at(0);
    QCOMPARE(item.title, QStringLiteral("Dungeon Meshi S01E05 1080p"));
    // The enclosure URL is trimmed, only the first enclosure is taken, and it is preferred to the
    // item's link as the torrent address.
    QCOMPARE(item.enclosureUrl, QStringLiteral("https://releases.test/5.torrent"));
    QCOMPARE(item.torrentAddress(), item.enclosureUrl);
    QCOMPARE(item.sizeBytes, Q_INT64_C(-1)); // the enclosure's length is that of the .torrent file
    QVERIFY(item.size.isEmpty());
    QVERIFY(item.category.isEmpty()); // RSS's own category is no tracker category
    QCOMPARE(item.seeders, -1);
}

void TestRssFeed::keepsItemsWithoutTitleOrLink_data()
{
    QTest::addColumn<QString>("children");
    QTest::addColumn<QString>("address");

    // An item with no children is still returned, with no title and no address.
    QTest::newRow("nothing") << QString() << QString();
    // A 40-character hexadecimal info hash alone yields a magnet address built from it, with its
    // letter case kept.
    QTest::newRow("info hash only") << QStringLiteral("<nyaa:infoHash>0123456789ABCDEF0123456789ABCDEF01234567"
                                                      "</nyaa:infoHash>")
                                    << QStringLiteral("magnet:?xt=urn:btih:0123456789ABCDEF0123456789ABCDEF01234567");
    // A 32-character base32 hash is accepted the same way.
    QTest::newRow("base32 info hash")
        << QStringLiteral("<nyaa:infoHash>ABCDEFGHIJKLMNOPQRSTUVWXYZ234567</nyaa:infoHash>")
        << QStringLiteral("magnet:?xt=urn:btih:ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");
    // Text that is not hash-like, here decoding to one with an ampersand and an extra parameter,
    // gives no address at all.
    QTest::newRow("no hash") << QStringLiteral("<nyaa:infoHash>0123&amp;dn=x</nyaa:infoHash>") << QString();
}

void TestRssFeed::keepsItemsWithoutTitleOrLink()
{
    QFETCH(QString, children);
    QFETCH(QString, address);
    const QByteArray feed = (QStringLiteral("<rss xmlns:nyaa=\"https://nyaa.si/xmlns/nyaa\"><channel><item>")
                             + children + QStringLiteral("</item></channel></rss>"))
                                .toUtf8();
    const QList<RssItem> items = parseRssFeed(feed);
    QCOMPARE(items.size(), 1);
    QVERIFY(items.at(0).title.isEmpty());
    QCOMPARE(items.at(0).torrentAddress(), address);
}

void TestRssFeed::honoursDeclaredEncoding()
{
    // \xE9 is a single Latin-1 byte that is not valid UTF-8 on its own, so the title only matches
    // if the declaration is followed.
    QByteArray feed = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<rss><channel><item><title>Pok\xE9mon - 05"
                      "</title></item></channel></rss>";
    QCOMPARE(parseRssFeed(feed).at(0).title, QStringLiteral("Pok\u00E9mon - 05"));
    // Without a declaration the bytes are read as UTF-8, here with characters outside Latin-1.
    feed = QStringLiteral("<rss><channel><item><title>\u8461\u9001\u306E\u30D5\u30EA\u30FC\u30EC\u30F3</title>"
                          "</item></channel></rss>")
               .toUtf8();
    QCOMPARE(parseRssFeed(feed).at(0).title, QStringLiteral("\u8461\u9001\u306E\u30D5\u30EA\u30FC\u30EC\u30F3"));
}

void TestRssFeed::refusesBadDocuments_data()
{
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<QString>("where");

    // An empty where only requires the "(line " location that the test method checks for every
    // row.
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("cut short") << QByteArray("<rss>\n<channel>\n<item><title>x</title>") << QString();
    QTest::newRow("mismatched end") << QByteArray("<rss>\n<channel>\n  <item></channel>\n</rss>")
                                    << QStringLiteral("(line 3, column ");
    QTest::newRow("error after the items")
        << QByteArray("<rss><channel><item/></channel></rss>\n<junk>") << QStringLiteral("(line 2, column ");
    QTest::newRow("HTML page") << QByteArray("<!DOCTYPE html>\n<html><body><p>Not here<br></body></html>")
                               << QStringLiteral("(line 2, column ");
    // A well-formed document with another root is refused, naming both that root and <rss>.
    QTest::newRow("other root") << QByteArray("<?xml version=\"1.0\"?>\n<feed><entry/></feed>")
                                << QStringLiteral("<feed> is not <rss> (line 2, column ");
    // Each entity repeats the previous one ten times: a is 20 characters, so g expands to 20 ×
    // 10^6 and the title to 2 × 10^8 characters; the document must be refused rather than
    // expanded.
    QTest::newRow("entities expanding without end")
        << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE rss [\n<!ENTITY a \"aaaaaaaaaaaaaaaaaaaa\">\n"
                      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
                      "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">\n<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">\n"
                      "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">\n<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">\n"
                      "]>\n<rss><channel><item><title>&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;</title></item></channel></rss>")
        << QString();
}

void TestRssFeed::refusesBadDocuments()
{
    QFETCH(QByteArray, feed);
    QFETCH(QString, where);
    try {
        parseRssFeed(feed);
        QFAIL("a bad document was read");
    } catch (const Failure &failure) {
        QVERIFY2(failure.description().contains(QStringLiteral("(line ")), qPrintable(failure.description()));
        QVERIFY2(failure.description().contains(where), qPrintable(failure.description()));
        QCOMPARE(failure.number(), FailureNumber::InvalidArgument);
    }
}

void TestRssFeed::readsLargeFeeds()
{
    QByteArray feed = "<rss><channel>";
    // 50 000 items in one document must all come back, and the last link shows none was dropped or
    // reordered.
    for (int i = 0; i < 50000; ++i)
        feed += "<item><title>[Group] Series " + QByteArray::number(i) + " - 01</title><link>https://r.test/"
            + QByteArray::number(i) + ".torrent</link></item>\n";
    feed += "</channel></rss>";
    const QList<RssItem> items = parseRssFeed(feed);
    QCOMPARE(items.size(), 50000);
    QCOMPARE(items.last().link, QStringLiteral("https://r.test/49999.torrent"));
}

void TestRssFeed::refusesDeepNesting_data()
{
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<QString>("where");

    // Wraps the text x in levels of nested <b> elements inside one element named name, all on a
    // single line.
    const auto nested = [](const char *name, int levels) -> QByteArray {
        return QByteArray("<") + name + '>' + QByteArray("<b>").repeated(levels) + "x" + QByteArray("</b>").repeated(levels)
            + "</" + name + '>';
    };
    // Each would overflow the stack of a reader that recurses per level, or copy its text once per level.
    QTest::newRow("RSS title 60 000 deep")
        << "<rss><channel><item>" + nested("title", 60000) + "</item></channel></rss>" << QStringLiteral("(line 1, column ");
    // Depth is refused even inside an element that is not read, and outside the items.
    QTest::newRow("RSS element that is not read")
        << "<rss><channel><item>" + nested("comments", 60000) + "</item></channel></rss>" << QStringLiteral("(line 1, column ");
    QTest::newRow("RSS element outside the items")
        << "<rss><channel>" + nested("image", 60000) + "</channel></rss>" << QStringLiteral("(line 1, column ");
    // The release-list root is held to the same depth limit.
    QTest::newRow("release text 60 000 deep")
        << "<animesuki><release>" + nested("series", 60000) + "</release></animesuki>" << QStringLiteral("(line 1, column ");
    // Inside a group, 100 levels under the name are already too deep.
    QTest::newRow("release group name deep")
        << "<animesuki><release><group><a/>" + nested("name", 100) + "</group></release></animesuki>"
        << QStringLiteral("(line 1, column ");
}

void TestRssFeed::refusesDeepNesting()
{
    QFETCH(QByteArray, feed);
    QFETCH(QString, where);
    try {
        readReleaseFeed(feed);
        QFAIL("a hostile document was read");
    } catch (const Failure &failure) {
        QVERIFY2(failure.description().startsWith(QStringLiteral("The feed is not a well-formed document: it nests its "
                                                                 "elements too deeply")),
                 qPrintable(failure.description()));
        QVERIFY2(failure.description().contains(where), qPrintable(failure.description()));
        QCOMPARE(failure.number(), FailureNumber::InvalidArgument);
    }
}

void TestRssFeed::readsTheReleaseSize_data()
{
    QTest::addColumn<QString>("children");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("shown");

    // The enclosure's length of 24576 is that of the .torrent file, and the rows below show it is
    // not taken as the release size.
    const QString enclosure = QStringLiteral("<enclosure url=\"https://r.test/1.torrent\" length=\"24576\"/>");
    // 1.5 GiB is 1.5 × 1,073,741,824 = 1,610,612,736 bytes, and the tracker's own text is shown
    // unchanged.
    QTest::newRow("tracker's size element") << QStringLiteral("<nyaa:size>1.5 GiB</nyaa:size>") + enclosure
                                            << Q_INT64_C(1610612736) << QStringLiteral("1.5 GiB");
    // Of several name/value attribute elements only the one named size counts; a size in bytes is
    // shown in decimal megabytes, 734003200 / 1,000,000 = 734.00 MB.
    QTest::newRow("Torznab attribute")
        << enclosure + QStringLiteral("<torznab:attr name=\"seeders\" value=\"3\"/>"
                                      "<torznab:attr name=\"size\" value=\"734003200\"/>")
        << Q_INT64_C(734003200) << QStringLiteral("734.00 MB");
    QTest::newRow("Newznab attribute") << QStringLiteral("<newznab:attr name=\"size\" value=\"1000000\"/>")
                                       << Q_INT64_C(1000000) << QStringLiteral("1.00 MB");
    // An unprefixed size element holds bytes: 2500000 is shown as 2.50 MB.
    QTest::newRow("plain size element in bytes") << QStringLiteral("<size>2500000</size>") + enclosure
                                                 << Q_INT64_C(2500000) << QStringLiteral("2.50 MB");
    // The size is found inside the description text: 350.5 × 1,048,576 = 367,525,888 bytes, shown
    // as 350.5 MiB with a plain blank where the CDATA holds &nbsp;.
    QTest::newRow("description")
        << enclosure + QStringLiteral("<description><![CDATA[<a href=\"https://r.test/v/1\">#1</a> | Series - 01 | "
                                      "Anime | 350.5&nbsp;MiB | 1080p]]></description>")
        << Q_INT64_C(367525888) << QStringLiteral("350.5 MiB");
    // A labelled size with a decimal comma: 1,2 GB is 1.2 × 10^9 bytes, shown as written.
    QTest::newRow("description with a label")
        << QStringLiteral("<description>Episode 12 of 24. Size: 1,2 GB. Seeds: 5</description>") << Q_INT64_C(1200000000)
        << QStringLiteral("1,2 GB");
    // Numbers without a size unit, such as 720p and 2024, are not taken as a size.
    QTest::newRow("description names no size")
        << enclosure + QStringLiteral("<description>720p release from 2024</description>") << Q_INT64_C(-1) << QString();
    QTest::newRow("enclosure only") << enclosure << Q_INT64_C(-1) << QString();
}

void TestRssFeed::readsTheReleaseSize()
{
    QFETCH(QString, children);
    QFETCH(qint64, bytes);
    QFETCH(QString, shown);
    const QByteArray feed = (QStringLiteral("<rss xmlns:nyaa=\"https://nyaa.si/xmlns/nyaa\" "
                                            "xmlns:torznab=\"http://torznab.com/schemas/2015/feed\" "
                                            "xmlns:newznab=\"http://www.newznab.com/DTD/2010/feeds/attributes/\">"
                                            "<channel><item><title>[Group] Series - 01</title>")
                             + children + QStringLiteral("</item></channel></rss>"))
                                .toUtf8();
    const QList<RssItem> items = parseRssFeed(feed);
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.at(0).sizeBytes, bytes);
    // readReleaseFeed reads the same RSS document and shows the size chosen from the same item.
    const QList<Release> releases = readReleaseFeed(feed);
    QCOMPARE(releases.size(), 1);
    QCOMPARE(releases.at(0).size, shown);
}

void TestRssFeed::sizeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("bytes");

    // Binary units multiply by powers of 1024 and decimal ones by powers of 1000, with fractional
    // bytes rounded.
    QTest::newRow("MiB") << QStringLiteral("686.4 MiB") << Q_INT64_C(719742566);
    QTest::newRow("GiB") << QStringLiteral("1.7 GiB") << Q_INT64_C(1825361101);
    QTest::newRow("KiB") << QStringLiteral("532 KiB") << Q_INT64_C(544768);
    QTest::newRow("decimal units") << QStringLiteral("1.5 GB") << Q_INT64_C(1500000000);
    // In 1,5 GB the comma is the decimal separator, while in 1,234.5 MB it groups thousands,
    // giving 1,234,500,000 bytes.
    QTest::newRow("decimal comma") << QStringLiteral("1,5 GB") << Q_INT64_C(1500000000);
    QTest::newRow("grouped thousands") << QStringLiteral("1,234.5 MB") << Q_INT64_C(1234500000);
    // A bare number is bytes, and blanks around it are ignored.
    QTest::newRow("bytes") << QStringLiteral(" 12345 ") << Q_INT64_C(12345);
    QTest::newRow("unit without blank") << QStringLiteral("700MiB") << Q_INT64_C(734003200);
    // Each unreadable text gives -1: empty, a word, a negative number, an unknown unit, or
    // 99999999999 TiB, which at about 1.1 × 10^23 bytes does not fit in qint64.
    QTest::newRow("empty") << QString() << Q_INT64_C(-1);
    QTest::newRow("word") << QStringLiteral("big") << Q_INT64_C(-1);
    QTest::newRow("negative") << QStringLiteral("-3 MiB") << Q_INT64_C(-1);
    QTest::newRow("unknown unit") << QStringLiteral("3 parsecs") << Q_INT64_C(-1);
    QTest::newRow("absurd") << QStringLiteral("99999999999 TiB") << Q_INT64_C(-1);
}

void TestRssFeed::sizeTexts()
{
    QFETCH(QString, text);
    QFETCH(qint64, bytes);
    QCOMPARE(sizeTextBytes(text), bytes);
}

QTEST_APPLESS_MAIN(TestRssFeed)
#include "tst_rssfeed.moc"
