/*
 * Checks parseReleaseName, normalisedSeriesTitle and releaseMatchKey against release file names
 * and catalogue titles. described turns a parse into one string of labelled parts in a fixed
 * order, leaving out empty or zero parts, so each row states both what a name yields and, by
 * absence, what it does not. Other tables compare only series, episode text and group, check that
 * very long or unbalanced input still gives the expected fields, and check whether two titles
 * normalise to the same key. Matching compares the match key of a parsed name with the normalised
 * catalogue title.
 */
#include "releasename.h"

#include <QTest>

namespace {

QString numberText(const ReleaseNumber &number)
{
    // The original text comes first, then the parsed value in parentheses. For example, "07.5"
    // gives "07.5 (7.5)", so first can hold a fraction.
    QString text = number.text + QStringLiteral(" (") + QString::number(number.first);
    // For a range, the last value is appended: text "01-24" with first 1 and last 24 gives "01-24
    // (1-24)".
    if (number.isRange())
        text += u'-' + QString::number(number.last);
    return text + u')';
}

// Every part the parse found, so a row states what a name gives and, by leaving it out, what it does not.
QString described(const ReleaseName &r)
{
    QStringList parts;
    // Empty values are skipped. Numeric parts are turned into empty strings when zero, so a
    // version, bit depth or season of 0 reads as absent.
    const auto add = [&parts](const char *label, const QString &value) {
        if (!value.isEmpty())
            parts.append(QLatin1String(label) + u'=' + value);
    };
    // The order here is fixed whatever the order of parts in the name, and every expected string
    // in the tables follows it.
    add("series", r.series);
    // Episode and volume are tested by their text, not their number, so an episode "00" with
    // number 0 still shows.
    add("episode", r.episode.isEmpty() ? QString() : numberText(r.episode));
    add("version", r.version ? QString::number(r.version) : QString());
    add("group", r.group);
    add("resolution", r.resolution);
    add("video", r.videoCodec);
    add("depth", r.bitDepth ? QString::number(r.bitDepth) : QString());
    add("audio", r.audioCodec);
    add("source", r.source);
    add("checksum", r.checksum);
    add("extension", r.extension);
    add("season", r.season ? QString::number(r.season) : QString());
    // batch is a flag, shown only as "yes".
    add("batch", r.batch ? QStringLiteral("yes") : QString());
    add("volume", r.volume.isEmpty() ? QString() : numberText(r.volume));
    // An empty result means every field was empty or zero.
    return parts.join(u" | ");
}

}

class TestReleaseName : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parsesParts_data();
    void parsesParts();
    void readsNamesAsAReaderDoes_data();
    void readsNamesAsAReaderDoes();
    void survivesHostileNames_data();
    void survivesHostileNames();
    void normalisedTitles_data();
    void normalisedTitles();
    void matchesCatalogueTitles_data();
    void matchesCatalogueTitles();
};

void TestReleaseName::parsesParts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parts");

    // The eight-character final bracket is reported as the checksum, and the part after the last
    // dot as the extension.
    QTest::newRow("fansub layout") << QStringLiteral("[SubsPlease] Sousou no Frieren - 07 (1080p) [A1B2C3D4].mkv")
                                   << QStringLiteral("series=Sousou no Frieren | episode=07 (7) | group=SubsPlease | "
                                                     "resolution=1080p | checksum=A1B2C3D4 | extension=mkv");
    // The leading number and the inner " - " stay in the series; only the final dash-number is the
    // episode.
    QTest::newRow("number opening the title")
        << QStringLiteral("[Nanashi] 86 - Eighty Six - 05 [720p].mkv")
        << QStringLiteral("series=86 - Eighty Six | episode=05 (5) | group=Nanashi | resolution=720p | extension=mkv");
    // The "0" ending the title, "H.265", "10bit" and "AAC2.0" all hold digits, but only "03" after
    // the dash becomes the episode. "10bit" yields depth 10 alone.
    QTest::newRow("number closing the title, codecs like numbers")
        << QStringLiteral("[Kaizoku] Steins;Gate 0 - 03 [BD 1080p H.265 10bit AAC2.0][0A1B2C3D]")
        << QStringLiteral("series=Steins;Gate 0 | episode=03 (3) | group=Kaizoku | resolution=1080p | video=H.265 | "
                          "depth=10 | audio=AAC2.0 | source=BD | checksum=0A1B2C3D");
    // With no episode present, the title's trailing "0" stays in the series.
    QTest::newRow("title number without an episode")
        << QStringLiteral("[Kaizoku] Steins;Gate 0 [BD 1080p x264]")
        << QStringLiteral("series=Steins;Gate 0 | group=Kaizoku | resolution=1080p | video=x264 | source=BD");
    // A bare number after the title's own number becomes the episode.
    QTest::newRow("title number and a bare episode")
        << QStringLiteral("[Kaizoku] Steins;Gate 0 03 [720p]")
        << QStringLiteral("series=Steins;Gate 0 | episode=03 (3) | group=Kaizoku | resolution=720p");
    // S01E07 yields season 1 and episode 07. Dots become blanks in the series, yet "H.264" keeps
    // its dot, and the text after the last dash is the group.
    QTest::newRow("dots for blanks, scene group")
        << QStringLiteral("Sousou.no.Frieren.S01E07.1080p.WEB.H.264-GROUP.mkv")
        << QStringLiteral("series=Sousou no Frieren | episode=07 (7) | group=GROUP | resolution=1080p | "
                          "video=H.264 | source=WEB | extension=mkv | season=1");
    // "CR" lands in no field, and "DDP5.1" is kept whole as the audio.
    QTest::newRow("dots for blanks, channels and a provider")
        << QStringLiteral("Kusuriya.no.Hitorigoto.S02E05.1080p.CR.WEB-DL.DDP5.1.x265-VARYG")
        << QStringLiteral("series=Kusuriya no Hitorigoto | episode=05 (5) | group=VARYG | resolution=1080p | "
                          "video=x265 | audio=DDP5.1 | source=WEB-DL | season=2");
    // Underscores read as blanks, and a width-by-height pair is a resolution.
    QTest::newRow("underscores for blanks")
        << QStringLiteral("[Hatsuyuki]_Kino_no_Tabi_-_05_[1280x720][ABCDEF12].avi")
        << QStringLiteral("series=Kino no Tabi | episode=05 (5) | group=Hatsuyuki | resolution=1280x720 | "
                          "checksum=ABCDEF12 | extension=avi");
    QTest::newRow("decimal episode") << QStringLiteral("[Group] Yuru Camp - 07.5 [720p]")
                                     << QStringLiteral("series=Yuru Camp | episode=07.5 (7.5) | group=Group | "
                                                       "resolution=720p");
    // A "v" glued to the episode is split off as the version.
    QTest::newRow("versioned episode") << QStringLiteral("[Group] Yuru Camp - 07v2 [720p]")
                                       << QStringLiteral("series=Yuru Camp | episode=07 (7) | version=2 | "
                                                         "group=Group | resolution=720p");
    QTest::newRow("version in its own bracket")
        << QStringLiteral("[Group] Yuru Camp - 08 [1080p] [v3]")
        << QStringLiteral("series=Yuru Camp | episode=08 (8) | version=3 | group=Group | resolution=1080p");
    // The range gives first 1 and last 24, and the [Batch] bracket sets the flag.
    QTest::newRow("range and batch") << QStringLiteral("[Judas] Vinland Saga - 01-24 [1080p][Batch]")
                                     << QStringLiteral("series=Vinland Saga | episode=01-24 (1-24) | group=Judas | "
                                                       "resolution=1080p | batch=yes");
    QTest::newRow("range in brackets") << QStringLiteral("[Group] Mushishi (01-26) [BD 720p]")
                                       << QStringLiteral("series=Mushishi | episode=01-26 (1-26) | group=Group | "
                                                         "resolution=720p | source=BD");
    // A tilde range with blanks comes out as the text "01-26", so the episode text is rebuilt
    // rather than copied.
    QTest::newRow("range with a tilde") << QStringLiteral("[Group] Mushishi - 01 ~ 26 [BD]")
                                        << QStringLiteral("series=Mushishi | episode=01-26 (1-26) | group=Group | "
                                                          "source=BD");
    // "Complete" sets batch and is dropped from the series.
    QTest::newRow("complete series") << QStringLiteral("[Group] Mushishi Complete [1080p]")
                                     << QStringLiteral("series=Mushishi | group=Group | resolution=1080p | "
                                                       "batch=yes");
    // "E01-E26" is a range, with the "E" before the second number.
    QTest::newRow("season range, dots")
        << QStringLiteral("Mushishi.S01E01-E26.1080p.BluRay.FLAC2.0.x264-GRP")
        << QStringLiteral("series=Mushishi | episode=01-26 (1-26) | group=GRP | resolution=1080p | video=x264 | "
                          "audio=FLAC2.0 | source=BluRay | season=1");
    // A short season marker stays in the series and also sets the season.
    QTest::newRow("short season in the title")
        << QStringLiteral("[Group] Kaguya-sama wa Kokurasetai S3 - 05 [1080p]")
        << QStringLiteral("series=Kaguya-sama wa Kokurasetai S3 | episode=05 (5) | group=Group | resolution=1080p | "
                          "season=3");
    // An ordinal season likewise stays in the series and sets season 2.
    QTest::newRow("ordinal season in the title")
        << QStringLiteral("[Erai-raws] Oshi no Ko 2nd Season - 05 [1080p][Multiple Subtitle][ABCD1234].mkv")
        << QStringLiteral("series=Oshi no Ko 2nd Season | episode=05 (5) | group=Erai-raws | resolution=1080p | "
                          "checksum=ABCD1234 | extension=mkv | season=2");
    // The episode title after the second dash is dropped.
    QTest::newRow("season and episode after a dash")
        << QStringLiteral("[Judas] Dungeon Meshi - S01E05 - The Kelpie [1080p]")
        << QStringLiteral("series=Dungeon Meshi | episode=05 (5) | group=Judas | resolution=1080p | season=1");
    // The hyphenated "10-bit" still yields depth 10.
    QTest::newRow("season episode and version")
        << QStringLiteral("Dungeon Meshi S01E05v2 1080p x265 10-bit")
        << QStringLiteral("series=Dungeon Meshi | episode=05 (5) | version=2 | resolution=1080p | video=x265 | "
                          "depth=10 | season=1");
    QTest::newRow("details joined by dashes, tracks")
        << QStringLiteral("[Group] Mononoke - 05 (1920x1080 HEVC-10bit FLACx2)")
        << QStringLiteral("series=Mononoke | episode=05 (5) | group=Group | resolution=1920x1080 | video=HEVC | "
                          "depth=10 | audio=FLACx2");
    // Audio can span a blank when the channels stand as their own word.
    QTest::newRow("channels as their own word") << QStringLiteral("[Group] Mononoke - 05 (1080p) [AAC 2.0]")
                                                << QStringLiteral("series=Mononoke | episode=05 (5) | group=Group | "
                                                                  "resolution=1080p | audio=AAC 2.0");
    // A leading bracket of details gives no group; "Hi10" yields depth 10.
    QTest::newRow("details before the title")
        << QStringLiteral("(Hi10) Mononoke - 05 (BD 720p)")
        << QStringLiteral("series=Mononoke | episode=05 (5) | resolution=720p | depth=10 | source=BD");
    // A detail bracket inside the title is removed from the series and read as the source.
    QTest::newRow("episode after a bracket of details")
        << QStringLiteral("[Group] Lupin III (TV) - 05 [1080p]")
        << QStringLiteral("series=Lupin III | episode=05 (5) | group=Group | resolution=1080p | source=TV");
    // The year tells two series of one name apart, so it is shown; matching leaves it out.
    QTest::newRow("year in brackets") << QStringLiteral("[Group] Hunter x Hunter (2011) - 148 [1080p]")
                                      << QStringLiteral("series=Hunter x Hunter (2011) | episode=148 (148) | "
                                                        "group=Group | resolution=1080p");
    // A trailing year stays in the series and is not taken as the episode.
    QTest::newRow("year closing the title is no episode")
        << QStringLiteral("Perfect.Blue.1997.1080p.BluRay.x264-GRP")
        << QStringLiteral("series=Perfect Blue 1997 | group=GRP | resolution=1080p | video=x264 | source=BluRay");
    // After a dash, four digits are an episode, unlike the year in the row above.
    QTest::newRow("four-digit episode") << QStringLiteral("[Group] One Piece - 1085 [1080p]")
                                        << QStringLiteral("series=One Piece | episode=1085 (1085) | group=Group | "
                                                          "resolution=1080p");
    QTest::newRow("episode zero") << QStringLiteral("[Group] Mononoke - 00 [1080p]")
                                  << QStringLiteral("series=Mononoke | episode=00 (0) | group=Group | "
                                                    "resolution=1080p");
    // The group bracket needs no blank after it, and the episode can be glued by a dash. Words
    // after ".mkv" are still read; "ENG" lands nowhere.
    QTest::newRow("episode attached by a dash, extension inside the name")
        << QStringLiteral("[wisperer]Princess Sarah-08 [9E130B17].mkv ENG 1080p BD")
        << QStringLiteral("series=Princess Sarah | episode=08 (8) | group=wisperer | resolution=1080p | source=BD | "
                          "checksum=9E130B17 | extension=mkv");
    QTest::newRow("marked episodes") << QStringLiteral("Mononoke EP05 [1080p]")
                                     << QStringLiteral("series=Mononoke | episode=05 (5) | resolution=1080p");
    // The episode text is just "5", without the spelled-out word.
    QTest::newRow("episode spelled out") << QStringLiteral("[Group] Mononoke Episode 5 [1080p]")
                                         << QStringLiteral("series=Mononoke | episode=5 (5) | group=Group | "
                                                           "resolution=1080p");
    // The non-Latin title passes through unchanged, and the episode text holds only the digits.
    QTest::newRow("Japanese episode") << QStringLiteral("[Group] \u3082\u306e\u306e\u3051 \u7B2C05\u8A71 [1080p]")
                                      << QStringLiteral("series=\u3082\u306e\u306e\u3051 | episode=05 (5) | "
                                                        "group=Group | resolution=1080p");
    // With every part bracketed, the second bracket is the series and the third the episode. "MP4"
    // becomes the lower-case extension.
    QTest::newRow("every part in brackets")
        << QStringLiteral("[Lilith-Raws][Mononoke][05][WEB-DL][1080p][AVC AAC][MP4]")
        << QStringLiteral("series=Mononoke | episode=05 (5) | group=Lilith-Raws | resolution=1080p | video=AVC | "
                          "audio=AAC | source=WEB-DL | extension=mp4");
    // A volume range fills volume and leaves the episode empty.
    QTest::newRow("volume") << QStringLiteral("[Group] Mushishi Vol.01-03 [BD 1080p]")
                            << QStringLiteral("series=Mushishi | group=Group | resolution=1080p | source=BD | "
                                              "volume=01-03 (1-3)");
    // A word that could be a detail stays in the series when it opens the title.
    QTest::newRow("detail word opening the title")
        << QStringLiteral("[Group] DD Hokuto no Ken - 05")
        << QStringLiteral("series=DD Hokuto no Ken | episode=05 (5) | group=Group");
    // A tab, a control character, a no-break space, a zero-width space and a newline each become a
    // single plain blank or vanish.
    QTest::newRow("control characters and odd blanks")
        << QStringLiteral("[Group]\tYuru\u0001Camp\u00A0-\u200B05\n[720p]")
        << QStringLiteral("series=Yuru Camp | episode=05 (5) | group=Group | resolution=720p");
    QTest::newRow("mixed scripts") << QStringLiteral("[Group] Pok\u00E9mon \u30DD\u30B1\u30E2\u30F3 - 05 [1080p]")
                                   << QStringLiteral("series=Pok\u00E9mon \u30DD\u30B1\u30E2\u30F3 | episode=05 (5) | "
                                                     "group=Group | resolution=1080p");
    // An unclosed "[" gives no group, and its text joins the series.
    QTest::newRow("unclosed bracket") << QStringLiteral("[Group Yuru Camp - 05 (720p)")
                                      << QStringLiteral("series=Group Yuru Camp | episode=05 (5) | resolution=720p");
    QTest::newRow("only a group") << QStringLiteral("[Group]") << QStringLiteral("group=Group");
    QTest::newRow("only details") << QStringLiteral("[1080p][ABCDEF12].mkv")
                                  << QStringLiteral("resolution=1080p | checksum=ABCDEF12 | extension=mkv");
    QTest::newRow("nothing") << QString() << QString();
    // Punctuation alone yields nothing at all.
    QTest::newRow("punctuation only") << QStringLiteral(" - ... ~ [] () ") << QString();
}

void TestReleaseName::parsesParts()
{
    QFETCH(QString, name);
    QFETCH(QString, parts);
    // Comparing whole described strings also fails on any extra part found.
    QCOMPARE(described(parseReleaseName(name)), parts);
}

void TestReleaseName::readsNamesAsAReaderDoes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("series");
    // The episode column is episode.text, so entries like "NCOP" or "ED 1" compare as text.
    QTest::addColumn<QString>("episode"); // as the list shows it
    QTest::addColumn<QString>("group");

    // The row helper takes char16_t literals, so non-Latin rows can be written directly as u""
    // strings.
    const auto row = [](const char *tag, const char16_t *name, const char16_t *series, const char16_t *episode,
                        const char16_t *group) {
        QTest::newRow(tag) << QString::fromUtf16(name) << QString::fromUtf16(series) << QString::fromUtf16(episode)
                           << QString::fromUtf16(group);
    };
    // Episode numbers in their other forms
    row("n of m in brackets", u"Kaze_no_Uta_[05_of_26]_[HDTV].mkv", u"Kaze no Uta", u"05", u"");
    row("n of m after a word of the title", u"Kaze no Uta TV [12 of 24]", u"Kaze no Uta TV", u"12", u"");
    row("n of m as words", u"[Grp] Kaze no Uta 05 of 26 [DVD]", u"Kaze no Uta", u"05", u"Grp");
    row("episode word in a bracket", u"[Grp] Kaze no Uta [Ep.24] [720p]", u"Kaze no Uta", u"24", u"Grp");
    row("episode word and a blank in a bracket", u"[Grp] Kaze no Uta [EP 7]", u"Kaze no Uta", u"7", u"Grp");
    row("episode marker with a version", u"[Grp] Kaze no Uta Ep05v2 [720p]", u"Kaze no Uta", u"05", u"Grp");
    row("episode word apart", u"[Grp] Kaze no Uta EP 7 [720p]", u"Kaze no Uta", u"7", u"Grp");
    row("hash sign", u"[Grp] Kaze no Uta #07 [720p]", u"Kaze no Uta", u"07", u"Grp");
    // A detail joined by a dot does not become part of the episode.
    row("detail joined by a dot", u"[Grp] Kaze no Uta - 01.DVD[H264]", u"Kaze no Uta", u"01", u"Grp");
    // A counter character glued after the digits is dropped from the episode text.
    row("episode counter", u"[Grp] Kaze no Uta 07\u8A71 [1080p]", u"Kaze no Uta", u"07", u"Grp");
    // Brackets and numbers that belong to the title
    row("round bracket inside the title", u"[Grp] The Day (Not) Over - 05 [720p]", u"The Day (Not) Over", u"05",
        u"Grp");
    row("year in parentheses", u"[Grp] Kaze no Uta (2019) - 08 [720p]", u"Kaze no Uta (2019)", u"08", u"Grp");
    // A single digit closing the title before a checksum is read as the episode.
    row("one digit in one episode's file", u"Kaze no Uta 3 [1A2B3C4D].mkv", u"Kaze no Uta", u"3", u"");
    row("double zero before the episode", u"[Grp] Armored Suit 00 - 05 [720p]", u"Armored Suit 00", u"05", u"Grp");
    row("hundred before the episode", u"[Grp] Hundred 100 - 05 [720p]", u"Hundred 100", u"05", u"Grp");
    row("apostrophe", u"[Grp] Lyrica B's - 05 [720p]", u"Lyrica B's", u"05", u"Grp");
    // A number after "Part" stays in the title, and no episode is found.
    row("part number is no episode", u"[Grp] Kaze no Uta Part 2 [1A2B3C4D].mkv", u"Kaze no Uta Part 2", u"", u"Grp");
    // Dots between letters stay in the title because this name uses real blanks.
    row("weak tag in the title", u"[Grp] A.B.C the TV 03 [720p]", u"A.B.C the TV", u"03", u"Grp");
    row("dots of the title", u"[Grp] Re.Zero - 05 [720p]", u"Re.Zero", u"05", u"Grp");
    row("slash of the title", u"[Grp] Fate/Zero - 05 [720p]", u"Fate/Zero", u"05", u"Grp");
    row("exclamation mark", u"[Grp] Yatta! - 05 [720p]", u"Yatta!", u"05", u"Grp");
    row("hyphen of the title", u"[Grp] Kaguya-sama - 05 [720p]", u"Kaguya-sama", u"05", u"Grp");
    row("roman numeral", u"[Grp] Kaze no Uta II - 05 [720p]", u"Kaze no Uta II", u"05", u"Grp");
    row("R2", u"[Grp] Code Geass R2 - 05 [720p]", u"Code Geass R2", u"05", u"Grp");
    row("season word", u"[Grp] Kaze no Uta Season 2 - 05 [720p]", u"Kaze no Uta Season 2", u"05", u"Grp");
    // Openings, endings and extras
    row("ending with a number", u"[Grp] Kaze no Uta ED1 (640x480 DVD AAC)", u"Kaze no Uta", u"ED 1", u"Grp");
    row("creditless opening", u"[Grp] Kaze no Uta NCOP [1080p]", u"Kaze no Uta", u"NCOP", u"Grp");
    row("extra in a bracket", u"[Grp] Kaze no Uta [NCED] [1080p]", u"Kaze no Uta", u"NCED", u"Grp");
    row("OVA with a number", u"[Grp] Kaze no Uta OVA 2 [1080p]", u"Kaze no Uta", u"OVA 2", u"Grp");
    // An OVA marker followed by a dash-number gives "OVA 02".
    row("OVA after a dash with an episode", u"[Grp] Kaze no Uta OVA - 02 [1080p]", u"Kaze no Uta", u"OVA 02",
        u"Grp");
    row("preview", u"[Grp] Kaze no Uta - Preview [1080p]", u"Kaze no Uta", u"Preview", u"Grp");
    // Groups that are not in the first bracket
    row("trailing bracket", u"Kaze no Uta - 05 [1080p][Grp]", u"Kaze no Uta", u"05", u"Grp");
    row("group among several brackets", u"Kaze no Uta - 05 [1080p] [Grp] [ABCD1234].mkv", u"Kaze no Uta", u"05",
        u"Grp");
    // The text after the final " - " and before the extension is the group.
    row("group after a dash", u"Kaze_no_Uta_-_05_[720p]_-_GRP.mkv", u"Kaze no Uta", u"05", u"GRP");
    // The group keeps its inner dot; only ".mkv" is split off.
    row("dashed group with dots", u"Kaze no Uta - 05 [720p] -Grp.Name.mkv", u"Kaze no Uta", u"05", u"Grp.Name");
    row("scene group with dots", u"Kaze.no.Uta.S01E05.1080p.WEB.x264-Grp.Name.mkv", u"Kaze no Uta", u"05",
        u"Grp.Name");
    // A bracket of detail words is not taken as a group, so the group is empty.
    row("details bracket is no group", u"Kaze no Uta - 05 [1080p][Multiple Subtitle]", u"Kaze no Uta", u"05", u"");
    // Chinese and Japanese names
    row("every part in brackets", u"[Grp][Kaze no Uta][07][1080P][GB]", u"Kaze no Uta", u"07", u"Grp");
    // Of a bracket holding two titles split by a slash, the Latin one is the series.
    row("season note between stars",
        u"\u3010Grp\u3011\u260510\u6708\u65B0\u756A\u2605[\u98CE\u4E4B\u6B4C / Kaze no Uta][06][1080p]",
        u"Kaze no Uta", u"06", u"Grp");
    row("season note in a bracket",
        u"[Grp][2\u6708\u65B0\u756A][Kaze no Uta][07][1080P][\u7B80\u7E41\u5185\u5C01]", u"Kaze no Uta", u"07",
        u"Grp");
    // A slash or a bar between a non-Latin and a Latin title leaves the Latin one as the series.
    row("two scripts and a slash", u"[Grp] \u98CE\u4E4B\u6B4C / Kaze no Uta - 06 [1080p]", u"Kaze no Uta", u"06",
        u"Grp");
    row("two scripts and a bar", u"[Grp] \u98CE\u4E4B\u6B4C | Kaze no Uta [06][1080p]", u"Kaze no Uta", u"06",
        u"Grp");
    // A group name made only of non-Latin characters is kept as is.
    row("subtitle group's name", u"[\u98CE\u5B57\u5E55\u7EC4][Kaze no Uta][06][\u7B80\u4F53]", u"Kaze no Uta",
        u"06", u"\u98CE\u5B57\u5E55\u7EC4");
    row("Latin title in a bracket of its own", u"[Grp][\u98CE\u4E4B\u6B4C][Kaze no Uta][06][1080p]",
        u"Kaze no Uta", u"06", u"Grp");
    // Full-width brackets act like ASCII ones.
    row("full-width brackets", u"\u3010Grp\u3011Kaze no Uta\uFF0806\uFF09", u"Kaze no Uta", u"06", u"Grp");
    // Numbers that are not part of the series
    row("episode before the title", u"[Grp] 01 - Kaze no Uta [720p]", u"Kaze no Uta", u"01", u"Grp");
    row("episode title after the number", u"[Grp] Kaze no Uta 34 - At the End [720p]", u"Kaze no Uta", u"34",
        u"Grp");
    // In "10x14 214", 14 is the episode and the trailing absolute number is ignored.
    row("season by x and an absolute number", u"[Grp] Kaze no Uta 10x14 214 [720p]", u"Kaze no Uta", u"14", u"Grp");
    row("season episode and an absolute number", u"[Grp] Kaze no Uta S10E14 214 [720p]", u"Kaze no Uta", u"14",
        u"Grp");
    // A dotted date gives no episode.
    row("date", u"[Grp] Kaze no Uta 2019.02.15 [720p]", u"Kaze no Uta", u"", u"Grp");
    row("version glued to the number", u"[Grp] Kaze no Uta 312v1 [720p]", u"Kaze no Uta", u"312", u"Grp");
    // A tilde range without blanks also becomes "01-12".
    row("range with a tilde, no blanks", u"[Grp] Kaze no Uta 01~12 [1080p]", u"Kaze no Uta", u"01-12", u"Grp");
    // A volume range gives no episode.
    row("volume range is no episode", u"[Grp] Kaze no Uta Vol.1-3 [1080p]", u"Kaze no Uta", u"", u"Grp");
    // "Batch" in parentheses is dropped from the series.
    row("batch in parentheses", u"[Grp] Kaze no Uta (Batch) [1080p]", u"Kaze no Uta", u"", u"Grp");
}

void TestReleaseName::readsNamesAsAReaderDoes()
{
    QFETCH(QString, name);
    const ReleaseName release = parseReleaseName(name);
    QTEST(release.series, "series");
    QTEST(release.episode.text, "episode");
    QTEST(release.group, "group");
}

void TestReleaseName::survivesHostileNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("series");
    QTest::addColumn<QString>("episode");

    // 400 copies of "Word " make 2000 characters, and the expected series is that text without its
    // trailing blank.
    QString words;
    for (int i = 0; i < 400; ++i)
        words += QStringLiteral("Word ");
    QTest::newRow("2 000 characters") << QStringLiteral("[Group] ") + words + QStringLiteral("- 05 [1080p].mkv")
                                      << words.trimmed() << QStringLiteral("05");
    // 100000 characters of one kind each; every row must still yield exactly the expected fields.
    QTest::newRow("brackets never closed") << QString(100000, u'[') << QString() << QString();
    QTest::newRow("brackets never opened") << QString(100000, u')') << QString() << QString();
    QTest::newRow("one long word") << QString(100000, u'a') << QString(100000, u'a') << QString();
    QTest::newRow("dots only") << QString(100000, u'.') << QString() << QString();
    // "a-0" repeated 30000 times is 90000 characters with no blanks. The whole string stays the
    // series, with no episode despite the dashes and digits.
    QTest::newRow("dashes and digits") << QStringLiteral("a-0").repeated(30000) << QStringLiteral("a-0").repeated(30000)
                                       << QString();
    QTest::newRow("nested brackets") << QStringLiteral("[[[Group]]] Title - 05") << QStringLiteral("Title")
                                     << QStringLiteral("05");
    // The copies are joined with no blank, so neighbours fuse into "0501". Only the final " 05"
    // becomes the episode, and chopped(3) removes exactly those three characters from the expected
    // series.
    QTest::newRow("only numbers") << QStringLiteral("01 02 03 04 05").repeated(4000) << QStringLiteral("01 02 03 04 05").repeated(4000).chopped(3)
                                  << QStringLiteral("05");
    QTest::newRow("stars never closed") << QString(100001, u'\u2605') << QString() << QString();
    // 30000 one-letter brackets are expected to give just "a" as the series.
    QTest::newRow("thousands of brackets") << QStringLiteral("[a]").repeated(30000) << QStringLiteral("a")
                                           << QString();
    QTest::newRow("scripts and slashes") << QStringLiteral("\u98CE / a | ").repeated(20000) << QStringLiteral("a")
                                         << QString();
    // Unpaired UTF-16 code units inside the title stay in the series; the one after the episode is
    // dropped.
    QTest::newRow("lone surrogates") << QStringLiteral("[Group] Ti\xD800tle - 05 \xDC00")
                                     << QStringLiteral("Ti\xD800tle") << QStringLiteral("05");
}

void TestReleaseName::survivesHostileNames()
{
    QFETCH(QString, name);
    QFETCH(QString, series);
    QFETCH(QString, episode);
    const ReleaseName release = parseReleaseName(name);
    QCOMPARE(release.series, series);
    QCOMPARE(release.episode.text, episode);
}

void TestReleaseName::normalisedTitles_data()
{
    QTest::addColumn<QString>("one");
    QTest::addColumn<QString>("other");
    QTest::addColumn<bool>("same");

    // Takes QString so rows can use QStringLiteral escapes for non-ASCII letters.
    const auto row = [](const char *tag, const QString &one, const QString &other, bool same) {
        QTest::newRow(tag) << one << other << same;
    };
    row("case", QStringLiteral("Sousou no Frieren"), QStringLiteral("SOUSOU NO FRIEREN"), true);
    row("non-ASCII case", QStringLiteral("\u00C6on Flux \u039B"), QStringLiteral("\u00E6on flux \u03BB"), true);
    // Accents are dropped from Latin letters, but the next row keeps kana marks distinct.
    row("accents of Latin letters", QStringLiteral("Pok\u00E9mon"), QStringLiteral("POKEMON"), true);
    row("marks of kana stay", QStringLiteral("\u304C"), QStringLiteral("\u304B"), false);
    // Full-width letters fold to their ASCII forms.
    row("full-width letters", QStringLiteral("\uFF2B\uFF2F\uFF2E"), QStringLiteral("Kon"), true);
    row("punctuation", QStringLiteral("Steins;Gate 0"), QStringLiteral("Steins Gate 0"), true);
    row("colon and dash", QStringLiteral("Re:Zero - Starting Life"), QStringLiteral("Re Zero Starting Life!"), true);
    // A typographic apostrophe equals the ASCII one.
    row("apostrophe", QStringLiteral("JoJo's Bizarre Adventure"), QStringLiteral("JoJo\u2019s Bizarre Adventure"),
        true);
    // "&" and "and" normalise alike.
    row("ampersand", QStringLiteral("Spice & Wolf"), QStringLiteral("Spice and Wolf"), true);
    row("Season 2 and S2", QStringLiteral("Oshi no Ko Season 2"), QStringLiteral("Oshi no Ko S2"), true);
    row("Season 2 and 2nd Season", QStringLiteral("Oshi no Ko Season 02"), QStringLiteral("Oshi no Ko 2nd Season"),
        true);
    row("Second Season", QStringLiteral("Oshi no Ko Second Season"), QStringLiteral("Oshi no Ko S02"), true);
    row("season inside the title", QStringLiteral("Mushoku Tensei S2 Part 2"),
        QStringLiteral("Mushoku Tensei 2nd Season Part 2"), true);
    // Season 1 normalises to the bare series.
    row("Season 1 is the series", QStringLiteral("Oshi no Ko Season 1"), QStringLiteral("Oshi no Ko"), true);
    row("different seasons", QStringLiteral("Oshi no Ko Season 2"), QStringLiteral("Oshi no Ko Season 3"), false);
    row("a later season is not the series", QStringLiteral("Oshi no Ko S2"), QStringLiteral("Oshi no Ko"), false);
    // A roman numeral closing the title is read as a season, so III equals S3.
    row("roman numeral closing the title", QStringLiteral("Mob Psycho 100 III"), QStringLiteral("Mob Psycho 100 S3"),
        true);
    row("roman numeral and ordinal", QStringLiteral("Kaze no Uta II"), QStringLiteral("Kaze no Uta 2nd Season"), true);
    // A roman numeral inside the title belongs to the title and is not a season.
    row("a roman numeral inside is the title's", QStringLiteral("Lupin III Part 6"),
        QStringLiteral("Lupin Season 3 Part 6"), false);
    // A lone letter is not read as a roman numeral.
    row("a lone letter is the title's", QStringLiteral("Gundam X"), QStringLiteral("Gundam Season 10"), false);
    // A bare number is not a season.
    row("a number is no season", QStringLiteral("Oshi no Ko 2"), QStringLiteral("Oshi no Ko S2"), false);
    row("different titles", QStringLiteral("Steins;Gate"), QStringLiteral("Steins;Gate 0"), false);
}

void TestReleaseName::normalisedTitles()
{
    QFETCH(QString, one);
    QFETCH(QString, other);
    QFETCH(bool, same);
    // Also requires that the first title never normalises to empty, so two titles cannot match
    // only by both being empty.
    QVERIFY(!normalisedSeriesTitle(one).isEmpty());
    QCOMPARE(normalisedSeriesTitle(one) == normalisedSeriesTitle(other), same);
}

void TestReleaseName::matchesCatalogueTitles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("matches");

    QTest::newRow("fansub name") << QStringLiteral("[Group] Sousou no Frieren - 07 [1080p]")
                                 << QStringLiteral("Sousou no Frieren") << true;
    QTest::newRow("other case and punctuation") << QStringLiteral("[Group] Steins Gate 0 - 03 [720p]")
                                                << QStringLiteral("STEINS;GATE 0") << true;
    QTest::newRow("dots for blanks") << QStringLiteral("Sousou.no.Frieren.S01E07.1080p.WEB.H.264-GROUP")
                                     << QStringLiteral("Sousou no Frieren") << true;
    // The season from S02 joins the match key, so the name matches the "2nd Season" title.
    QTest::newRow("season of the number") << QStringLiteral("Kusuriya.no.Hitorigoto.S02E05.1080p.WEB.H.264-GRP")
                                          << QStringLiteral("Kusuriya no Hitorigoto 2nd Season") << true;
    // With that season in the key, the plain title no longer matches.
    QTest::newRow("season of the number is not the series")
        << QStringLiteral("Kusuriya.no.Hitorigoto.S02E05.1080p.WEB.H.264-GRP")
        << QStringLiteral("Kusuriya no Hitorigoto") << false;
    // The season in the series and the season parsed from it count once, not twice.
    QTest::newRow("season in the title, said once") << QStringLiteral("[Group] Oshi no Ko S2 - 05 [1080p]")
                                                    << QStringLiteral("Oshi no Ko Season 2") << true;
    // The leading number and dash of the parsed series match the title's colon and hyphen forms.
    QTest::newRow("title number is not an episode") << QStringLiteral("[Group] 86 - Eighty Six - 05 [1080p]")
                                                    << QStringLiteral("86: Eighty-Six") << true;
    QTest::newRow("another series") << QStringLiteral("[Group] Steins;Gate - 03 [720p]")
                                    << QStringLiteral("Steins;Gate 0") << false;
}

void TestReleaseName::matchesCatalogueTitles()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(bool, matches);
    // The parse feeds releaseMatchKey, and the result is compared with the normalised catalogue
    // title, so both sides must reduce by the same rules.
    QCOMPARE(releaseMatchKey(parseReleaseName(name)) == normalisedSeriesTitle(title), matches);
}

// No application object is created; the tests only call plain functions.
QTEST_APPLESS_MAIN(TestReleaseName)
#include "tst_releasename.moc"
