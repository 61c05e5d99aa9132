/*
 * Checks how the catalogue reads an anime list XML file, plans the changes, writes them, and
 * writes such a list back out. Each test uses a fresh CatalogueFixture database. It builds small
 * list documents with document() and entry(), or reads fixture files, then passes them through
 * parseMalDocument and readMalFile, the MalImportPlanner, MalImport or importMalFile, and
 * generateMalList. It then checks the tables through helpers that flatten each row into a
 * pipe-joined string. A write always runs as plan, then writeNext until atEnd, then finish; the
 * window tests drive the same steps through frmMalImport and frmGenerate, with a ScriptedAnswerer
 * recording the messages shown.
 */
#include "cataloguefixture.h"
#include "failure.h"
#include "frmgenerate.h"
#include "frmkanvorodata.h"
#include "frmmalimport.h"
#include "malimport.h"
#include "malplanning.h"
#include "mallist.h"
#include "malxml.h"
#include "scriptedanswerer.h"
#include "sheetreader.h"
#include "sql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QListWidget>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QXmlStreamReader>
#include <zlib.h>

namespace {

// Builds a path under the test data directory. The macro is pasted in as a string literal, so the
// directory is fixed when the test is compiled, not when it runs.
QString fixture(const QString &name)
{
    return QStringLiteral(KANVORO_TEST_DATA "/mal/") + name;
}

QByteArray document(const QByteArray &entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<myanimelist>\n<myinfo><user_export_type>1</user_export_type>"
           "</myinfo>\n"
        + entries + "</myanimelist>\n";
}

// Builds one anime element on a single line. The title goes inside CDATA, so & and < in titles
// need no escaping. rest is pasted in raw inside the element, so it must be well-formed unless a
// test wants a broken file.
QByteArray entry(const QByteArray &title, const QByteArray &rest = {})
{
    return "<anime><series_title><![CDATA[" + title + "]]></series_title>" + rest + "</anime>\n";
}

// Compresses with zlib into the gzip format, which adding 16 to MAX_WBITS selects. It returns an
// empty array if setup or compression fails, so any comparison that uses the result also fails.
QByteArray gzip(const QByteArray &data)
{
    z_stream stream{};
    // Level 9 and memory level 9 are zlib's highest settings; they keep the bomb test's 4 MiB of
    // spaces small.
    if (deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the largest size the whole input can compress to, so a single deflate
    // call with Z_FINISH has room to finish. The buffer is cut down to total_out afterwards.
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    // zlib's input pointer is not const, but deflate only reads through it, so the cast leaves the
    // caller's data unchanged.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    // Only Z_STREAM_END means that all input was used and the gzip trailer was written; any other
    // result is reported as an empty array once the stream is released.
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(qsizetype(stream.total_out));
    // deflateEnd runs on both the success and failure paths, so the stream's internal buffers are
    // freed before returning.
    deflateEnd(&stream);
    return done ? out : QByteArray();
}

// Returns true only when the file opens and every byte is written. The QFile closes when it goes
// out of scope, so the content is on disk before the code under test opens the path.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Each title as "title|category|genres|total|downloaded|status|comment|rating", in key order.
QStringList titleRows(const QSqlDatabase &db)
{
    SqlStatement select(db, QStringLiteral("SELECT ANIMEID, ANIMETITLE, ANIMECATG, ANIMEGENRE, EPITOTAL, EPIDL, STATUS, "
                                           "COMMENT, RATING FROM ANIME ORDER BY ANIMEID"));
    QStringList rows;
    while (select.next()) {
        QStringList values;
        // Column 0, the key, only sets the order. Columns 1 to 8 are the eight fields named in the
        // comment above.
        for (int column = 1; column < 9; ++column)
            values << select.value(column).toString();
        rows << values.join(u'|');
    }
    return rows;
}

// Returns each web address as "id|line number|address", ordered by title and then by line number,
// so a title's newest line is its last row.
QStringList sites(const QSqlDatabase &db)
{
    SqlStatement select(db, QStringLiteral("SELECT ANIMEID, LINENUM, WEBSITE FROM WEBSITE ORDER BY ANIMEID, LINENUM"));
    QStringList rows;
    while (select.next())
        rows << select.value(0).toString() + u'|' + select.value(1).toString() + u'|' + select.value(2).toString();
    return rows;
}

// Counts the rows in ANIME. Tests use a result of 0 to show that a refused or failed import left
// no title behind.
int titleCount(const QSqlDatabase &db)
{
    return scalar(db, QStringLiteral("SELECT count(*) FROM ANIME")).toInt();
}

// Choices for tests that add titles together with the missing categories. Across this file the
// fields are passed in this order: update existing titles, the status key for list statuses the
// catalogue lacks, add missing categories, add missing statuses. Here the fourth is not given.
const MalChoices addingCategories{true, 1, true};

// Replaces the status list: "0:Completed|2:Watching" (keys may have gaps).
void setStatuses(const QSqlDatabase &db, const QString &rows)
{
    // Clears the table first, so the fixture's seeded statuses do not mix with the ones listed.
    runSql(db, QStringLiteral("DELETE FROM STATUS"));
    for (const QString &row : rows.split(u'|', Qt::SkipEmptyParts)) {
        // The text before the first colon is the key and the rest is the description; "4:Dropped"
        // gives key 4 named Dropped.
        const qsizetype colon = row.indexOf(u':');
        runSql(db, QStringLiteral("INSERT INTO STATUS(STATUS, DESCRIPTION) VALUES(?, ?)"),
               {row.left(colon).toInt(), row.mid(colon + 1)});
    }
}

// Returns "key:description" rows in key order, the same shape setStatuses takes, so a test can
// compare the list before and after an import.
QStringList statusRows(const QSqlDatabase &db)
{
    SqlStatement select(db, QStringLiteral("SELECT STATUS, DESCRIPTION FROM STATUS ORDER BY STATUS"));
    QStringList rows;
    while (select.next())
        rows << select.value(0).toString() + u':' + select.value(1).toString();
    return rows;
}

// Each title as "title|status name|total|downloaded|copied", by title.
QStringList titleCounts(const QSqlDatabase &db)
{
    // The LEFT JOIN keeps titles whose status key has no STATUS row, and IFNULL shows "?" in place
    // of their name.
    SqlStatement select(db, QStringLiteral("SELECT ANIMETITLE, IFNULL(DESCRIPTION, '?'), EPITOTAL, EPIDL, EPICOPIED "
                                           "FROM ANIME LEFT JOIN STATUS ON STATUS.STATUS = ANIME.STATUS "
                                           "ORDER BY ANIMETITLE"));
    QStringList rows;
    while (select.next()) {
        QStringList values;
        for (int column = 0; column < 5; ++column)
            values << select.value(column).toString();
        rows << values.join(u'|');
    }
    return rows;
}

// Inserts a title with an empty genre and comment, favourite 1, rating 5 and empty optional
// fields. The bound values follow the order of the placeholders, so status is bound last even
// though it is the fifth parameter.
void insertTitle(const QSqlDatabase &db, const QString &id, const QString &title, int category, int status, int total,
                 int downloaded, int copied)
{
    runSql(db, QStringLiteral("INSERT INTO ANIME(ANIMEID, ANIMETITLE, ANIMECATG, ANIMEGENRE, EPITOTAL, EPIDL, EPICOPIED, "
                              "STATUS, COMMENT, FAVOURITE, RATING, OPTIONAL01, OPTIONAL02, OPTIONAL03, OPTIONAL04, "
                              "OPTIONAL05, OPTIONAL06, OPTIONAL07, OPTIONAL08, OPTIONAL09, OPTIONAL10) "
                              "VALUES(?, ?, ?, '', ?, ?, ?, ?, '', 1, 5, '', '', '', '', '', '', '', '', '', '')"),
           {id, title, category, total, downloaded, copied, status});
}

// The values of the elements of these names in a written list, in document order.
QStringList elementTexts(const QString &path, const QStringList &names)
{
    QFile written(path);
    // A file that cannot be opened yields a single marker value, so the caller's comparison fails
    // and shows the reason.
    if (!written.open(QIODevice::ReadOnly))
        return {QStringLiteral("(unreadable)")};
    QXmlStreamReader xml(&written);
    QStringList values;
    while (!xml.atEnd()) {
        // readElementText reads up to the matching end tag, so each named element adds exactly one
        // value, in document order.
        if (xml.readNext() == QXmlStreamReader::StartElement && names.contains(xml.name().toString()))
            values << xml.readElementText();
    }
    // A parse error is added as one more value, so any comparison against the expected texts fails
    // and prints the error.
    if (xml.hasError())
        values << xml.errorString();
    return values;
}

}

// QtTest runs the private slots in the order they are declared. A slot with a _data twin runs once
// for each row that twin adds, and reads the row with QFETCH.
class TestMalXml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points QStandardPaths at test locations, so these tests do not read or change the
    // user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void handWrittenListImports_data();
    void handWrittenListImports();
    void refusedFilesWriteNothing_data();
    void refusedFilesWriteNothing();
    void entriesLeftOutAreNamed_data();
    void entriesLeftOutAreNamed();
    void gzipIsBounded();
    void existingTitlesUpdatedOrLeftAlone_data();
    void existingTitlesUpdatedOrLeftAlone();
    void storedTitlesFoundWhateverTheirEnds_data();
    void storedTitlesFoundWhateverTheirEnds();
    void failureWritesNothing();
    void roundTrip_data();
    void roundTrip();
    void statusesGoByName_data();
    void statusesGoByName();
    void typesGoToCategories_data();
    void typesGoToCategories();
    void completedTitlesStoredComplete_data();
    void completedTitlesStoredComplete();
    void exportWritesEachStatusByName_data();
    void exportWritesEachStatusByName();
    void everyStatusRoundTrips();
    void cancelledReadingReadsNothing();
    void windowCountsThenImports();
    void cancelWhileWritingTakesEverythingBack();
    void generateWindowWritesTheShownTitles();
};

// Two rows read the same hand-written list: once as plain XML, and once compressed with gzip.
void TestMalXml::handWrittenListImports_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << QStringLiteral("animelist.xml");
    QTest::newRow("gzip-compressed, named as plain XML") << QStringLiteral("animelist.xml.gz");
}

void TestMalXml::handWrittenListImports()
{
    QFETCH(QString, file);
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    const QSqlDatabase db = catalogue.db();
    // The content decides the format: a gzip file under an .xml name reads the same.
    QString path = fixture(file);
    // The compressed fixture is copied to a name ending in .xml. If the reader chose the format by
    // file name, it would treat the gzip data as XML and fail.
    if (file.endsWith(QLatin1String(".gz"))) {
        path = catalogue.path(QStringLiteral("list.xml"));
        QVERIFY(QFile::copy(fixture(file), path));
    }

    // The file name given to parseMalDocument is the name that appears in the skip and error
    // messages.
    const MalImportPlanner planner(db, parseMalDocument(readMalFile(path), file));
    // ONA is the one type in the fixture list with no category of that name in the seeded
    // catalogue.
    QCOMPARE(planner.missingCategories(), QStringList{QStringLiteral("ONA")});
    QCOMPARE(planner.defaultOtherStatus(), 1); // Incomplete
    // Skipped entries are numbered by their position in the file and located by line. Entry 7
    // repeats entry 1 apart from letter case, and is still refused as a repeat. Dropping entries
    // 5, 6 and 7 leaves four titles.
    QCOMPARE(planner.skipped(),
             (QStringList{QStringLiteral("Entry 5 (line 79) was left out: it has no series_title."),
                          QStringLiteral("Entry 6 \"Score Of Words\" (line 88) was left out: my_score 'eight' is not a "
                                         "whole number from 0 to 10."),
                          QStringLiteral("Entry 7 \"cowboy bebop\" (line 97) was left out: it repeats the title of "
                                         "entry 1.")}));
    // With addingCategories, ONA becomes a new category, so no entry falls back to another one.
    const MalPlan plan = planner.plan(addingCategories);
    QCOMPARE(plan.added, 4);
    // The catalogue starts empty, so every kept entry is new and none can be updated or unchanged.
    QCOMPARE(plan.updated + plan.unchanged, 0);
    // The window's summary counts and maps as the plan does, without building the titles.
    const MalPlan summary = planner.summary(addingCategories);
    QCOMPARE((QList<int>{summary.added, summary.updated, summary.unchanged}), (QList<int>{4, 0, 0}));
    QCOMPARE(summary.mapping, plan.mapping);
    QCOMPARE(summary.newCategories, plan.newCategories);
    // summary fills the counts, the mapping lines and the new categories but leaves actions empty;
    // the window uses it to preview the import without building titles.
    QVERIFY(summary.actions.isEmpty());
    // The import is stepped by hand, in the order the code requires: writeNext until atEnd, then
    // finish.
    MalImport import(db, plan);
    while (!import.atEnd())
        import.writeNext();
    import.finish();

    // The seeded categories use keys 0 to 3, so the added ONA takes the next key, 4.
    QCOMPARE(scalar(db, QStringLiteral("SELECT DESCRIPTION FROM CATEGORY WHERE CATEGORY = 4")).toString(),
             QStringLiteral("ONA"));
    // Scores are halved half up (9 -> 5 stars, code 0; 6 -> 3 stars, code 2), 0 is no rating (code 5); Completed,
    // by name or number, is Completed (0), everything else the chosen status; tags pick genres by name.
    QCOMPARE(titleRows(db),
             (QStringList{QStringLiteral("進撃の巨人|0|3|25|12|1||2"),
                          QStringLiteral("Cowboy Bebop|0|0, 18|26|26|0|Space & jazz <3|0"),
                          QStringLiteral("Pokémon: The Ñ Special|4|2|0|3|1|Total unknown while airing|0"),
                          QStringLiteral("Tom & Jerry's <\"Show\">|2||1|1|0|Quote: \"'; DROP TABLE ANIME; --|5")}));
    QCOMPARE(sites(db), (QStringList{QStringLiteral("#0001|00001|https://myanimelist.net/anime/16498"),
                                     QStringLiteral("C0001|00001|https://myanimelist.net/anime/1"),
                                     QStringLiteral("P0001|00001|https://myanimelist.net/anime/5"),
                                     QStringLiteral("T0001|00001|https://myanimelist.net/anime/2001")}));

    // The same list again changes nothing: every title is there, with these values and its address.
    const MalImportPlanner second(db, parseMalDocument(readMalFile(path), file));
    // Reading the same file again into the now-filled catalogue must match all four stored titles,
    // with nothing new or changed, in both plan and summary.
    const MalPlan again = second.plan(addingCategories);
    QCOMPARE(again.added + again.updated, 0);
    QCOMPARE(again.unchanged, 4);
    QCOMPARE(second.summary(addingCategories).unchanged, 4);
}

// Each row is file content the reader must refuse, with a piece of text that must appear in its
// error.
void TestMalXml::refusedFilesWriteNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("not XML") << QByteArray("Title,Score\nCowboy Bebop,9\n")
                             << QStringLiteral("is not a well-formed XML document");
    // An empty file is refused with the same message as text that is not XML.
    QTest::newRow("empty") << QByteArray() << QStringLiteral("is not a well-formed XML document");
    QTest::newRow("another root") << QByteArray("<kanvorolist><anime/></kanvorolist>")
                                  << QStringLiteral("its root element is <kanvorolist>, not <myanimelist>");
    QTest::newRow("cut off inside an entry")
        << QByteArray("<?xml version=\"1.0\"?>\n<myanimelist>\n<anime><series_title>Fine</series_title></anime>\n"
                      "<anime><series_title>Broken</series_title><my_score>1")
        << QStringLiteral(", in Entry 2 \"Broken\" (line 4))");
    // Any document type declaration is refused, and the message names the declaration rather than
    // the entities it defines.
    QTest::newRow("entities declared") << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE myanimelist [\n"
                                                     "<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">\n]>\n"
                                                     "<myanimelist><anime><series_title>&b;</series_title></anime>"
                                                     "</myanimelist>")
                                       << QStringLiteral("it carries a document type declaration");
    // A declaration that points outside the file gets the same refusal and message as one written
    // inside it.
    QTest::newRow("outside entity") << QByteArray("<!DOCTYPE myanimelist SYSTEM \"file:///etc/passwd\">"
                                                  "<myanimelist/>")
                                    << QStringLiteral("it carries a document type declaration");
    // With no declaration the entity is undefined; the parser's error names it, and that name must
    // reach the message.
    QTest::newRow("undeclared entity") << document(entry("x", "<my_comments>&secret;</my_comments>"))
                                       << QStringLiteral("secret");
}

void TestMalXml::refusedFilesWriteNothing()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    const QString path = catalogue.path(QStringLiteral("list.xml"));
    QVERIFY(writeFile(path, content));
    try {
        // Each row must throw. Returning from this call fails the test, and the empty choices are
        // never used.
        importMalFile(catalogue.db(), path, {});
        QFAIL("The file was read");
    } catch (const Failure &failure) {
        // Every refusal has the number kBadFileFormat, and its description must quote the file
        // name as well as the reason.
        QCOMPARE(failure.number(), kBadFileFormat);
        QVERIFY2(failure.description().contains(message), qPrintable(failure.description()));
        QVERIFY(failure.description().contains(QLatin1String("'list.xml'")));
    }
    // Nothing reaches the catalogue when the file is refused.
    QCOMPARE(titleCount(catalogue.db()), 0);
}

// Each row is a field that makes the second entry unusable, paired with the reason the skip
// message must end with.
void TestMalXml::entriesLeftOutAreNamed_data()
{
    QTest::addColumn<QByteArray>("rest");
    QTest::addColumn<QString>("reason");
    QTest::newRow("score not a number") << QByteArray("<my_score>8.5</my_score>")
                                        << QStringLiteral("my_score '8.5' is not a whole number from 0 to 10.");
    QTest::newRow("score past 10") << QByteArray("<my_score>11</my_score>")
                                   << QStringLiteral("my_score '11' is not a whole number from 0 to 10.");
    // Episode counts must be whole numbers from 0 up to the largest 32-bit signed value, so -3 is
    // refused.
    QTest::newRow("negative episodes")
        << QByteArray("<series_episodes>-3</series_episodes>")
        << QStringLiteral("series_episodes '-3' is not a whole number from 0 to 2147483647.");
    // 99999999999 is past the 32-bit range, so the entry is refused rather than having its count
    // wrapped or cut.
    QTest::newRow("episodes past the catalogue's numbers")
        << QByteArray("<my_watched_episodes>99999999999</my_watched_episodes>")
        << QStringLiteral("my_watched_episodes '99999999999' is not a whole number from 0 to 2147483647.");
    // The status must be one of the five names or a number from 1 to 6, and the message lists
    // those choices.
    QTest::newRow("unknown state") << QByteArray("<my_status>Sleeping</my_status>")
                                   << QStringLiteral("my_status 'Sleeping' is none of Watching, Completed, On-Hold, "
                                                     "Dropped, Plan to Watch or 1 to 6.");
}

void TestMalXml::entriesLeftOutAreNamed()
{
    QFETCH(QByteArray, rest);
    QFETCH(QString, reason);
    const MalDocument read = parseMalDocument(document(entry("Kept") + entry("Bad Entry", rest)), {});
    QCOMPARE(read.entries.size(), 1);
    QCOMPARE(read.entries.first().title, QStringLiteral("Kept"));
    QCOMPARE(read.skipped, QStringList{QStringLiteral("Entry 2 \"Bad Entry\" (line 5) was left out: ") + reason});
}

void TestMalXml::gzipIsBounded()
{
    const QByteArray list = document(entry("進撃の巨人"));
    // A cap of 1024 bytes is enough for this short list, which must come back byte for byte.
    QCOMPARE(gunzipBounded(gzip(list), 1024, {}), list);
    // A few kilobytes that unpack far past the cap are stopped at the cap.
    const QByteArray bomb = gzip(QByteArray(4 * 1024 * 1024, ' '));
    QVERIFY(bomb.size() < 16 * 1024);
    // With a 1 MiB cap, unpacking reaches the cap long before the 4 MiB end and throws instead of
    // going on.
    QVERIFY_THROWS_EXCEPTION(Failure, gunzipBounded(bomb, 1024 * 1024, QStringLiteral("bomb.xml.gz")));
    // The first 30 bytes lack the rest of the stream and the gzip trailer, so a cut-off file
    // throws as well.
    QVERIFY_THROWS_EXCEPTION(Failure, gunzipBounded(gzip(list).left(30), 1024, {}));

    // A file past the cap is refused before it is read.
    QTemporaryDir dir;
    QFile huge(dir.filePath(QStringLiteral("huge.xml")));
    // resize grows the empty file to one byte past kMalMaxBytes without writing any content; the
    // size alone must cause the refusal.
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(kMalMaxBytes + 1));
    huge.close();
    try {
        readMalFile(huge.fileName());
        QFAIL("The file was read");
    } catch (const Failure &failure) {
        // The refusal message states the cap in megabytes.
        QVERIFY2(failure.description().contains(QLatin1String("more than 200 MB")), qPrintable(failure.description()));
    }
}

// Rows: how the list writes the title, whether updating stored titles is chosen, the stored row
// afterwards in titleRows form, and how many titles the plan counts as updated.
void TestMalXml::existingTitlesUpdatedOrLeftAlone_data()
{
    QTest::addColumn<QByteArray>("listTitle");
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("updated");
    // The list has no comment and no genre: the stored ones stay.
    QTest::newRow("updated") << QByteArray(" Cowboy Bebop ") << true << QStringLiteral("COWBOY BEBOP|2|1|26|20|2|kept|2") << 1;
    // When updated, the stored row takes category 2 (Movie), total 26, downloaded 20 and the
    // chosen key 2, because the seeded statuses have no Watching. Its rating becomes 2, since
    // score 5 halves half up to 3 stars, the same as score 6 in the fixture list. When left alone,
    // the stored category 1, counts 12 and 5, status 0 and rating 4 stay.
    QTest::newRow("left alone") << QByteArray(" Cowboy Bebop ") << false << QStringLiteral("COWBOY BEBOP|1|1|12|5|0|kept|4") << 0;
    // Found by another of its names, the title keeps its own.
    QTest::newRow("other name, updated") << QByteArray("kauboi bibappu") << true
                                         << QStringLiteral("COWBOY BEBOP|2|1|26|20|2|kept|2") << 1;
    // As above, but the match is through the other name stored with the kind Native, and updating
    // is off.
    QTest::newRow("native name, left alone") << QByteArray("\xe3\x82\xab\xe3\x82\xa6\xe3\x83\x9c\xe3\x83\xbc\xe3\x82\xa4\xe3\x83\x93\xe3\x83\x90\xe3\x83\x83\xe3\x83\x97")
                                             << false << QStringLiteral("COWBOY BEBOP|1|1|12|5|0|kept|4") << 0;
}

void TestMalXml::existingTitlesUpdatedOrLeftAlone()
{
    QFETCH(QByteArray, listTitle);
    QFETCH(bool, update);
    QFETCH(QString, expected);
    QFETCH(int, updated);
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    const QSqlDatabase db = catalogue.db();
    // The stored title is in capitals and has genre '1', comment 'kept' and rating 4, so the
    // expected rows show which fields the list overwrote and which it kept.
    runSql(db, QStringLiteral("INSERT INTO ANIME(ANIMEID, ANIMETITLE, ANIMECATG, ANIMEGENRE, EPITOTAL, EPIDL, EPICOPIED, "
                              "STATUS, COMMENT, FAVOURITE, RATING, OPTIONAL01, OPTIONAL02, OPTIONAL03, OPTIONAL04, "
                              "OPTIONAL05, OPTIONAL06, OPTIONAL07, OPTIONAL08, OPTIONAL09, OPTIONAL10) VALUES('C0001', "
                              "'COWBOY BEBOP', 1, '1', 12, 5, 0, 0, 'kept', 0, 4, '', '', '', '', '', '', '', '', '', '')"));
    // 00003 is the stored title's highest address line; an address added by the import takes the
    // next number, 00004.
    runSql(db, QStringLiteral("INSERT INTO WEBSITE(ANIMEID, LINENUM, WEBSITE) VALUES('C0001', '00003', 'http://x.org')"));
    // Other names let the list match the stored title by a name other than ANIMETITLE; the matched
    // title keeps its own ANIMETITLE.
    runSql(db, QStringLiteral("INSERT INTO OTHERNAME VALUES('C0001', 'Kauboi Bibappu', 'Romaji'), "
                              "('C0001', '\u30ab\u30a6\u30dc\u30fc\u30a4\u30d3\u30d0\u30c3\u30d7', 'Native')"));
    const QString path = catalogue.path(QStringLiteral("list.xml"));
    // The entry gives type Movie, 26 episodes, 20 watched, score 5 and status Watching.
    QVERIFY(writeFile(path, document(entry(listTitle, "<series_animedb_id>1</series_animedb_id><series_type>Movie"
                                                              "</series_type><series_episodes>26</series_episodes>"
                                                              "<my_watched_episodes>20</my_watched_episodes><my_score>"
                                                              "5</my_score><my_status>Watching</my_status>"))));
    // Update as the row says, chosen key 2, and no categories added.
    const MalPlan plan = importMalFile(db, path, {update, 2, false}, false);
    QCOMPARE(plan.added, 0);
    QCOMPARE(plan.updated, updated);
    QCOMPARE(plan.unchanged, 1 - updated);
    QCOMPARE(titleRows(db), QStringList{expected});
    // An update adds the list's address beside the stored one; leaving the title alone adds none.
    QCOMPARE(sites(db).size(), update ? 2 : 1);
    if (update)
        QCOMPARE(sites(db).last(), QStringLiteral("C0001|00004|https://myanimelist.net/anime/1"));
}

// Each row pairs a stored title with the list's title and says whether the two should match.
void TestMalXml::storedTitlesFoundWhateverTheirEnds_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QByteArray>("listTitle");
    QTest::addColumn<bool>("found");
    // Blanks around the stored title and a difference in letter case do not stop a match.
    QTest::newRow("blanks around the stored title") << QStringLiteral("  Cowboy Bebop ") << QByteArray("cowboy bebop")
                                                    << true;
    QTest::newRow("tab and no-break space around") << QStringLiteral("\tCowboy Bebop\u00a0") << QByteArray("Cowboy Bebop")
                                                   << true;
    QTest::newRow("ideographic space before")
        << QStringLiteral("\u3000\u30ab\u30a6\u30dc\u30fc\u30a4") << QByteArray("\xe3\x82\xab\xe3\x82\xa6\xe3\x83\x9c\xe3\x83\xbc\xe3\x82\xa4")
        << true;
    QTest::newRow("accented capitals") << QStringLiteral("POK\u00c9MON") << QByteArray("pok\xc3\xa9mon") << true;
    // Case folding turns the Kelvin sign into an ASCII K, so the list title matches the stored
    // one, as the row name says.
    QTest::newRow("Kelvin sign folds to an ASCII letter") << QStringLiteral("Kanon") << QByteArray("\xe2\x84\xaa" "anon")
                                                          << true;
    // Same length and almost the same letters, but a different title: it must be added, not
    // matched.
    QTest::newRow("same length, another title") << QStringLiteral("Cowboy Bebob") << QByteArray("Cowboy Bebop") << false;
}

void TestMalXml::storedTitlesFoundWhateverTheirEnds()
{
    QFETCH(QString, stored);
    QFETCH(QByteArray, listTitle);
    QFETCH(bool, found);
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    const QSqlDatabase db = catalogue.db();
    // Titles of other lengths around it, which the import need not read.
    insertTitle(db, QStringLiteral("A0001"), QStringLiteral("A"), 0, 0, 1, 0, 0);
    // Only this title can match; the titles before and after it have other lengths.
    insertTitle(db, QStringLiteral("C0001"), stored, 0, 0, 12, 0, 0);
    insertTitle(db, QStringLiteral("Z0001"), QStringLiteral("A much longer title than any other"), 0, 0, 1, 0, 0);
    const QString path = catalogue.path(QStringLiteral("list.xml"));
    QVERIFY(writeFile(path, document(entry(listTitle, "<series_episodes>26</series_episodes>"))));
    // Updating is on, so a match shows as EPITOTAL 26 on the stored title, and no match shows as
    // an added title while the stored 12 stays.
    const MalPlan plan = importMalFile(db, path, {true, 0, false});
    QCOMPARE(plan.updated, found ? 1 : 0);
    QCOMPARE(plan.added, found ? 0 : 1);
    QCOMPARE(scalar(db, QStringLiteral("SELECT EPITOTAL FROM ANIME WHERE ANIMEID = 'C0001'")).toInt(), found ? 26 : 12);
}

void TestMalXml::failureWritesNothing()
{
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    const QSqlDatabase db = catalogue.db();
    // The trigger aborts any insert of the title Third, so the import fails partway through its
    // writes.
    runSql(db, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ANIME WHEN NEW.ANIMETITLE = 'Third' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QString path = catalogue.path(QStringLiteral("list.xml"));
    QVERIFY(writeFile(path, document(entry("First", "<series_type>ONA</series_type><series_animedb_id>3"
                                                    "</series_animedb_id>")
                                     + entry("Second") + entry("Third"))));
    // First has type ONA, which addingCategories adds as a new category before the failure.
    QVERIFY_THROWS_EXCEPTION(Failure, importMalFile(db, path, addingCategories));
    // No titles and no addresses remain, and the category count is back to the 4 seeded ones: the
    // category added for First is taken back along with the titles.
    QCOMPARE(titleCount(db), 0);
    QCOMPARE(sites(db), QStringList());
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM CATEGORY")).toInt(), 4);
}

void TestMalXml::roundTrip_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("genres");
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("downloaded");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<int>("rating");
    QTest::addColumn<int>("statusBack"); // a status the list lacks comes back as the status chosen for the rest
    QTest::newRow("plain") << QStringLiteral("Cowboy Bebop") << 0 << QStringLiteral("0, 18") << 26 << 26 << 0
                           << QStringLiteral("Best.") << 0 << 0;
    // The title and the comment hold markup characters, an entity's text and both CDATA markers;
    // all of them must come back unchanged after writing and reading.
    QTest::newRow("markup, quotes and a CDATA end") << QStringLiteral("Tom & Jerry's <\"Show\"> ]]> &amp;") << 2
                                                    << QString() << 1 << 1 << 2
                                                    << QStringLiteral("a < b && c > d\n'quoted' \"twice\" <![CDATA[")
                                                    << 4 << 1;
    // Status 1 has no name in the list's set, so it comes back as the chosen key 1.
    QTest::newRow("Japanese") << QStringLiteral("進撃の巨人") << 1 << QStringLiteral("3, 6") << 25 << 12 << 1
                              << QStringLiteral("巨人 ‑ 第一期") << 2 << 1;
    // Total 0, meaning unknown, and rating 5, meaning no rating, must both survive the trip.
    QTest::newRow("accents, no rating, unknown total") << QStringLiteral("Pokémon: Ñandú Émigré") << 3
                                                       << QStringLiteral("2, 13, 20") << 0 << 3 << 1 << QString()
                                                       << 5 << 1;
    QTest::newRow("emoji and right-to-left") << QStringLiteral("🚀 Space Dandy مرحبا") << 0 << QString() << 13 << 0
                                             << 1 << QStringLiteral("emoji 😀, comma") << 1 << 1;
}

void TestMalXml::roundTrip()
{
    QFETCH(QString, title);
    QFETCH(int, category);
    QFETCH(QString, genres);
    QFETCH(int, total);
    QFETCH(int, downloaded);
    QFETCH(int, status);
    QFETCH(QString, comment);
    QFETCH(int, rating);
    QFETCH(int, statusBack);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xml"));
    {
        CatalogueFixture source;
        QVERIFY(source.isValid());
        // EPICOPIED is set to 7 in the source, but it is not among the compared values.
        runSql(source.db(),
               QStringLiteral("INSERT INTO ANIME(ANIMEID, ANIMETITLE, ANIMECATG, ANIMEGENRE, EPITOTAL, EPIDL, EPICOPIED, "
                              "STATUS, COMMENT, FAVOURITE, RATING, OPTIONAL01, OPTIONAL02, OPTIONAL03, OPTIONAL04, "
                              "OPTIONAL05, OPTIONAL06, OPTIONAL07, OPTIONAL08, OPTIONAL09, OPTIONAL10) "
                              "VALUES('X0001', ?, ?, ?, ?, ?, 7, ?, ?, 0, ?, '', '', '', '', '', '', '', '', '', '')"),
               {title, category, genres, total, downloaded, status, comment, rating});
        // The stored address has a path after the number; the export keeps only the number.
        runSql(source.db(), QStringLiteral("INSERT INTO WEBSITE(ANIMEID, LINENUM, WEBSITE) VALUES('X0001', '00001', "
                                           "'https://myanimelist.net/anime/4242/Some_Title')"));
        // generateMalList opens the catalogue by its file name, not through the fixture's
        // connection.
        generateMalList(source.db().databaseName(), ListQuery{}, path);
    }
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&written);
    QStringList elements;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("series_animedb_id"))
            elements << xml.readElementText();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // The list's id, 4242, is read out of the stored address.
    QCOMPARE(elements, QStringList{QStringLiteral("4242")});

    CatalogueFixture target;
    QVERIFY(target.isValid());
    // Update on and chosen key 1, so statuses the target lacks by name come back as 1.
    const MalPlan plan = importMalFile(target.db(), path, {true, 1, false}, false);
    QCOMPARE(plan.added, 1);
    const QStringList expected{title, QString::number(category), genres, QString::number(total),
                               QString::number(downloaded), QString::number(statusBack), comment,
                               QString::number(rating)};
    QCOMPARE(titleRows(target.db()), QStringList{expected.join(u'|')});
    QCOMPARE(sites(target.db()).size(), 1);
    // The imported address is rebuilt from the number alone, without the path that followed it in
    // the source.
    QVERIFY(sites(target.db()).first().endsWith(QLatin1String("|https://myanimelist.net/anime/4242")));
}

void TestMalXml::statusesGoByName_data()
{
    QTest::addColumn<QString>("statuses");    // the catalogue's, "key:name|..."
    QTest::addColumn<QByteArray>("status");   // my_status as the list writes it
    QTest::addColumn<bool>("add");            // the missing statuses are to be added
    QTest::addColumn<int>("other");           // the key chosen for the rest
    QTest::addColumn<QString>("stored");      // the title's status afterwards, "key:name"
    QTest::addColumn<QStringList>("missing"); // offered to add
    const QString seeded = QStringLiteral("0:Completed|1:Incomplete|2:Still downloading");
    const QStringList none;
    // Keys with a gap (Custom Values keeps gaps on purpose): the key is stored, never the place in the list.
    QTest::newRow("status gap: the name's key") << QStringLiteral("0:Completed|2:Watching|3:Dropped")
                                                << QByteArray("Dropped") << false << 0 << QStringLiteral("3:Dropped")
                                                << none;
    // Watching has no row, so the chosen key 3 is stored, even though Incomplete is only the
    // second row of the list.
    QTest::newRow("status gap: the chosen key") << QStringLiteral("0:Completed|3:Incomplete") << QByteArray("Watching")
                                                << false << 3 << QStringLiteral("3:Incomplete")
                                                << QStringList{QStringLiteral("Watching")};
    // On-Hold matches "ON HOLD" because case, blanks and hyphens are ignored when comparing names.
    QTest::newRow("case, blanks and hyphens ignored") << QStringLiteral("0:Completed|1:ON HOLD") << QByteArray("On-Hold")
                                                      << false << 0 << QStringLiteral("1:ON HOLD") << none;
    // The number 6 stands for Plan to Watch and matches the catalogue's "plan-to-watch".
    QTest::newRow("by the site's number") << QStringLiteral("0:Completed|1:plan-to-watch") << QByteArray("6") << false
                                          << 0 << QStringLiteral("1:plan-to-watch") << none;
    // The number 2 means Completed, which is found by name at key 0; the chosen key 1 goes unused.
    QTest::newRow("completed by number") << seeded << QByteArray("2") << false << 1 << QStringLiteral("0:Completed")
                                         << none;
    // Dropped is missing; when added, it takes the key after the highest, 3.
    QTest::newRow("missing, added after the last key") << seeded << QByteArray("Dropped") << true << 1
                                                       << QStringLiteral("3:Dropped")
                                                       << QStringList{QStringLiteral("Dropped")};
    // Added after key 5 as 6; the free keys 1 to 4 are not used.
    QTest::newRow("missing, added after a gap") << QStringLiteral("0:Completed|5:Incomplete") << QByteArray("Watching")
                                                << true << 5 << QStringLiteral("6:Watching")
                                                << QStringList{QStringLiteral("Watching")};
    // Missing and not added, so the chosen key 2 is stored.
    QTest::newRow("missing, not added: the choice") << seeded << QByteArray("Plan to Watch") << false << 2
                                                    << QStringLiteral("2:Still downloading")
                                                    << QStringList{QStringLiteral("Plan to Watch")};
    // With no my_status element the chosen key is stored, and nothing is offered to add, even with
    // adding on.
    QTest::newRow("none given: the choice") << seeded << QByteArray() << true << 1 << QStringLiteral("1:Incomplete")
                                            << none;
    // Completed is no longer a name in the catalogue, so it is offered and, when added, takes key
    // 2 after Incomplete.
    QTest::newRow("completed renamed away, added") << QStringLiteral("0:Finished|1:Incomplete") << QByteArray("Completed")
                                                   << true << 1 << QStringLiteral("2:Completed")
                                                   << QStringList{QStringLiteral("Completed")};
}

void TestMalXml::statusesGoByName()
{
    QFETCH(QString, statuses);
    QFETCH(QByteArray, status);
    QFETCH(bool, add);
    QFETCH(int, other);
    QFETCH(QString, stored);
    QFETCH(QStringList, missing);
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    const QSqlDatabase db = catalogue.db();
    setStatuses(db, statuses);
    const QStringList before = statusRows(db);
    // A null status leaves out the my_status element entirely; the "none given" row relies on
    // this.
    const QByteArray given = status.isNull() ? QByteArray() : "<my_status>" + status + "</my_status>";
    const MalImportPlanner planner(db, parseMalDocument(document(entry("Title", given)), {}));
    // missingStatuses lists, before any choice is made, the list's statuses that the catalogue
    // lacks by name.
    QCOMPARE(planner.missingStatuses(), missing);
    // Update on, the row's chosen key, no categories, and statuses added as the row says.
    MalImport import(db, planner.plan({true, other, false, add}));
    while (!import.atEnd())
        import.writeNext();
    import.finish();
    // Gives "key:name" for the stored title, with "?" when the key has no status row.
    QCOMPARE(scalar(db, QStringLiteral("SELECT STATUS || ':' || IFNULL((SELECT DESCRIPTION FROM STATUS "
                                       "WHERE STATUS.STATUS = ANIME.STATUS), '?') FROM ANIME"))
                 .toString(),
             stored);
    // Nothing stored is renumbered: the list only grows by what was added.
    QCOMPARE(statusRows(db).mid(0, before.size()), before);
    // The list grows only by what was added, and only when adding was chosen.
    QCOMPARE(statusRows(db).size(), before.size() + (add ? missing.size() : 0));
}

void TestMalXml::typesGoToCategories_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("existing");       // the title is in the catalogue already, as a Movie
    QTest::addColumn<bool>("add");
    QTest::addColumn<QString>("category");    // afterwards
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QString>("line");        // what the window shows for the type
    const QStringList none;
    QTest::newRow("TV") << QByteArray("TV") << false << false << QStringLiteral("TV Series") << none
                        << QStringLiteral("Type TV \u2192 TV Series (1 entry)");
    QTest::newRow("TV Special") << QByteArray("TV Special") << false << false << QStringLiteral("Special") << none
                                << QStringLiteral("Type TV Special \u2192 Special (1 entry)");
    // A lower-case type still matches TV Special, and the stored Movie title is moved to Special.
    QTest::newRow("TV Special, existing") << QByteArray("tv special") << true << false << QStringLiteral("Special")
                                          << none << QStringLiteral("Type tv special \u2192 Special (1 entry)");
    // Unknown maps to Special for new titles only, and the mapping line says so.
    QTest::newRow("Unknown") << QByteArray("Unknown") << false << false << QStringLiteral("Special") << none
                             << QStringLiteral("Type Unknown \u2192 Special (titles already there keep theirs) (1 entry)");
    // The stored title keeps Movie, as the mapping line above says.
    QTest::newRow("Unknown, existing: kept") << QByteArray("Unknown") << true << false << QStringLiteral("Movie") << none
                                             << QStringLiteral("Type Unknown \u2192 Special (titles already there keep "
                                                               "theirs) (1 entry)");
    // A missing series_type behaves like Unknown, and the line shows it as "(none)".
    QTest::newRow("none given") << QByteArray() << false << false << QStringLiteral("Special") << none
                                << QStringLiteral("Type (none) \u2192 Special (titles already there keep theirs) (1 entry)");
    // Not added, so ONA falls back to the first category, TV Series.
    QTest::newRow("ONA, not added") << QByteArray("ONA") << false << false << QStringLiteral("TV Series")
                                    << QStringList{QStringLiteral("ONA")}
                                    << QStringLiteral("Type ONA \u2192 TV Series, the first category (1 entry)");
    QTest::newRow("ONA, added") << QByteArray("ONA") << false << true << QStringLiteral("ONA")
                                << QStringList{QStringLiteral("ONA")}
                                << QStringLiteral("Type ONA \u2192 ONA, added to the categories (1 entry)");
    // Once added, CM also replaces the stored title's Movie.
    QTest::newRow("CM, added") << QByteArray("CM") << true << true << QStringLiteral("CM")
                               << QStringList{QStringLiteral("CM")}
                               << QStringLiteral("Type CM \u2192 CM, added to the categories (1 entry)");
}

void TestMalXml::typesGoToCategories()
{
    QFETCH(QByteArray, type);
    QFETCH(bool, existing);
    QFETCH(bool, add);
    QFETCH(QString, category);
    QFETCH(QStringList, missing);
    QFETCH(QString, line);
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    const QSqlDatabase db = catalogue.db();
    // The stored title uses category 2, which is Movie, and status 1.
    if (existing)
        insertTitle(db, QStringLiteral("T0001"), QStringLiteral("Title"), 2, 1, 1, 0, 0);
    // A null type leaves the series_type element out.
    const QByteArray given = type.isNull() ? QByteArray() : "<series_type>" + type + "</series_type>";
    const MalImportPlanner planner(
        db, parseMalDocument(document(entry("Title", given + "<my_status>Watching</my_status>")), {}));
    QCOMPARE(planner.missingCategories(), missing);
    const MalPlan plan = planner.plan({true, 1, add, false});
    // Two lines: one for the entry's status and one for its type.
    QCOMPARE(plan.mapping.size(), 2);
    // Watching is missing and adding statuses is off, so it goes to the chosen key 1, Incomplete.
    QCOMPARE(plan.mapping.first(), QStringLiteral("Status Watching \u2192 Incomplete, the status chosen below (1 entry)"));
    QCOMPARE(plan.mapping.last(), line);
    MalImport import(db, plan);
    while (!import.atEnd())
        import.writeNext();
    import.finish();
    // Reads the name of the stored title's category through the join.
    QCOMPARE(scalar(db, QStringLiteral("SELECT DESCRIPTION FROM ANIME JOIN CATEGORY ON CATEGORY.CATEGORY = "
                                       "ANIME.ANIMECATG"))
                 .toString(),
             category);
}

void TestMalXml::completedTitlesStoredComplete_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<int>("episodes");   // series_episodes, 0 unknown
    QTest::addColumn<int>("watched");
    QTest::addColumn<QString>("stored"); // "total|downloaded|copied" already there, empty for a new title
    QTest::addColumn<QString>("after");  // "status|total|downloaded|copied"
    // Completed with every episode watched: total, downloaded and copied all become 26.
    QTest::newRow("completed, all watched") << QByteArray("Completed") << 26 << 26 << QString()
                                            << QStringLiteral("Completed|26|26|26");
    // The number 2 means Completed; downloaded and copied are raised to the total 26 even though
    // only 20 episodes were watched.
    QTest::newRow("completed, fewer watched") << QByteArray("2") << 26 << 20 << QString()
                                              << QStringLiteral("Completed|26|26|26");
    // The list gives no total, so the watched count 12 also becomes the total.
    QTest::newRow("completed, total unknown") << QByteArray("Completed") << 0 << 12 << QString()
                                              << QStringLiteral("Completed|12|12|12");
    // A stored copied count below the total is raised to it.
    QTest::newRow("completed, existing copies raised") << QByteArray("Completed") << 26 << 26
                                                       << QStringLiteral("26|26|5")
                                                       << QStringLiteral("Completed|26|26|26");
    // The list gives no total, so the stored 24 stays, and downloaded and copied are raised to 24
    // rather than to the 12 watched.
    QTest::newRow("completed, existing total kept when the list knows none")
        << QByteArray("Completed") << 0 << 12 << QStringLiteral("24|3|0") << QStringLiteral("Completed|24|24|24");
    // Watching maps to Incomplete; downloaded takes the watched count and copied starts at 0.
    QTest::newRow("watching, new") << QByteArray("Watching") << 26 << 10 << QString()
                                   << QStringLiteral("Incomplete|26|10|0");
    // An update while watching sets downloaded to 10 but keeps the stored copied count of 7.
    QTest::newRow("watching, existing copies kept") << QByteArray("Watching") << 26 << 10 << QStringLiteral("26|8|7")
                                                    << QStringLiteral("Incomplete|26|10|7");
}

void TestMalXml::completedTitlesStoredComplete()
{
    QFETCH(QByteArray, status);
    QFETCH(int, episodes);
    QFETCH(int, watched);
    QFETCH(QString, stored);
    QFETCH(QString, after);
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    const QSqlDatabase db = catalogue.db();
    // An empty stored value leaves the catalogue empty, so the entry is added rather than updated.
    if (!stored.isEmpty()) {
        const QStringList counts = stored.split(u'|');
        // The stored title is category 0, status 1, with the row's three counts.
        insertTitle(db, QStringLiteral("T0001"), QStringLiteral("Title"), 0, 1, counts.at(0).toInt(),
                    counts.at(1).toInt(), counts.at(2).toInt());
    }
    const QString path = catalogue.path(QStringLiteral("list.xml"));
    QVERIFY(writeFile(path, document(entry("Title", "<series_episodes>" + QByteArray::number(episodes)
                                                        + "</series_episodes><my_watched_episodes>"
                                                        + QByteArray::number(watched)
                                                        + "</my_watched_episodes><my_status>" + status
                                                        + "</my_status>"))));
    // Update on and chosen key 1, so Watching is stored as Incomplete.
    importMalFile(db, path, {true, 1, false, false}, false);
    QCOMPARE(titleCounts(db), QStringList{QStringLiteral("Title|") + after});

    // The editor, opening the title, finds nothing to correct and asks nothing.
    ScriptedAnswerer answers;
    // Opens the one imported or updated title in the editor, in edit mode.
    frmKanvoroData editor(EntryRequest{EntryMode::Edit, scalar(db, QStringLiteral("SELECT ANIMEID FROM ANIME")).toString(),
                                       {}, {}});
    QVERIFY(editor.Form_Load());
    // No message was shown while the editor loaded, so it found nothing to correct in the counts
    // written by the import.
    QCOMPARE(answers.shown().size(), 0);
}

void TestMalXml::exportWritesEachStatusByName_data()
{
    QTest::addColumn<QString>("description"); // the title's status in the catalogue; "?" for a key with no row
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("counts");      // total, watching, completed, on hold, dropped, plan to watch
    QTest::newRow("Completed") << QStringLiteral("Completed") << QStringLiteral("Completed")
                               << QStringLiteral("1 0 1 0 0 0");
    QTest::newRow("Dropped") << QStringLiteral("Dropped") << QStringLiteral("Dropped") << QStringLiteral("1 0 0 0 1 0");
    QTest::newRow("on hold") << QStringLiteral("on hold") << QStringLiteral("On-Hold") << QStringLiteral("1 0 0 1 0 0");
    QTest::newRow("Plan-to-watch") << QStringLiteral("Plan-to-watch") << QStringLiteral("Plan to Watch")
                                   << QStringLiteral("1 0 0 0 0 1");
    QTest::newRow("WATCHING") << QStringLiteral("WATCHING") << QStringLiteral("Watching")
                              << QStringLiteral("1 1 0 0 0 0");
    QTest::newRow("a status the list lacks") << QStringLiteral("Still downloading") << QStringLiteral("Watching")
                                             << QStringLiteral("1 1 0 0 0 0");
    QTest::newRow("a key with no status") << QStringLiteral("?") << QStringLiteral("Watching")
                                          << QStringLiteral("1 1 0 0 0 0");
}

void TestMalXml::exportWritesEachStatusByName()
{
    QFETCH(QString, description);
    QFETCH(QString, written);
    QFETCH(QString, counts);
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    const QSqlDatabase db = catalogue.db();
    // The title's status is key 4, named by the row's description, with a key 0 "Other" beside it.
    // For "?", only key 0 exists, so key 4 has no row.
    setStatuses(db, description == QLatin1String("?") ? QStringLiteral("0:Completed")
                                                      : QStringLiteral("0:Other|4:") + description);
    // Status 4 and total, downloaded and copied all 1.
    insertTitle(db, QStringLiteral("T0001"), QStringLiteral("Title"), 0, 4, 1, 1, 1);
    const QString path = catalogue.path(QStringLiteral("out.xml"));
    generateMalList(db.databaseName(), ListQuery{}, path);
    // The status is written in the list's own spelling; names the list does not have, and keys
    // with no row, are written as Watching.
    QCOMPARE(elementTexts(path, {QStringLiteral("my_status")}), QStringList{written});
    // The header counts come out in the order the counts column names them: one title, counted in
    // the bucket of its written status.
    QCOMPARE(elementTexts(path, {QStringLiteral("user_total_anime"), QStringLiteral("user_total_watching"),
                                 QStringLiteral("user_total_completed"), QStringLiteral("user_total_onhold"),
                                 QStringLiteral("user_total_dropped"), QStringLiteral("user_total_plantowatch")})
                 .join(u' '),
             counts);
}

void TestMalXml::everyStatusRoundTrips()
{
    // A catalogue whose statuses name the list's five, with a gap in the keys, written and read back into a new
    // catalogue that gets the statuses it lacks added: every title keeps its status by name.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xml"));
    const QStringList names{QStringLiteral("Watching"), QStringLiteral("Completed"), QStringLiteral("On Hold"),
                            QStringLiteral("Dropped"), QStringLiteral("Plan to Watch")};
    QStringList expected;
    {
        CatalogueFixture source;
        QVERIFY(source.isValid());
        // Keys 2, 0, 3, 5 and 6, leaving gaps at 1 and 4.
        setStatuses(source.db(), QStringLiteral("0:Completed|2:Watching|3:On Hold|5:Dropped|6:Plan to Watch"));
        // keys[i] is the key of the status named names[i], so title i + 1 carries names[i].
        const int keys[] = {2, 0, 3, 5, 6};
        for (int i = 0; i < 5; ++i) {
            insertTitle(source.db(), QStringLiteral("T000") + QString::number(i + 1),
                        QStringLiteral("Title ") + QString::number(i + 1), 0, keys[i], 12, 12, 12);
            expected << QStringLiteral("Title ") + QString::number(i + 1) + u'|' + names.at(i);
        }
        generateMalList(source.db().databaseName(), ListQuery{}, path);
    }
    // The source's "On Hold" is written in the list's spelling, On-Hold.
    QCOMPARE(elementTexts(path, {QStringLiteral("my_status")}),
             (QStringList{QStringLiteral("Watching"), QStringLiteral("Completed"), QStringLiteral("On-Hold"),
                          QStringLiteral("Dropped"), QStringLiteral("Plan to Watch")}));
    CatalogueFixture target;
    QVERIFY(target.isValid());
    // This time the missing statuses are added.
    const MalPlan plan = importMalFile(target.db(), path, {true, 1, false, true}, false);
    // Completed is already in the target, so four statuses are new, in the order the titles bring
    // them.
    QCOMPARE(plan.newStatuses, (QStringList{QStringLiteral("Watching"), QStringLiteral("On-Hold"),
                                            QStringLiteral("Dropped"), QStringLiteral("Plan to Watch")}));
    QStringList back;
    for (const QString &row : titleCounts(target.db()))
        back << row.section(u'|', 0, 1);
    // Title 3 comes back under the list's spelling, because that is the name its status was added
    // with.
    expected[2] = QStringLiteral("Title 3|On-Hold");
    QCOMPARE(back, expected);
    // The seeded keys 0 to 2 stay, and the four added statuses take 3 to 6 in the order they were
    // added.
    QCOMPARE(statusRows(target.db()),
             (QStringList{QStringLiteral("0:Completed"), QStringLiteral("1:Incomplete"),
                          QStringLiteral("2:Still downloading"), QStringLiteral("3:Watching"), QStringLiteral("4:On-Hold"),
                          QStringLiteral("5:Dropped"), QStringLiteral("6:Plan to Watch")}));
}

void TestMalXml::cancelledReadingReadsNothing()
{
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    QByteArray entries;
    // 2000 entries give the reader enough steps to report progress more than three times.
    for (int i = 0; i < 2000; ++i)
        entries += entry("Title " + QByteArray::number(i));
    const QString path = catalogue.path(QStringLiteral("list.xml"));
    QVERIFY(writeFile(path, document(entries)));
    const QString database = catalogue.db().databaseName();

    // Told as it goes, from 0 to 1000, and whole when nothing cancels.
    QList<int> told;
    // The callback receives progress in thousandths and returns whether reading should go on.
    const auto planner = planMalFile(path, database, [&told](int permille) {
        told << permille;
        return true;
    });
    QVERIFY(planner);
    QCOMPARE(planner->entries().size(), 2000);
    QVERIFY(told.size() > 3);
    // Progress never goes backwards, and it ends at 1000 when nothing cancels.
    QVERIFY(std::is_sorted(told.cbegin(), told.cend()));
    QCOMPARE(told.last(), 1000);

    // Cancelled midway through the entries: nothing comes back.
    int calls = 0;
    // The callback says stop on its third call; planMalFile then returns nothing.
    QVERIFY(!planMalFile(path, database, [&calls](int) { return ++calls < 3; }));
    // Exactly three calls: none comes after the one that said stop.
    QCOMPARE(calls, 3);
    QCOMPARE(titleCount(catalogue.db()), 0);
}

void TestMalXml::cancelWhileWritingTakesEverythingBack()
{
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    const QSqlDatabase db = catalogue.db();
    // The fixture list also names Cowboy Bebop, so the cancelled import would have changed this
    // stored title as well as added new ones.
    insertTitle(db, QStringLiteral("C0001"), QStringLiteral("Cowboy Bebop"), 1, 1, 12, 5, 0);
    const QStringList before = titleRows(db);
    const QStringList statusesBefore = statusRows(db);
    ScriptedAnswerer answers;
    frmMalImport window(nullptr, {});
    QVERIFY(window.loadFile(fixture(QStringLiteral("animelist.xml"))));
    window.findChild<QCheckBox *>(QStringLiteral("chkAddCategories"))->setChecked(true);
    window.findChild<QCheckBox *>(QStringLiteral("chkAddStatuses"))->setChecked(true);
    QSignalSpy ended(&window, &frmMalImport::importEnded);
    // The import starts and returns while it is still running, which is what lets it be cancelled
    // between slices.
    window.cmdImport_Click();
    QVERIFY(window.isImporting());
    // Everything waits but Cancel.
    QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("cmdImport"))->isEnabled());
    QVERIFY(window.findChild<QPushButton *>(QStringLiteral("cmdCancel"))->isEnabled());
    // Rejecting the window cancels the running import.
    window.reject();
    QVERIFY(!window.isImporting());
    // importEnded fires once, with false for a cancelled import.
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().first().toBool(), false);
    QCOMPARE(answers.lastText(), QStringLiteral("The import was cancelled. The titles it had written were taken back: "
                                                "the catalogue is as it was before."));
    QCOMPARE(titleRows(db), before);
    QCOMPARE(statusRows(db), statusesBefore);
    // Categories are back to the 4 seeded ones, even though adding ONA was ticked.
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM CATEGORY")).toInt(), 4);
    // No addresses remain: the stored title had none, and the new ones were taken back with their
    // titles.
    QCOMPARE(sites(db), QStringList());
    // A slice already queued finds nothing to write.
    QTest::qWait(50);
    // After the wait, the titles are still as they were before the import.
    QCOMPARE(titleRows(db), before);
}

void TestMalXml::windowCountsThenImports()
{
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    ScriptedAnswerer answers;
    int refreshed = 0;
    {
        // The callback counts how often the window calls back after importing.
        frmMalImport window(nullptr, [&refreshed] { ++refreshed; });
        // The compressed fixture, loaded under its .gz name.
        QVERIFY(window.loadFile(fixture(QStringLiteral("animelist.xml.gz"))));
        const auto *counts = window.findChild<QLabel *>(QStringLiteral("lblCounts"));
        // The counts come from the planner's summary, before anything is written.
        QCOMPARE(counts->text(), QStringLiteral("New titles: 4    To update: 0    Unchanged: 0"));
        // The three entries the planner left out, one line each.
        QCOMPARE(window.findChild<QListWidget *>(QStringLiteral("lstSkipped"))->count(), 3);
        // The chosen status starts at Incomplete, key 1, the planner's defaultOtherStatus.
        QCOMPARE(window.findChild<QComboBox *>(QStringLiteral("cboStatus"))->currentText(), QStringLiteral("Incomplete"));
        auto *addCategories = window.findChild<QCheckBox *>(QStringLiteral("chkAddCategories"));
        QVERIFY(addCategories->isVisibleTo(&window));
        // The checkbox text lists the missing names; the ampersand marks the shortcut letter.
        QCOMPARE(addCategories->text(), QStringLiteral("&Add the missing categories: ONA"));
        auto *addStatuses = window.findChild<QCheckBox *>(QStringLiteral("chkAddStatuses"));
        QVERIFY(addStatuses->isVisibleTo(&window));
        QCOMPARE(addStatuses->text(), QStringLiteral("Add the missing s&tatuses: Watching, Dropped"));
        // Where each status and type goes is shown before anything is written, and follows the choices.
        const auto mapping = [&window] {
            const auto *list = window.findChild<QListWidget *>(QStringLiteral("lstMapping"));
            QStringList lines;
            for (int row = 0; row < list->count(); ++row)
                lines << list->item(row)->text();
            return lines;
        };
        QCOMPARE(mapping(), (QStringList{
                                QStringLiteral("Status Watching \u2192 Incomplete, the status chosen below (1 entry)"),
                                QStringLiteral("Status Completed \u2192 Completed (2 entries)"),
                                QStringLiteral("Status Dropped \u2192 Incomplete, the status chosen below (1 entry)"),
                                QStringLiteral("Type TV \u2192 TV Series (2 entries)"),
                                QStringLiteral("Type Movie \u2192 Movie (1 entry)"),
                                QStringLiteral("Type ONA \u2192 TV Series, the first category (1 entry)")}));
        // Ticking both boxes rebuilds the mapping at once, before any import.
        addCategories->setChecked(true);
        addStatuses->setChecked(true);
        QCOMPARE(mapping().at(0), QStringLiteral("Status Watching \u2192 Watching, added to the statuses (1 entry)"));
        QCOMPARE(mapping().at(5), QStringLiteral("Type ONA \u2192 ONA, added to the categories (1 entry)"));
        // Nothing is written before Import.
        QCOMPARE(titleCount(catalogue.db()), 0);

        QSignalSpy ended(&window, &frmMalImport::importEnded);
        window.cmdImport_Click();
        // The import runs in slices on the event loop; wait runs the loop for up to 10 seconds
        // until importEnded.
        QVERIFY(ended.wait(10000));
        QCOMPARE(ended.first().first().toBool(), true);
        QCOMPARE(answers.lastText(), QStringLiteral("Imported 4 titles: 4 new, 0 updated, 0 unchanged."));
        // The window called back exactly once, after the import.
        QCOMPARE(refreshed, 1);
        QCOMPARE(titleCount(catalogue.db()), 4);
        // Dropped and Watching were added as statuses, so the titles carry them by name; completed
        // titles have copied equal to their total.
        QCOMPARE(titleCounts(catalogue.db()),
                 (QStringList{QStringLiteral("Cowboy Bebop|Completed|26|26|26"),
                              QStringLiteral("Pokémon: The Ñ Special|Dropped|0|3|0"),
                              QStringLiteral("Tom & Jerry's <\"Show\">|Completed|1|1|1"),
                              QStringLiteral("進撃の巨人|Watching|25|12|0")}));
    }
    {
        // Opened again on the same list: every title is there already.
        frmMalImport window(nullptr, {});
        // The plain fixture names the same titles as the compressed one.
        QVERIFY(window.loadFile(fixture(QStringLiteral("animelist.xml"))));
        // Every category the list needs now exists, so the checkbox is hidden.
        QVERIFY(!window.findChild<QCheckBox *>(QStringLiteral("chkAddCategories"))->isVisibleTo(&window));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblCounts"))->text(),
                 QStringLiteral("New titles: 0    To update: 0    Unchanged: 4"));
        QVERIFY(!window.findChild<QCheckBox *>(QStringLiteral("chkAddStatuses"))->isVisibleTo(&window));
        // Every status of the list is now in the catalogue by name: the choice for the rest changes nothing.
        window.findChild<QComboBox *>(QStringLiteral("cboStatus"))->setCurrentIndex(2);
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblCounts"))->text(),
                 QStringLiteral("New titles: 0    To update: 0    Unchanged: 4"));
        // With nothing to update, unticking update changes no count.
        window.findChild<QCheckBox *>(QStringLiteral("chkUpdate"))->setChecked(false);
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblCounts"))->text(),
                 QStringLiteral("New titles: 0    To update: 0    Unchanged: 4"));
    }
    {
        // A refused file is told through the error report, and the window is not shown.
        const QString path = catalogue.path(QStringLiteral("other.xml"));
        QVERIFY(writeFile(path, "<kanvorolist/>"));
        frmMalImport window(nullptr, {});
        // loadFile returns false, and the reason goes through the answerer.
        QVERIFY(!window.loadFile(path));
        QVERIFY2(answers.lastText().contains(QLatin1String("its root element is <kanvorolist>")),
                 qPrintable(answers.lastText()));
    }
}

void TestMalXml::generateWindowWritesTheShownTitles()
{
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    // The expected output shows that category 2 is written as Movie and 0 as TV, and status 0 as
    // Completed; Bleach has status 1.
    catalogue.addTitle(QStringLiteral("A0001"), QStringLiteral("Akira"), 2, 0);
    catalogue.addTitle(QStringLiteral("B0001"), QStringLiteral("Bleach"), 0, 1);
    catalogue.addTitle(QStringLiteral("C0001"), QStringLiteral("Clannad"), 0, 0);
    ScriptedAnswerer answers;
    const QString target = catalogue.path(QStringLiteral("completed.xml"));
    // The answerer gives this file name when the window asks where to save.
    answers.queueFileName(target);
    MainListChoices choices;
    choices.show = QStringList{QStringLiteral("All"), QStringLiteral("Favourite animes"),
                               QStringLiteral("Completed animes"), QStringLiteral("Incomplete animes")};
    // Index 2 shows only completed titles, so Bleach is left out.
    choices.showIndex = 2;
    choices.sortBy = QStringList{QStringLiteral("Favourite"), QStringLiteral("Anime ID"), QStringLiteral("Anime Title")};
    choices.sortByIndex = 2;
    // Sorted by title in descending order, so Clannad comes before Akira.
    choices.strSortBy = QStringLiteral("ANIMETITLE DESC");
    frmGenerate window(nullptr, ListKind::MyAnimeList, choices);
    QVERIFY(window.loaded());
    QCOMPARE(window.windowTitle(), QStringLiteral("Generate MyAnimeList XML List"));
    // The list's fields are fixed: shown ticked, nothing to choose.
    QVERIFY(!window.findChild<QListWidget *>(QStringLiteral("lstField"))->isEnabled());
    QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("cmdSelNone"))->isEnabled());

    // generationFinished carries whether the list was written.
    QSignalSpy finished(&window, &frmGenerate::generationFinished);
    window.cmdGenerate_Click();
    QVERIFY(finished.wait(10000));
    // On failure, the message the window showed is printed.
    QVERIFY2(finished.first().first().toBool(), qPrintable(answers.lastText()));
    QCOMPARE(answers.lastText(), QStringLiteral("MyAnimeList XML List generated."));

    // The shown titles only (the completed ones), in the chosen order, and the counts of the list.
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&written);
    QStringList values;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement
            && (xml.name() == QLatin1String("series_title") || xml.name() == QLatin1String("series_type")
                || xml.name() == QLatin1String("my_status") || xml.name() == QLatin1String("user_total_anime")))
            values << xml.readElementText();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // user_total_anime comes first because the header precedes the entries: two titles, then
    // title, type and status for each one in order.
    QCOMPARE(values, (QStringList{QStringLiteral("2"), QStringLiteral("Clannad"), QStringLiteral("TV"),
                                  QStringLiteral("Completed"), QStringLiteral("Akira"), QStringLiteral("Movie"),
                                  QStringLiteral("Completed")}));
}

// QTEST_MAIN supplies a main that runs TestMalXml. The moc include supplies the meta-object code
// for the class, which is declared in this .cpp file.
QTEST_MAIN(TestMalXml)
#include "tst_malxml.moc"
