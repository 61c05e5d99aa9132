/*
 * Table-driven QtTest checks of the classifiers that sort release-name words. tagsOfWords expects
 * tagOf to map each word to a Tag category and isWeakTag to flag the tags that are also ordinary
 * words. extraMarkers expects extraMarkerLength to give the number of leading marker letters that
 * name an extra such as an opening, ending or OVA, or 0 when the word is not one. chineseNotes
 * expects holdsCjkTag and isSeasonAnnouncement to recognise notes written in CJK text.
 */
#include "releasewords.h"

#include <QTest>

using namespace ReleaseParse;

// Registering Tag as a metatype lets it serve as a QTest column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(ReleaseParse::Tag)

class TestReleaseWords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tagsOfWords_data();
    void tagsOfWords();
    void extraMarkers_data();
    void extraMarkers();
    void chineseNotes_data();
    void chineseNotes();
};

void TestReleaseWords::tagsOfWords_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<Tag>("tag");
    QTest::addColumn<bool>("weak"); // a word of a title as well, which ends a series only in brackets

    QTest::newRow("codec, any case") << QStringLiteral("HEVC") << Tag::Video << false;
    QTest::newRow("codec with a dot") << QStringLiteral("H.264") << Tag::Video << false;
    QTest::newRow("bit depth") << QStringLiteral("Hi10P") << Tag::Depth << false;
    QTest::newRow("audio with channels") << QStringLiteral("DDP5.1") << Tag::Audio << false;
    QTest::newRow("audio with tracks") << QStringLiteral("FLACx2") << Tag::Audio << false;
    // A channel suffix counts only after a known audio codec: "DDP5.1" is Audio but "Abc5.1" is
    // None.
    QTest::newRow("channels of no codec") << QStringLiteral("Abc5.1") << Tag::None << false;
    QTest::newRow("source") << QStringLiteral("WEB-DL") << Tag::Source << false;
    QTest::newRow("source that is a word") << QStringLiteral("TV") << Tag::Source << true;
    QTest::newRow("resolution") << QStringLiteral("1080p") << Tag::Resolution << false;
    // Both "1920x1080" and "640x480" are resolutions, but "10x14" is None, which leaves that shape
    // to the season reader.
    QTest::newRow("frame size") << QStringLiteral("1920x1080") << Tag::Resolution << false;
    QTest::newRow("small frame size") << QStringLiteral("640x480") << Tag::Resolution << false;
    QTest::newRow("season by x is no frame size") << QStringLiteral("10x14") << Tag::None << false;
    QTest::newRow("container left inside a name") << QStringLiteral(".mkv") << Tag::Container << false;
    QTest::newRow("language") << QStringLiteral("VOSTFR") << Tag::Language << false;
    QTest::newRow("Chinese encoding") << QStringLiteral("BIG5") << Tag::Language << false;
    QTest::newRow("batch") << QStringLiteral("Complete") << Tag::Batch << false;
    QTest::newRow("word of a title") << QStringLiteral("Frieren") << Tag::None << false;
    // Putting a non-ASCII letter in place of an ASCII one turns a codec name into an untagged
    // word.
    QTest::newRow("non-ASCII word") << QStringLiteral("H\u00E9vc") << Tag::None << false;
    // A 40-letter word is longer than any tag, so it must come back as None without a match.
    QTest::newRow("longer than any tag") << QString(40, u'a') << Tag::None << false;
}

void TestReleaseWords::tagsOfWords()
{
    QFETCH(QString, word);
    QFETCH(Tag, tag);
    QFETCH(bool, weak);
    QCOMPARE(tagOf(word), tag);
    // Each row checks both functions, so every untagged word in the table must also be non-weak.
    QCOMPARE(isWeakTag(word), weak);
}

void TestReleaseWords::extraMarkers_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("letters");

    QTest::newRow("ending") << QStringLiteral("ED") << 2;
    // The count covers only the marker letters and not the number after them, so "NCOP01" gives 4.
    QTest::newRow("ending with its number") << QStringLiteral("ED2") << 2;
    QTest::newRow("creditless opening") << QStringLiteral("NCOP01") << 4;
    QTest::newRow("OVA") << QStringLiteral("ova") << 3;
    QTest::newRow("preview") << QStringLiteral("Preview") << 7;
    // Letters after the marker disqualify the word, and so do a four-digit number ("OP2019") and a
    // number placed before the marker.
    QTest::newRow("word that begins like one") << QStringLiteral("Edge") << 0;
    QTest::newRow("too long a number") << QStringLiteral("OP2019") << 0;
    QTest::newRow("number before the letters") << QStringLiteral("2OP") << 0;
    // A decimal number and a part letter after the marker are accepted, as they are for episodes.
    QTest::newRow("half an OVA") << QStringLiteral("OVA3.5") << 3;
    QTest::newRow("part of an opening") << QStringLiteral("OP4a") << 2;
    QTest::newRow("extra with its number") << QStringLiteral("EX01") << 2;
    // EX and Movie count only when a number follows them, while ED, OVA, Preview and Pilot can
    // stand alone.
    QTest::newRow("extra word needs its number") << QStringLiteral("EX") << 0;
    QTest::newRow("movie needs its number") << QStringLiteral("Movie") << 0;
    QTest::newRow("movie with its number") << QStringLiteral("Movie9") << 5;
    QTest::newRow("pilot") << QStringLiteral("Pilot") << 5;
}

void TestReleaseWords::extraMarkers()
{
    QFETCH(QString, word);
    QFETCH(int, letters);
    // The cast makes QCOMPARE compare two ints.
    QCOMPARE(int(extraMarkerLength(word)), letters);
}

void TestReleaseWords::chineseNotes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("note");
    QTest::addColumn<bool>("announcement");

    QTest::newRow("subtitles in two scripts") << QStringLiteral("\u7B80\u7E41\u5185\u5C01") << true << false;
    // A season announcement counts as a note as well, while a group name, a title and plain Latin
    // letters are neither.
    QTest::newRow("season announcement") << QStringLiteral("10\u6708\u65B0\u756A") << true << true;
    QTest::newRow("a subtitle group's name") << QStringLiteral("\u98CE\u4E4B\u5B57\u5E55\u7EC4") << false << false;
    QTest::newRow("a title") << QStringLiteral("\u846C\u9001\u7684\u8299\u8389\u83B2") << false << false;
    QTest::newRow("Latin letters") << QStringLiteral("CHS") << false << false;
}

void TestReleaseWords::chineseNotes()
{
    QFETCH(QString, text);
    QTEST(holdsCjkTag(text), "note");
    QTEST(isSeasonAnnouncement(text), "announcement");
}

QTEST_APPLESS_MAIN(TestReleaseWords)
#include "tst_releasewords.moc"
