/*
 * Tests the start-up path that opens the catalogue named in the settings and, when its stored
 * version is older than the program's, asks and then upgrades it. Each test builds a Start, which
 * points the program's globals at a temporary folder and replaces showing the main window and
 * ending the program with counters. The test then writes an old catalogue with writeOldCatalogue,
 * may edit it over a separate connection, runs LoadKanvoroList, and checks the messages shown, the
 * counters, the resulting tables and the files beside the catalogue. MemorySource feeds
 * copyOldRows directly with rows held in memory.
 */
#include "appglobals.h"
#include "catalogue.h"
#include "fieldtables.h"
#include "loadkanvorolist.h"
#include "oldcatalogue.h"
#include "schema.h"
#include "scriptedanswerer.h"
#include "sql.h"
#include "upgrade.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

namespace {

// The question asked before an upgrade, compared word for word.
const QString kQuestion = QStringLiteral("Database file is not up-to-date. Do you want to update the database file?");

// A missing or unreadable file gives an empty array, so byte comparisons need no separate check
// that the file exists.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A program folder whose settings name the catalogue, and a start that records what it would do.
class Start
{
public:
    // Overwrites program-wide globals, so each test's Start replaces the settings and hooks of the
    // one before. AppVersion 1.8.3 is the program version that stored versions are compared with.
    Start()
    {
        AppPath = m_dir.path() + u'/';
        AppVersion = QStringLiteral("1.8.3");
        // The settings file is created in the temporary folder, and its DB FILENAME entry names
        // the catalogue path that LoadKanvoroList opens.
        ensureSettingsFile(AppPath);
        Settings.setFile(AppPath + QStringLiteral("kanvorolist.ini"));
        Settings.writeValue(QStringLiteral("DB"), QStringLiteral("FILENAME"), catalogue());
        // Both hooks capture this, so they count into this Start's fields and must be cleared
        // before it is destroyed.
        setMainWindowShower([this] { ++shown; });
        setProgramEnder([this] { ++ended; });
    }
    ~Start()
    {
        // Closing the catalogue and resetting both hooks keeps later tests from reaching a
        // destroyed Start or a file open in a removed folder.
        CloseCatalogue();
        setMainWindowShower({});
        setProgramEnder({});
    }
    QString catalogue() const { return m_dir.filePath(QStringLiteral("kanvorolist.db")); }
    void run() { LoadKanvoroList(); }
    // Reads one value over the program's own catalogue connection, which run leaves open.
    QVariant value(const QString &sql) const { return scalar(cnCatalogue(), sql); }

    // Records every message box shown. The upgrade tests queue no answer and still see the upgrade
    // happen, so with nothing queued the question lets it go ahead.
    ScriptedAnswerer answers;
    int shown = 0;
    int ended = 0;

private:
    QTemporaryDir m_dir;
};

// Old rows held in memory: what a reader of another file format would supply.
class MemorySource final : public OldCatalogueSource
{
public:
    using Row = std::map<QString, QVariant>;
    // Rows for each old table, each row a map from column name to value.
    std::map<OldTable, std::vector<Row>> tables;

    void forEachRow(OldTable table, const std::function<void(const OldRow &)> &visit) override
    {
        // operator[] adds an empty list for a table the test did not fill, so such a table is
        // visited with no rows.
        for (const Row &row : tables[table]) {
            // The view refers to the stored row and is valid only during this one visit call.
            const MapRow view(row);
            visit(view);
        }
    }

private:
    class MapRow final : public OldRow
    {
    public:
        explicit MapRow(const Row &row) : m_row(row) {}
        // A column the row does not hold reads as an invalid QVariant.
        QVariant value(const QString &column) const override
        {
            const auto found = m_row.find(column);
            return found == m_row.end() ? QVariant() : found->second;
        }

    private:
        const Row &m_row;
    };
};

}

class TestUpgrade : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void versionsCompareAsText_data();
    void versionsCompareAsText();
    void eachOlderFormatIsUpgraded_data();
    void eachOlderFormatIsUpgraded();
    void answeringNoChangesNoFile_data();
    void answeringNoChangesNoFile();
    void currentOrNewerOpensWithoutQuestion_data();
    void currentOrNewerOpensWithoutQuestion();
    void emptyVersionIsReportedAndEnds_data();
    void emptyVersionIsReportedAndEnds();
    void failedUpgradeKeepsTheOldFile();
    void anotherSourceFeedsTheSameCopying();
    void otherNamesComeWithTheUpgrade_data();
    void otherNamesComeWithTheUpgrade();
};

void TestUpgrade::versionsCompareAsText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("older");
    QTest::newRow("previous revision") << QStringLiteral("1.8.2") << true;
    QTest::newRow("same") << QStringLiteral("1.8.3") << false;
    QTest::newRow("newer") << QStringLiteral("1.9.0") << false;
    // The versions compare as text: at the third character '1' comes before '8', so "1.10.0"
    // counts as older than "1.8.3". Letters are dropped first, so "v1.0.5a" compares as "1.0.5".
    QTest::newRow("1.10.0 sorts before 1.8.3") << QStringLiteral("1.10.0") << true;
    QTest::newRow("letters are dropped") << QStringLiteral("v1.0.5a") << true;
    QTest::newRow("marker") << QStringLiteral("<1.0.5") << true;
}

void TestUpgrade::versionsCompareAsText()
{
    QFETCH(QString, stored);
    QFETCH(bool, older);
    QCOMPARE(isOlderVersion(stored, QStringLiteral("1.8.3")), older);
}

void TestUpgrade::eachOlderFormatIsUpgraded_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("favourite");
    QTest::addColumn<int>("rating");
    QTest::addColumn<int>("mappings");
    QTest::addColumn<QString>("titleMapsTo");
    QTest::addColumn<int>("seasonType");
    QTest::addColumn<int>("selectionValues");
    QTest::addColumn<int>("genres");
    QTest::addColumn<QString>("titleGenres");
    QTest::addColumn<QString>("firstOptional");

    // Every format gains the mapping rows of the other names and the cover.
    QTest::newRow("without version table") << QStringLiteral("<1.0.5") << 1 << 5 << 21 << QStringLiteral("NONE") << 0
                                           << 0 << 21 << QString() << QStringLiteral("Production Studio");
    // Layouts without FAVOURITE and RATING end with 1 and 5 for A0001, while the current layout
    // keeps the 0 and 2 that were written. Only 1.0.7 and later have the season type and its two
    // choices. The oldest layout has no genres, so GENRE ends with 21 rows, ANIMEGENRE is empty,
    // and optional 0 is named "Production Studio".
    QTest::newRow("1.0.5") << QStringLiteral("1.0.5") << 1 << 5 << 22 << QStringLiteral("NONE") << 0 << 0 << 3
                           << QStringLiteral("0, 2") << QStringLiteral("Studio");
    QTest::newRow("1.0.7") << QStringLiteral("1.0.7") << 1 << 5 << 22 << QStringLiteral("NONE") << 2 << 2 << 3
                           << QStringLiteral("0, 2") << QStringLiteral("Studio");
    QTest::newRow("1.8.2") << QStringLiteral("1.8.2") << 0 << 2 << 4 << QStringLiteral("TITLE") << 2 << 2 << 3
                           << QStringLiteral("0, 2") << QStringLiteral("Studio");
    // "1.10.0" is upgraded too, because it compares as older than the program's 1.8.3.
    QTest::newRow("1.10.0") << QStringLiteral("1.10.0") << 0 << 2 << 4 << QStringLiteral("TITLE") << 2 << 2 << 3
                            << QStringLiteral("0, 2") << QStringLiteral("Studio");
}

void TestUpgrade::eachOlderFormatIsUpgraded()
{
    QFETCH(QString, format);
    QFETCH(int, favourite);
    QFETCH(int, rating);
    QFETCH(int, mappings);
    QFETCH(QString, titleMapsTo);
    QFETCH(int, seasonType);
    QFETCH(int, selectionValues);
    QFETCH(int, genres);
    QFETCH(QString, titleGenres);
    QFETCH(QString, firstOptional);

    Start start;
    writeOldCatalogue(start.catalogue(), format);
    // The bytes before the upgrade, compared later with the .bak copy.
    const QByteArray original = bytesOf(start.catalogue());
    start.run();

    // Exactly one message is shown, the warning question with Yes and No. The main window opened
    // and the program did not end.
    QCOMPARE(start.answers.shown().size(), 1);
    QCOMPARE(start.answers.shown().constFirst().text, kQuestion);
    QCOMPARE(start.answers.shown().constFirst().icon, QMessageBox::Warning);
    QCOMPARE(start.answers.shown().constFirst().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(start.shown, 1);
    QCOMPARE(start.ended, 0);

    // The upgraded file has one version row, and it holds the program's version.
    QCOMPARE(start.value(QStringLiteral("SELECT VERSION FROM KANVOROLIST")).toString(), QStringLiteral("1.8.3"));
    QCOMPARE(start.value(QStringLiteral("SELECT count(*) FROM KANVOROLIST")).toInt(), 1);
    // Every title, song and web site comes along, also those whose lookup rows are missing.
    QCOMPARE(start.value(QStringLiteral("SELECT count(*) FROM ANIME")).toInt(), 2);
    QCOMPARE(start.value(QStringLiteral("SELECT count(*) FROM MUSIC")).toInt(), 2);
    QCOMPARE(start.value(QStringLiteral("SELECT count(*) FROM WEBSITE")).toInt(), 2);
    QCOMPARE(start.value(QStringLiteral("SELECT ANIMETITLE FROM ANIME WHERE ANIMEID = 'A0001'")).toString(),
             QStringLiteral("Don't Stop"));
    QCOMPARE(start.value(QStringLiteral("SELECT COMMENT FROM ANIME WHERE ANIMEID = 'A0001'")).toString(),
             QStringLiteral("It's good"));
    // B0001's comment comes out non-NULL in every layout, even where it was written as NULL.
    QCOMPARE(start.value(QStringLiteral("SELECT COMMENT IS NOT NULL FROM ANIME WHERE ANIMEID = 'B0001'")).toInt(), 1);
    QCOMPARE(start.value(QStringLiteral("SELECT OPTIONAL01 FROM ANIME WHERE ANIMEID = 'A0001'")).toString(),
             QStringLiteral("Studio 4'C"));
    QCOMPARE(start.value(QStringLiteral("SELECT DESCRIPTION FROM CATEGORY WHERE CATEGORY = 1")).toString(),
             QStringLiteral("Fan's Cut"));
    // The song of type 9 is copied even though MUSICTYPE has no row for it.
    QCOMPARE(start.value(QStringLiteral("SELECT SINGER FROM MUSIC WHERE TYPE = 9")).toString(), QStringLiteral("Nobody's"));

    QCOMPARE(start.value(QStringLiteral("SELECT FAVOURITE FROM ANIME WHERE ANIMEID = 'A0001'")).toInt(), favourite);
    QCOMPARE(start.value(QStringLiteral("SELECT RATING FROM ANIME WHERE ANIMEID = 'A0001'")).toInt(), rating);
    QCOMPARE(start.value(QStringLiteral("SELECT count(*) FROM FIELDMAPPING")).toInt(), mappings);
    QCOMPARE(start.value(QStringLiteral("SELECT MAPTO FROM FIELDMAPPING WHERE NAME = 'txtTitle'")).toString(), titleMapsTo);
    QCOMPARE(start.value(QStringLiteral("SELECT count(*) FROM OPTIONAL")).toInt(), 10);
    QCOMPARE(start.value(QStringLiteral("SELECT TYPE FROM OPTIONAL WHERE OPTIONAL = 1")).toInt(), seasonType);
    QCOMPARE(start.value(QStringLiteral("SELECT DESCRIPTION FROM OPTIONAL WHERE OPTIONAL = 0")).toString(), firstOptional);
    QCOMPARE(start.value(QStringLiteral("SELECT count(*) FROM OPTIONALVALUE")).toInt(), selectionValues);
    QCOMPARE(start.value(QStringLiteral("SELECT count(*) FROM GENRE")).toInt(), genres);
    QCOMPARE(start.value(QStringLiteral("SELECT ANIMEGENRE FROM ANIME WHERE ANIMEID = 'A0001'")).toString(), titleGenres);

    // Every title is listed, also one whose lookup rows are gone; the previous file is kept whole beside
    // the new one, and nothing temporary is left.
    QCOMPARE(rsAnime.recordCount(), 2);
    QCOMPARE(bytesOf(start.catalogue() + QStringLiteral(".bak")), original);
    // Any *.tmp file left beside the catalogue would show in this listing.
    QCOMPARE(QDir(QFileInfo(start.catalogue()).path()).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());
}

void TestUpgrade::answeringNoChangesNoFile_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("without version table") << QStringLiteral("<1.0.5");
    QTest::newRow("1.8.2") << QStringLiteral("1.8.2");
}

void TestUpgrade::answeringNoChangesNoFile()
{
    QFETCH(QString, format);
    Start start;
    writeOldCatalogue(start.catalogue(), format);
    const QByteArray original = bytesOf(start.catalogue());
    const QByteArray settings = bytesOf(AppPath + QStringLiteral("kanvorolist.ini"));
    // Answers the question with No.
    start.answers.queueButton(QMessageBox::No);
    start.run();

    QCOMPARE(start.answers.shown().size(), 1);
    QCOMPARE(start.answers.shown().constFirst().text, kQuestion);
    // No ends the program before the main window opens and leaves the catalogue closed. The
    // catalogue and the settings file stay byte for byte as they were, with no .bak or .tmp beside
    // them.
    QCOMPARE(start.ended, 1);
    QCOMPARE(start.shown, 0);
    QVERIFY(!cnCatalogue().isOpen());
    QCOMPARE(bytesOf(start.catalogue()), original);
    QCOMPARE(bytesOf(AppPath + QStringLiteral("kanvorolist.ini")), settings);
    QVERIFY(!QFile::exists(start.catalogue() + QStringLiteral(".bak")));
    QVERIFY(!QFile::exists(start.catalogue() + QStringLiteral(".tmp")));
}

void TestUpgrade::currentOrNewerOpensWithoutQuestion_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("same") << QStringLiteral("1.8.3");
    QTest::newRow("newer") << QStringLiteral("1.9.0");
}

void TestUpgrade::currentOrNewerOpensWithoutQuestion()
{
    QFETCH(QString, format);
    Start start;
    writeOldCatalogue(start.catalogue(), format);
    start.run();
    // A catalogue of the same or a newer version opens with no message, keeps its version row, and
    // gets no .bak.
    QVERIFY(start.answers.shown().isEmpty());
    QCOMPARE(start.shown, 1);
    QCOMPARE(start.value(QStringLiteral("SELECT VERSION FROM KANVOROLIST")).toString(), format);
    QVERIFY(!QFile::exists(start.catalogue() + QStringLiteral(".bak")));

    // The field tables are filled, the optional entries named after their optional fields.
    QCOMPARE(ServiceFields[0].name, QStringLiteral("NONE"));
    QCOMPARE(ServiceFields[7].display, QStringLiteral("US Distribution Companies"));
    QCOMPARE(CatalogueFields[5].name, QStringLiteral("lstGenre"));
    QCOMPARE(CatalogueFields[8].display, QStringLiteral("Website"));
    // CatalogueFields from index 9 onward are OPTIONAL01 and the following columns, shown with the
    // descriptions of OPTIONAL codes 0, 1 and so on. Index 10 is code 1, named Season, and index
    // 18 is code 9, whose description is empty.
    QCOMPARE(CatalogueFields[9].name, QStringLiteral("OPTIONAL01"));
    QCOMPARE(CatalogueFields[9].display, QStringLiteral("Studio"));
    QCOMPARE(CatalogueFields[10].display, QStringLiteral("Season"));
    QCOMPARE(CatalogueFields[18].display, QString());
}

void TestUpgrade::emptyVersionIsReportedAndEnds_data()
{
    QTest::addColumn<QString>("statement");
    // A missing version row and a row holding only a blank both count as an empty version.
    QTest::newRow("no row") << QStringLiteral("DELETE FROM KANVOROLIST");
    QTest::newRow("blank row") << QStringLiteral("UPDATE KANVOROLIST SET VERSION = ' '");
}

void TestUpgrade::emptyVersionIsReportedAndEnds()
{
    QFETCH(QString, statement);
    Start start;
    writeOldCatalogue(start.catalogue(), QStringLiteral("1.8.3"));
    {
        // The edit goes over its own connection, which is closed and removed before run, so the
        // program opens the file alone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
        db.setDatabaseName(start.catalogue());
        QVERIFY(db.open());
        runSql(db, statement);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("edit"));
    const QByteArray original = bytesOf(start.catalogue());
    start.run();

    QCOMPARE(start.answers.shown().size(), 1);
    // The only message is a critical error whose text ends with the procedure name. The program
    // ends without its main window, and the file is left unchanged.
    QCOMPARE(start.answers.shown().constFirst().icon, QMessageBox::Critical);
    QVERIFY(start.answers.lastText().endsWith(QStringLiteral("Procedure: basKanvoroList.LoadKanvoroList")));
    QCOMPARE(start.ended, 1);
    QCOMPARE(start.shown, 0);
    QCOMPARE(bytesOf(start.catalogue()), original);
}

void TestUpgrade::failedUpgradeKeepsTheOldFile()
{
    Start start;
    writeOldCatalogue(start.catalogue(), QStringLiteral("1.0.7"));
    {
        // A title longer than the current format allows makes the copying fail part way.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
        db.setDatabaseName(start.catalogue());
        QVERIFY(db.open());
        runSql(db, QStringLiteral("UPDATE ANIME SET ANIMETITLE = ? WHERE ANIMEID = 'B0001'"), {QString(300, u'x')});
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("edit"));
    const QByteArray original = bytesOf(start.catalogue());
    start.run();

    // Two messages appear: the upgrade question, then the error naming CreateDB.
    QCOMPARE(start.answers.shown().size(), 2);
    QVERIFY(start.answers.lastText().endsWith(QStringLiteral("Procedure: basKanvoroList.CreateDB")));
    QCOMPARE(start.ended, 1);
    QCOMPARE(start.shown, 0);
    // The catalogue stays byte for byte as before, even though the copying had started.
    QCOMPARE(bytesOf(start.catalogue()), original);
}

void TestUpgrade::anotherSourceFeedsTheSameCopying()
{
    QTemporaryDir dir;
    const QString connection = QStringLiteral("target");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        // A fresh file gets the current schema, and copyOldRows then fills it from the in-memory
        // rows.
        db.setDatabaseName(dir.filePath(QStringLiteral("new.db")));
        QVERIFY(db.open());
        for (const QString &statement : schemaStatements())
            runSql(db, statement);

        MemorySource source;
        source.tables[OldTable::Anime] = {{{QStringLiteral("ANIMEID"), QStringLiteral("#0001")},
                                           {QStringLiteral("ANIMETITLE"), QStringLiteral("5 Centimeters")},
                                           {QStringLiteral("ANIMECATG"), 2},
                                           {QStringLiteral("STUDIO"), QStringLiteral("CoMix Wave")},
                                           {QStringLiteral("EPITOTAL"), 1},
                                           {QStringLiteral("EPIDL"), 1},
                                           {QStringLiteral("EPICOPIED"), 0},
                                           {QStringLiteral("STATUS"), 0}}};
        source.tables[OldTable::Status] = {{{QStringLiteral("STATUS"), 0}, {QStringLiteral("DESCRIPTION"), QStringLiteral("Done")}}};
        // preVersionTableMarker selects the rules for the layout without a version table, so
        // STUDIO goes to OPTIONAL01.
        copyOldRows(source, preVersionTableMarker(), db);

        QCOMPARE(scalar(db, QStringLiteral("SELECT OPTIONAL01 FROM ANIME")).toString(), QStringLiteral("CoMix Wave"));
        // The COMMENT column, absent from the source row, becomes an empty string rather than
        // NULL.
        QCOMPARE(scalar(db, QStringLiteral("SELECT COMMENT FROM ANIME")).toString(), QString());
        QCOMPARE(scalar(db, QStringLiteral("SELECT COMMENT IS NULL FROM ANIME")).toInt(), 0);
        QCOMPARE(scalar(db, QStringLiteral("SELECT DESCRIPTION FROM STATUS")).toString(), QStringLiteral("Done"));
        // GENRE gets 21 rows even though the source has no genre table.
        QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM GENRE")).toInt(), 21);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

void TestUpgrade::otherNamesComeWithTheUpgrade_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("names");
    // The release before other names had no table for them; a later one carries them over.
    QTest::newRow("1.8.3 by 1.9.0") << QStringLiteral("1.8.3") << QStringLiteral("1.9.0") << 0;
    QTest::newRow("1.9.0 by 1.9.1") << QStringLiteral("1.9.0") << QStringLiteral("1.9.1") << 2;
}

void TestUpgrade::otherNamesComeWithTheUpgrade()
{
    QFETCH(QString, format);
    QFETCH(QString, program);
    QFETCH(int, names);
    Start start;
    // Start's constructor set 1.8.3, so AppVersion is overwritten afterwards to make this row's
    // program version the one compared and stored.
    AppVersion = program;
    writeOldCatalogue(start.catalogue(), format);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
        db.setDatabaseName(start.catalogue());
        QVERIFY(db.open());
        // The 1.8.3 row has its OTHERNAME table dropped, and the 1.9.0 row gets two names for
        // A0001.
        if (names == 0) {
            runSql(db, QStringLiteral("DROP TABLE OTHERNAME"));
        } else {
            runSql(db, QStringLiteral("INSERT INTO OTHERNAME VALUES('A0001', 'Tomaranai', 'Romaji'), "
                                      "('A0001', '\u6b62\u307e\u3089\u306a\u3044', 'Native')"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("edit"));
    const QByteArray original = bytesOf(start.catalogue());
    start.run();

    QCOMPARE(start.answers.shown().size(), 1);
    QCOMPARE(start.answers.shown().constFirst().text, kQuestion);
    QCOMPARE(start.shown, 1);
    QCOMPARE(start.value(QStringLiteral("SELECT VERSION FROM KANVOROLIST")).toString(), program);
    QCOMPARE(start.value(QStringLiteral("SELECT count(*) FROM ANIME")).toInt(), 2);
    QCOMPARE(start.value(QStringLiteral("SELECT count(*) FROM MUSIC")).toInt(), 2);
    // From 1.8.3 the upgraded file has an empty OTHERNAME table, and from 1.9.0 both names arrive
    // with their kinds.
    QCOMPARE(start.value(QStringLiteral("SELECT count(*) FROM OTHERNAME")).toInt(), names);
    if (names > 0) {
        QCOMPARE(start.value(QStringLiteral("SELECT group_concat(NAME || '/' || KIND, ';') FROM OTHERNAME")).toString(),
                 QStringLiteral("Tomaranai/Romaji;\u6b62\u307e\u3089\u306a\u3044/Native"));
    }
    QCOMPARE(bytesOf(start.catalogue() + QStringLiteral(".bak")), original);
}

// QTEST_MAIN creates a QApplication when the test is built with Qt Widgets, which the message
// boxes shown during start-up use.
QTEST_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
