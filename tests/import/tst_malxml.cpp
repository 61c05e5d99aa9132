#include "cataloguefixture.h"
#include "failure.h"
#include "frmgenerate.h"
#include "frmmalimport.h"
#include "malimport.h"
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

QByteArray entry(const QByteArray &title, const QByteArray &rest = {})
{
    return "<anime><series_title><![CDATA[" + title + "]]></series_title>" + rest + "</anime>\n";
}

QByteArray gzip(const QByteArray &data)
{
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return done ? out : QByteArray();
}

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
        for (int column = 1; column < 9; ++column)
            values << select.value(column).toString();
        rows << values.join(u'|');
    }
    return rows;
}

QStringList sites(const QSqlDatabase &db)
{
    SqlStatement select(db, QStringLiteral("SELECT ANIMEID, LINENUM, WEBSITE FROM WEBSITE ORDER BY ANIMEID, LINENUM"));
    QStringList rows;
    while (select.next())
        rows << select.value(0).toString() + u'|' + select.value(1).toString() + u'|' + select.value(2).toString();
    return rows;
}

int titleCount(const QSqlDatabase &db)
{
    return scalar(db, QStringLiteral("SELECT count(*) FROM ANIME")).toInt();
}

const MalChoices addingCategories{true, 1, true};

}

class TestMalXml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
    void failureWritesNothing();
    void roundTrip_data();
    void roundTrip();
    void windowCountsThenImports();
    void generateWindowWritesTheShownTitles();
};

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
    if (file.endsWith(QLatin1String(".gz"))) {
        path = catalogue.path(QStringLiteral("list.xml"));
        QVERIFY(QFile::copy(fixture(file), path));
    }

    const MalImportPlanner planner(db, parseMalDocument(readMalFile(path), file));
    QCOMPARE(planner.missingCategories(), QStringList{QStringLiteral("ONA")});
    QCOMPARE(planner.statusNames().at(planner.defaultOtherStatus()), QStringLiteral("Incomplete"));
    QCOMPARE(planner.skipped(),
             (QStringList{QStringLiteral("Entry 5 (line 79) was left out: it has no series_title."),
                          QStringLiteral("Entry 6 \"Score Of Words\" (line 88) was left out: my_score 'eight' is not a "
                                         "whole number from 0 to 10."),
                          QStringLiteral("Entry 7 \"cowboy bebop\" (line 97) was left out: it repeats the title of "
                                         "entry 1.")}));
    const MalPlan plan = planner.plan(addingCategories);
    QCOMPARE(plan.added, 4);
    QCOMPARE(plan.updated + plan.unchanged, 0);
    MalImport import(db, plan);
    while (!import.atEnd())
        import.writeNext();
    import.finish();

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
    const MalPlan again = MalImportPlanner(db, parseMalDocument(readMalFile(path), file)).plan(addingCategories);
    QCOMPARE(again.added + again.updated, 0);
    QCOMPARE(again.unchanged, 4);
}

void TestMalXml::refusedFilesWriteNothing_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("not XML") << QByteArray("Title,Score\nCowboy Bebop,9\n")
                             << QStringLiteral("is not a well-formed XML document");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("is not a well-formed XML document");
    QTest::newRow("another root") << QByteArray("<kanvorolist><anime/></kanvorolist>")
                                  << QStringLiteral("its root element is <kanvorolist>, not <myanimelist>");
    QTest::newRow("cut off inside an entry")
        << QByteArray("<?xml version=\"1.0\"?>\n<myanimelist>\n<anime><series_title>Fine</series_title></anime>\n"
                      "<anime><series_title>Broken</series_title><my_score>1")
        << QStringLiteral(", in Entry 2 \"Broken\" (line 4))");
    QTest::newRow("entities declared") << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE myanimelist [\n"
                                                     "<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;\">\n]>\n"
                                                     "<myanimelist><anime><series_title>&b;</series_title></anime>"
                                                     "</myanimelist>")
                                       << QStringLiteral("it carries a document type declaration");
    QTest::newRow("outside entity") << QByteArray("<!DOCTYPE myanimelist SYSTEM \"file:///etc/passwd\">"
                                                  "<myanimelist/>")
                                    << QStringLiteral("it carries a document type declaration");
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
        importMalFile(catalogue.db(), path, {});
        QFAIL("The file was read");
    } catch (const Failure &failure) {
        QCOMPARE(failure.number(), kBadFileFormat);
        QVERIFY2(failure.description().contains(message), qPrintable(failure.description()));
        QVERIFY(failure.description().contains(QLatin1String("'list.xml'")));
    }
    QCOMPARE(titleCount(catalogue.db()), 0);
}

void TestMalXml::entriesLeftOutAreNamed_data()
{
    QTest::addColumn<QByteArray>("rest");
    QTest::addColumn<QString>("reason");
    QTest::newRow("score not a number") << QByteArray("<my_score>8.5</my_score>")
                                        << QStringLiteral("my_score '8.5' is not a whole number from 0 to 10.");
    QTest::newRow("score past 10") << QByteArray("<my_score>11</my_score>")
                                   << QStringLiteral("my_score '11' is not a whole number from 0 to 10.");
    QTest::newRow("negative episodes")
        << QByteArray("<series_episodes>-3</series_episodes>")
        << QStringLiteral("series_episodes '-3' is not a whole number from 0 to 2147483647.");
    QTest::newRow("episodes past the catalogue's numbers")
        << QByteArray("<my_watched_episodes>99999999999</my_watched_episodes>")
        << QStringLiteral("my_watched_episodes '99999999999' is not a whole number from 0 to 2147483647.");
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
    QCOMPARE(gunzipBounded(gzip(list), 1024, {}), list);
    // A few kilobytes that unpack far past the cap are stopped at the cap.
    const QByteArray bomb = gzip(QByteArray(4 * 1024 * 1024, ' '));
    QVERIFY(bomb.size() < 16 * 1024);
    QVERIFY_THROWS_EXCEPTION(Failure, gunzipBounded(bomb, 1024 * 1024, QStringLiteral("bomb.xml.gz")));
    QVERIFY_THROWS_EXCEPTION(Failure, gunzipBounded(gzip(list).left(30), 1024, {}));

    // A file past the cap is refused before it is read.
    QTemporaryDir dir;
    QFile huge(dir.filePath(QStringLiteral("huge.xml")));
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(kMalMaxBytes + 1));
    huge.close();
    try {
        readMalFile(huge.fileName());
        QFAIL("The file was read");
    } catch (const Failure &failure) {
        QVERIFY2(failure.description().contains(QLatin1String("more than 200 MB")), qPrintable(failure.description()));
    }
}

void TestMalXml::existingTitlesUpdatedOrLeftAlone_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("updated");
    // The list has no comment and no genre: the stored ones stay.
    QTest::newRow("updated") << true << QStringLiteral("COWBOY BEBOP|2|1|26|20|2|kept|2") << 1;
    QTest::newRow("left alone") << false << QStringLiteral("COWBOY BEBOP|1|1|12|5|0|kept|4") << 0;
}

void TestMalXml::existingTitlesUpdatedOrLeftAlone()
{
    QFETCH(bool, update);
    QFETCH(QString, expected);
    QFETCH(int, updated);
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    const QSqlDatabase db = catalogue.db();
    runSql(db, QStringLiteral("INSERT INTO ANIME(ANIMEID, ANIMETITLE, ANIMECATG, ANIMEGENRE, EPITOTAL, EPIDL, EPICOPIED, "
                              "STATUS, COMMENT, FAVOURITE, RATING, OPTIONAL01, OPTIONAL02, OPTIONAL03, OPTIONAL04, "
                              "OPTIONAL05, OPTIONAL06, OPTIONAL07, OPTIONAL08, OPTIONAL09, OPTIONAL10) VALUES('C0001', "
                              "'COWBOY BEBOP', 1, '1', 12, 5, 0, 0, 'kept', 0, 4, '', '', '', '', '', '', '', '', '', '')"));
    runSql(db, QStringLiteral("INSERT INTO WEBSITE(ANIMEID, LINENUM, WEBSITE) VALUES('C0001', '00003', 'http://x.org')"));
    const QString path = catalogue.path(QStringLiteral("list.xml"));
    QVERIFY(writeFile(path, document(entry(" Cowboy Bebop ", "<series_animedb_id>1</series_animedb_id><series_type>Movie"
                                                              "</series_type><series_episodes>26</series_episodes>"
                                                              "<my_watched_episodes>20</my_watched_episodes><my_score>"
                                                              "5</my_score><my_status>Watching</my_status>"))));
    const MalPlan plan = importMalFile(db, path, {update, 2, false}, false);
    QCOMPARE(plan.added, 0);
    QCOMPARE(plan.updated, updated);
    QCOMPARE(plan.unchanged, 1 - updated);
    QCOMPARE(titleRows(db), QStringList{expected});
    QCOMPARE(sites(db).size(), update ? 2 : 1);
    if (update)
        QCOMPARE(sites(db).last(), QStringLiteral("C0001|00004|https://myanimelist.net/anime/1"));
}

void TestMalXml::failureWritesNothing()
{
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    const QSqlDatabase db = catalogue.db();
    runSql(db, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ANIME WHEN NEW.ANIMETITLE = 'Third' "
                              "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QString path = catalogue.path(QStringLiteral("list.xml"));
    QVERIFY(writeFile(path, document(entry("First", "<series_type>ONA</series_type><series_animedb_id>3"
                                                    "</series_animedb_id>")
                                     + entry("Second") + entry("Third"))));
    QVERIFY_THROWS_EXCEPTION(Failure, importMalFile(db, path, addingCategories));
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
    QTest::addColumn<int>("statusBack"); // the list knows only Completed and the rest
    QTest::newRow("plain") << QStringLiteral("Cowboy Bebop") << 0 << QStringLiteral("0, 18") << 26 << 26 << 0
                           << QStringLiteral("Best.") << 0 << 0;
    QTest::newRow("markup, quotes and a CDATA end") << QStringLiteral("Tom & Jerry's <\"Show\"> ]]> &amp;") << 2
                                                    << QString() << 1 << 1 << 2
                                                    << QStringLiteral("a < b && c > d\n'quoted' \"twice\" <![CDATA[")
                                                    << 4 << 1;
    QTest::newRow("Japanese") << QStringLiteral("進撃の巨人") << 1 << QStringLiteral("3, 6") << 25 << 12 << 1
                              << QStringLiteral("巨人 ‑ 第一期") << 2 << 1;
    QTest::newRow("accents, no rating, unknown total") << QStringLiteral("Pokémon: Ñandú Émigré") << 3
                                                       << QStringLiteral("2, 13, 20") << 0 << 3 << 0 << QString()
                                                       << 5 << 0;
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
        runSql(source.db(),
               QStringLiteral("INSERT INTO ANIME(ANIMEID, ANIMETITLE, ANIMECATG, ANIMEGENRE, EPITOTAL, EPIDL, EPICOPIED, "
                              "STATUS, COMMENT, FAVOURITE, RATING, OPTIONAL01, OPTIONAL02, OPTIONAL03, OPTIONAL04, "
                              "OPTIONAL05, OPTIONAL06, OPTIONAL07, OPTIONAL08, OPTIONAL09, OPTIONAL10) "
                              "VALUES('X0001', ?, ?, ?, ?, ?, 7, ?, ?, 0, ?, '', '', '', '', '', '', '', '', '', '')"),
               {title, category, genres, total, downloaded, status, comment, rating});
        runSql(source.db(), QStringLiteral("INSERT INTO WEBSITE(ANIMEID, LINENUM, WEBSITE) VALUES('X0001', '00001', "
                                           "'https://myanimelist.net/anime/4242/Some_Title')"));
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
    QCOMPARE(elements, QStringList{QStringLiteral("4242")});

    CatalogueFixture target;
    QVERIFY(target.isValid());
    const MalPlan plan = importMalFile(target.db(), path, {true, 1, false}, false);
    QCOMPARE(plan.added, 1);
    const QStringList expected{title, QString::number(category), genres, QString::number(total),
                               QString::number(downloaded), QString::number(statusBack), comment,
                               QString::number(rating)};
    QCOMPARE(titleRows(target.db()), QStringList{expected.join(u'|')});
    QCOMPARE(sites(target.db()).size(), 1);
    QVERIFY(sites(target.db()).first().endsWith(QLatin1String("|https://myanimelist.net/anime/4242")));
}

void TestMalXml::windowCountsThenImports()
{
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    ScriptedAnswerer answers;
    int refreshed = 0;
    {
        frmMalImport window(nullptr, [&refreshed] { ++refreshed; });
        QVERIFY(window.loadFile(fixture(QStringLiteral("animelist.xml.gz"))));
        const auto *counts = window.findChild<QLabel *>(QStringLiteral("lblCounts"));
        QCOMPARE(counts->text(), QStringLiteral("New titles: 4    To update: 0    Unchanged: 0"));
        QCOMPARE(window.findChild<QListWidget *>(QStringLiteral("lstSkipped"))->count(), 3);
        QCOMPARE(window.findChild<QComboBox *>(QStringLiteral("cboStatus"))->currentText(), QStringLiteral("Incomplete"));
        auto *addCategories = window.findChild<QCheckBox *>(QStringLiteral("chkAddCategories"));
        QVERIFY(addCategories->isVisibleTo(&window));
        QCOMPARE(addCategories->text(), QStringLiteral("&Add the missing categories: ONA"));
        addCategories->setChecked(true);
        // Nothing is written before Import.
        QCOMPARE(titleCount(catalogue.db()), 0);

        QSignalSpy ended(&window, &frmMalImport::importEnded);
        window.cmdImport_Click();
        QVERIFY(ended.wait(10000));
        QCOMPARE(ended.first().first().toBool(), true);
        QCOMPARE(answers.lastText(), QStringLiteral("Imported 4 titles: 4 new, 0 updated, 0 unchanged."));
        QCOMPARE(refreshed, 1);
        QCOMPARE(titleCount(catalogue.db()), 4);
    }
    {
        // Opened again on the same list: every title is there already.
        frmMalImport window(nullptr, {});
        QVERIFY(window.loadFile(fixture(QStringLiteral("animelist.xml"))));
        QVERIFY(!window.findChild<QCheckBox *>(QStringLiteral("chkAddCategories"))->isVisibleTo(&window));
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblCounts"))->text(),
                 QStringLiteral("New titles: 0    To update: 0    Unchanged: 4"));
        // Another status for the titles not completed makes them titles to update.
        window.findChild<QComboBox *>(QStringLiteral("cboStatus"))->setCurrentIndex(2);
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblCounts"))->text(),
                 QStringLiteral("New titles: 0    To update: 2    Unchanged: 2"));
        window.findChild<QCheckBox *>(QStringLiteral("chkUpdate"))->setChecked(false);
        QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblCounts"))->text(),
                 QStringLiteral("New titles: 0    To update: 0    Unchanged: 4"));
    }
    {
        // A refused file is told through the error report, and the window is not shown.
        const QString path = catalogue.path(QStringLiteral("other.xml"));
        QVERIFY(writeFile(path, "<kanvorolist/>"));
        frmMalImport window(nullptr, {});
        QVERIFY(!window.loadFile(path));
        QVERIFY2(answers.lastText().contains(QLatin1String("its root element is <kanvorolist>")),
                 qPrintable(answers.lastText()));
    }
}

void TestMalXml::generateWindowWritesTheShownTitles()
{
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    catalogue.addTitle(QStringLiteral("A0001"), QStringLiteral("Akira"), 2, 0);
    catalogue.addTitle(QStringLiteral("B0001"), QStringLiteral("Bleach"), 0, 1);
    catalogue.addTitle(QStringLiteral("C0001"), QStringLiteral("Clannad"), 0, 0);
    ScriptedAnswerer answers;
    const QString target = catalogue.path(QStringLiteral("completed.xml"));
    answers.queueFileName(target);
    MainListChoices choices;
    choices.show = QStringList{QStringLiteral("All"), QStringLiteral("Favourite animes"),
                               QStringLiteral("Completed animes"), QStringLiteral("Incomplete animes")};
    choices.showIndex = 2;
    choices.sortBy = QStringList{QStringLiteral("Favourite"), QStringLiteral("Anime ID"), QStringLiteral("Anime Title")};
    choices.sortByIndex = 2;
    choices.strSortBy = QStringLiteral("ANIMETITLE DESC");
    frmGenerate window(nullptr, ListKind::MyAnimeList, choices);
    QVERIFY(window.loaded());
    QCOMPARE(window.windowTitle(), QStringLiteral("Generate MyAnimeList XML List"));
    // The list's fields are fixed: shown ticked, nothing to choose.
    QVERIFY(!window.findChild<QListWidget *>(QStringLiteral("lstField"))->isEnabled());
    QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("cmdSelNone"))->isEnabled());

    QSignalSpy finished(&window, &frmGenerate::generationFinished);
    window.cmdGenerate_Click();
    QVERIFY(finished.wait(10000));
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
    QCOMPARE(values, (QStringList{QStringLiteral("2"), QStringLiteral("Clannad"), QStringLiteral("TV"),
                                  QStringLiteral("Completed"), QStringLiteral("Akira"), QStringLiteral("Movie"),
                                  QStringLiteral("Completed")}));
}

QTEST_MAIN(TestMalXml)
#include "tst_malxml.moc"
