/*
 * Tests the catalogue layer: the text helpers that pick digits, letters and list items out of
 * strings, the rule that allocates anime IDs, and the building of a new catalogue database with
 * its schema and seed rows. It also covers replacing files through a temporary beside the target,
 * and the Recordset reader with its filter, sort and case folding. Database tests start from a
 * CatalogueFixture, check isValid, and add rows with addTitle before querying through runSql,
 * scalar or the shared rsAnime recordset. File tests work inside a QTemporaryDir and list its
 * files afterwards to show what a write or a failure left behind.
 */
#include "animeid.h"
#include "catalogue.h"
#include "cataloguefixture.h"
#include "createdb.h"
#include "appglobals.h"
#include "failure.h"
#include "filereplace.h"
#include "inifile.h"
#include "scriptedanswerer.h"
#include "sql.h"
#include "texthelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

class TestCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points QStandardPaths at test-only folders, so nothing written by standard
    // location lands among the user's own settings or data. It is set once, before any test runs.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void keepDigits_data();
    void keepDigits();
    void keepLetters();
    void countItems_data();
    void countItems();
    void getListItem_data();
    void getListItem();

    void animeIdRule_data();
    void animeIdRule();
    void newAnimeIdCountsEveryRowOfThePrefix();

    void newCatalogueHasTheSchema();
    void newCatalogueHasTheSeedRows();
    void leftoverTemporaryFileIsReplaced();
    void failureBeforeTheRenameLeavesTheCatalogueUntouched();
    void textLongerThanItsColumnIsRefused();
    void replacedFileKeepsModeAndLinks_data();
    void replacedFileKeepsModeAndLinks();
    void failedReplaceNamesTheTarget();

    void recordsetFiltersSortsAndFindsFields();
    void recordsetKeepsEveryCellOfALargeList();
    void textComparisonIgnoresCaseBeyondAscii();
};

// Digits and dots are kept wherever they stand and everything else is dropped: aa1a.b2bb loses
// each letter and gives 1.2, and an empty text gives an empty text.
void TestCatalogue::keepDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::newRow("marker") << QStringLiteral("<1.0.5") << QStringLiteral("1.0.5");
    QTest::newRow("version") << QStringLiteral("1.8.3") << QStringLiteral("1.8.3");
    QTest::newRow("letters around") << QStringLiteral("v1.0.5a") << QStringLiteral("1.0.5");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("repeated removals") << QStringLiteral("aa1a.b2bb") << QStringLiteral("1.2");
}

void TestCatalogue::keepDigits()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QCOMPARE(KeepDigits(text), kept);
}

void TestCatalogue::keepLetters()
{
    // Blanks, digits, the hyphen and the accented letters all go, leaving only the plain ASCII
    // letters: CafZo.
    QCOMPARE(KeepLetters(QStringLiteral("Year Produced 2")), QStringLiteral("YearProduced"));
    QCOMPARE(KeepLetters(QStringLiteral("Café-Zoë 9")), QStringLiteral("CafZo"));
}

// CountListItems gives 1 even for an empty text and, going by these rows, splits only at a comma
// followed by a blank, so a,b and a lone comma count as one. CountCommaItems gives 0 for an empty
// text and splits at every comma, so both a,b and a lone comma count as two.
void TestCatalogue::countItems_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("listItems");
    QTest::addColumn<int>("commaItems");
    QTest::newRow("empty") << QString() << 1 << 0;
    QTest::newRow("one word") << QStringLiteral("Action") << 1 << 1;
    QTest::newRow("genre codes") << QStringLiteral("0, 3, 12") << 3 << 3;
    QTest::newRow("comma without blank") << QStringLiteral("a,b") << 1 << 2;
    QTest::newRow("single comma") << QStringLiteral(",") << 1 << 2;
}

void TestCatalogue::countItems()
{
    QFETCH(QString, text);
    QFETCH(int, listItems);
    QFETCH(int, commaItems);
    QCOMPARE(CountListItems(text), listItems);
    QCOMPARE(CountCommaItems(text), commaItems);
}

// n counts from 1. An n of 0, an n past the last item and an empty text each fail. Results come
// back trimmed of outer blanks. The edge rows pin down that an empty piece between two commas is
// returned as an empty item, and that a leading comma makes the whole trimmed text come back as
// the first item.
void TestCatalogue::getListItem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("item");
    const QString seed = QStringLiteral("TV Series, OVA, Movie, Special");
    QTest::newRow("second") << seed << 2 << false << QStringLiteral("OVA");
    QTest::newRow("last") << seed << 4 << false << QStringLiteral("Special");
    QTest::newRow("past the end") << seed << 5 << true << QString();
    QTest::newRow("zero") << seed << 0 << true << QString();
    QTest::newRow("empty between commas") << QStringLiteral("a,,b") << 2 << false << QString();
    QTest::newRow("leading comma gives the whole text")
        << QStringLiteral(", x, y ") << 1 << false << QStringLiteral(", x, y");
    QTest::newRow("no blank after comma") << QStringLiteral("a,b") << 1 << false << QStringLiteral("a");
    QTest::newRow("empty text") << QString() << 1 << true << QString();
    QTest::newRow("sort setting") << QStringLiteral("ANIME.STATUS DESC, 5") << 2 << false << QStringLiteral("5");
}

void TestCatalogue::getListItem()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(bool, fails);
    QFETCH(QString, item);
    // A row meant to fail must throw Failure numbered InvalidArgument. If such a row returns
    // instead, the message shows what came back; if a row fails when it should not, the message
    // shows the failure's description.
    try {
        const QString got = GetListItem(text, n);
        QVERIFY2(!fails, qPrintable(QStringLiteral("expected a failure, got \"%1\"").arg(got)));
        QCOMPARE(got, item);
    } catch (const Failure &failure) {
        QVERIFY2(fails, qPrintable(failure.description()));
        QCOMPARE(failure.number(), FailureNumber::InvalidArgument);
    }
}

// The prefix is the first non-blank character, upper-cased if it is an ASCII letter and #
// otherwise. The number is one past the highest existing number under that prefix, written with at
// least four digits.
void TestCatalogue::animeIdRule_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("id");
    QTest::newRow("lower case first") << QStringLiteral("akira") << QStringList{} << QStringLiteral("A0001");
    QTest::newRow("upper case after lower")
        << QStringLiteral("Appleseed") << QStringList{QStringLiteral("A0001")} << QStringLiteral("A0002");
    QTest::newRow("digit") << QStringLiteral("4 Bullets") << QStringList{QStringLiteral("A0001")}
                           << QStringLiteral("#0001");
    QTest::newRow("accented letter") << QStringLiteral("Élan") << QStringList{} << QStringLiteral("#0001");
    QTest::newRow("leading blanks") << QStringLiteral("  zeta") << QStringList{} << QStringLiteral("Z0001");
    // A0001 and A0007 give A0008: numbers in the gap are not reused.
    QTest::newRow("gaps are not filled")
        << QStringLiteral("Astro") << QStringList{QStringLiteral("A0001"), QStringLiteral("A0007")}
        << QStringLiteral("A0008");
    // After A9999 and A10000 comes A10001, so numbers are compared as numbers: as text, A9999
    // would sort above A10000.
    QTest::newRow("past ten thousand")
        << QStringLiteral("Ayakashi") << QStringList{QStringLiteral("A9999"), QStringLiteral("A10000")}
        << QStringLiteral("A10001");
    QTest::newRow("other prefixes ignored")
        << QStringLiteral("Bebop") << QStringList{QStringLiteral("A0005"), QStringLiteral("#0009")}
        << QStringLiteral("B0001");
}

void TestCatalogue::animeIdRule()
{
    QFETCH(QString, title);
    QFETCH(QStringList, existing);
    QFETCH(QString, id);
    QCOMPARE(nextAnimeId(animeIdPrefix(title), existing), id);
}

// NewAnimeId reads the existing keys from the database. A0001 and A0002 give A0003, and #0004
// gives #0005 both to a title starting with a digit and to one starting with an underscore, as
// neither starts with a letter.
void TestCatalogue::newAnimeIdCountsEveryRowOfThePrefix()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    fixture.addTitle(QStringLiteral("A0001"), QStringLiteral("Akira"));
    // A title whose status has no lookup row is not listed, yet its key is taken.
    fixture.addTitle(QStringLiteral("A0002"), QStringLiteral("Orphan"), 0, 99);
    fixture.addTitle(QStringLiteral("#0004"), QStringLiteral("100% Pascal"));
    QCOMPARE(NewAnimeId(fixture.db(), QStringLiteral("Another")), QStringLiteral("A0003"));
    QCOMPARE(NewAnimeId(fixture.db(), QStringLiteral("3x3 Eyes")), QStringLiteral("#0005"));
    QCOMPARE(NewAnimeId(fixture.db(), QStringLiteral("_underscore")), QStringLiteral("#0005"));
    QCOMPARE(NewAnimeId(fixture.db(), QStringLiteral("Xam'd")), QStringLiteral("X0001"));
}

void TestCatalogue::newCatalogueHasTheSchema()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    SqlStatement query = runSql(fixture.db(),
                             QStringLiteral("SELECT type, name, tbl_name FROM sqlite_master ORDER BY rowid"));
    QStringList objects;
    while (query.next())
        objects << query.value(0).toString() + u' ' + query.value(1).toString();
    const QStringList expected{
        QStringLiteral("table ANIME"), QStringLiteral("index ANIME_PrimaryKey"),
        QStringLiteral("index ANIME_ANIMECATG"), QStringLiteral("index ANIME_ANIMEGENRE"),
        QStringLiteral("index ANIME_STATUS"), QStringLiteral("table CATEGORY"),
        QStringLiteral("index CATEGORY_PrimaryKey"), QStringLiteral("table GENRE"),
        QStringLiteral("index GENRE_PrimaryKey"), QStringLiteral("table MUSIC"), QStringLiteral("index MUSIC_ANIMEID"),
        QStringLiteral("table MUSICTYPE"), QStringLiteral("index MUSICTYPE_PrimaryKey"),
        QStringLiteral("table KANVOROLIST"), QStringLiteral("index KANVOROLIST_PrimaryKey"),
        QStringLiteral("table OPTIONAL"), QStringLiteral("index OPTIONAL_PrimaryKey"),
        QStringLiteral("table OPTIONALVALUE"), QStringLiteral("index OPTIONALVALUE_OPTIONAL"),
        QStringLiteral("table STATUS"), QStringLiteral("index STATUS_PrimaryKey"), QStringLiteral("table WEBSITE"),
        QStringLiteral("index WEBSITE_ANIMEID"), QStringLiteral("table FIELDMAPPING"),
        QStringLiteral("index FIELDMAPPING_PrimaryKey"), QStringLiteral("table OTHERNAME"),
        QStringLiteral("index OTHERNAME_ANIMEID")};
    QCOMPARE(objects, expected);

    SqlStatement columns = runSql(fixture.db(), QStringLiteral("SELECT name FROM pragma_table_info('ANIME')"));
    QStringList names;
    while (columns.next())
        names << columns.value(0).toString();
    QCOMPARE(names.size(), 21);
    QCOMPARE(names.first(), QStringLiteral("ANIMEID"));
    QCOMPARE(names.at(10), QStringLiteral("RATING"));
    QCOMPARE(names.last(), QStringLiteral("OPTIONAL10"));

    // A primary key refuses a second row with the same key.
    QVERIFY_THROWS_EXCEPTION(Failure, runSql(fixture.db(), QStringLiteral("INSERT INTO STATUS VALUES(0, 'Again')")));
}

void TestCatalogue::newCatalogueHasTheSeedRows()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    // Runs a query and joins each row's cells with | in column order, so whole rows compare as
    // single strings.
    const auto rows = [&](const QString &sql) {
        SqlStatement query = runSql(fixture.db(), sql);
        QStringList out;
        while (query.next()) {
            QStringList cells;
            for (int i = 0; i < query.columnCount(); ++i)
                cells << query.value(i).toString();
            out << cells.join(u'|');
        }
        return out;
    };
    QCOMPARE(rows(QStringLiteral("SELECT * FROM CATEGORY ORDER BY CATEGORY")),
             (QStringList{QStringLiteral("0|TV Series"), QStringLiteral("1|OVA"), QStringLiteral("2|Movie"),
                          QStringLiteral("3|Special")}));
    const QStringList genres = rows(QStringLiteral("SELECT * FROM GENRE ORDER BY GENRE"));
    QCOMPARE(genres.size(), 21);
    QCOMPARE(genres.at(18), QStringLiteral("18|Science -Fiction"));
    QCOMPARE(genres.last(), QStringLiteral("20|Super Power"));
    QCOMPARE(rows(QStringLiteral("SELECT * FROM MUSICTYPE ORDER BY MUSICTYPE")),
             (QStringList{QStringLiteral("0|Opening"), QStringLiteral("1|Ending"), QStringLiteral("2|Others")}));
    QCOMPARE(rows(QStringLiteral("SELECT * FROM STATUS ORDER BY STATUS")),
             (QStringList{QStringLiteral("0|Completed"), QStringLiteral("1|Incomplete"),
                          QStringLiteral("2|Still downloading")}));
    const QStringList optional = rows(QStringLiteral("SELECT * FROM OPTIONAL ORDER BY OPTIONAL"));
    QCOMPARE(optional.size(), 10);
    QCOMPARE(optional.at(0), QStringLiteral("0|Production Studio|0"));
    QCOMPARE(optional.at(1), QStringLiteral("1|Year Produced|0"));
    QCOMPARE(optional.at(9), QStringLiteral("9||0"));
    QCOMPARE(scalar(fixture.db(), QStringLiteral("SELECT typeof(DESCRIPTION) FROM OPTIONAL WHERE OPTIONAL = 9")),
             QVariant(QStringLiteral("text"))); // an empty text, never a null
    const QStringList mapping = rows(QStringLiteral("SELECT * FROM FIELDMAPPING ORDER BY FIELD"));
    QCOMPARE(mapping.size(), 22);
    QCOMPARE(mapping.at(5), QStringLiteral("5|cboStatus|NONE"));
    QCOMPARE(mapping.at(19), QStringLiteral("19|OPTIONAL10|NONE"));
    // The other names and the cover are filled from the service's own unless the user says otherwise.
    QCOMPARE(mapping.at(20), QStringLiteral("20|elvwOtherNames|NAMES"));
    QCOMPARE(mapping.at(21), QStringLiteral("21|picCover|COVER"));
    // KANVOROLIST holds a single row, the version string 1.8.3.
    QCOMPARE(rows(QStringLiteral("SELECT * FROM KANVOROLIST")), QStringList{QStringLiteral("1.8.3")});
    // The four data tables start with no rows.
    for (const QString &table : {QStringLiteral("ANIME"), QStringLiteral("MUSIC"), QStringLiteral("WEBSITE"),
                                QStringLiteral("OPTIONALVALUE")})
        QCOMPARE(scalar(fixture.db(), QStringLiteral("SELECT count(*) FROM ") + table).toInt(), 0);
}

void TestCatalogue::leftoverTemporaryFileIsReplaced()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kanvorolist.db"));
    // The leftover has the catalogue's name with .tmp added and holds junk, not a database.
    QFile leftover(path + QStringLiteral(".tmp"));
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.write("half-written garbage from a crash");
    leftover.close();
    // Read-only for its owner, so the file cannot be opened for writing where it stands.
    leftover.setPermissions(QFile::ReadOwner);

    CreateDB(path, QStringLiteral("1.8.3"), CreateMode::New);
    // Only the catalogue and the stranger's leftover remain: the build's own temporary file is gone.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{QStringLiteral("kanvorolist.db"), QStringLiteral("kanvorolist.db.tmp")}));
    // Opening the catalogue and counting 21 genres shows that the file at the path is a complete,
    // seeded catalogue.
    openCatalogue(path);
    QCOMPARE(scalar(cnCatalogue(), QStringLiteral("SELECT count(*) FROM GENRE")).toInt(), 21);
    // Closes the global connection opened here before the temporary folder and its file are
    // removed.
    CloseCatalogue();
}

void TestCatalogue::failureBeforeTheRenameLeavesTheCatalogueUntouched()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kanvorolist.db"));
    QFile existing(path);
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("the user's catalogue");
    existing.close();

    // The copy step receives the new database and throws; CreateDB must pass the Failure on to its
    // caller.
    const auto failingCopy = [](const QSqlDatabase &) { throw Failure(7, QStringLiteral("copy broke")); };
    QVERIFY_THROWS_EXCEPTION(Failure, CreateDB(path, QStringLiteral("1.8.3"), CreateMode::Upgrade, failingCopy));
    // The user's file reads back byte for byte, the folder holds nothing else, and the CreateDB
    // connection name is gone from QSqlDatabase. So the failed build cleared away both its file
    // and its connection.
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("the user's catalogue"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kanvorolist.db")});
    QVERIFY(!QSqlDatabase::contains(QStringLiteral("CreateDB")));
}

namespace {

mode_t modeOf(const QString &path)
{
    struct stat info;
    // stat follows links, so for a link it reports the file pointed at. The mask keeps the
    // permission, setuid, setgid and sticky bits and drops the file type. A result of 0 means stat
    // failed.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // The marker makes a failed read compare unequal to the written content rather than passing as
    // an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

}

// Four writers times four cases give 16 rows. A mode of 0 means no file exists before the write.
void TestCatalogue::replacedFileKeepsModeAndLinks_data()
{
    QTest::addColumn<QString>("how"); // the writer: by path, through the open file, the settings file, the backup copy
    QTest::addColumn<int>("mode");     // of the existing target; 0: no target yet
    QTest::addColumn<bool>("throughLink");

    for (const char *how : {"path", "content", "settings", "copy"}) {
        QTest::addRow("%s, private file", how) << QString::fromLatin1(how) << 0600 << false;
        QTest::addRow("%s, read-only file", how) << QString::fromLatin1(how) << 0444 << false;
        QTest::addRow("%s, through a link", how) << QString::fromLatin1(how) << 0640 << true;
        QTest::addRow("%s, new file", how) << QString::fromLatin1(how) << 0 << false;
    }
}

void TestCatalogue::replacedFileKeepsModeAndLinks()
{
    QFETCH(QString, how);
    QFETCH(int, mode);
    QFETCH(bool, throughLink);
    QTemporaryDir dir;
    // The real file sits in its own subfolder, so that folder's listing afterwards shows only what
    // the replace left beside it. The link lives one level up.
    const QString real = dir.filePath(QStringLiteral("real/kanvorolist.ini"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
    if (mode) {
        QFile old(real);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("[OLD]\nKEY=1\n");
        old.close();
        // chmod after writing sets the exact mode, which the mode given at creation could not,
        // since umask trims it. A mode of 0444 also leaves the target read-only for its owner.
        QCOMPARE(::chmod(QFile::encodeName(real).constData(), mode_t(mode)), 0);
    }
    const QString target = throughLink ? dir.filePath(QStringLiteral("link.ini")) : real;
    // The link's target is relative and is resolved from the link's own folder.
    if (throughLink)
        QVERIFY(QFile::link(QStringLiteral("real/kanvorolist.ini"), target));
    const QByteArray content = "[PREF]\nTOP=1440\n";

    // temporaryHeld is set inside the writer and checked after it returns, which also proves the
    // writer was called.
    bool temporaryHeld = false;
    if (how == u"path") {
        replaceFile(target, [&](const QString &temporary) {
            // The temporary file is there from the start, beside the file it replaces.
            temporaryHeld = QFileInfo::exists(temporary) && QFileInfo(temporary).absolutePath() == QFileInfo(real).absolutePath();
            QFile file(temporary);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(content);
        });
        QVERIFY(temporaryHeld);
    } else if (how == u"content") {
        replaceFileContent(target, [&](QFile &file) { file.write(content); });
    } else if (how == u"settings") {
        IniFile settings;
        settings.setFile(target);
        settings.writeValue(QStringLiteral("PREF"), QStringLiteral("TOP"), QStringLiteral("1440"));
        // What it wrote, its own reader reads back.
        IniFile again;
        again.setFile(target);
        QCOMPARE(again.readValue(QStringLiteral("PREF"), QStringLiteral("TOP")), QStringLiteral("1440"));
    } else {
        const QString source = dir.filePath(QStringLiteral("source.db"));
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QCOMPARE(::chmod(QFile::encodeName(source).constData(), 0600), 0);
        replaceFileByCopy(source, target);
    }

    // IniFile writes in its own layout, so its raw bytes are not compared; the read-back above
    // takes their place.
    if (how != u"settings")
        QCOMPARE(contentOf(target), content);
    // A link stays a link: the new content reaches the file it points at and reads the same
    // through both names.
    QCOMPARE(QFileInfo(target).isSymLink(), throughLink);
    if (throughLink)
        QCOMPARE(contentOf(real), contentOf(target));
    // An existing file keeps its mode, read-only 0444 included.
    if (mode)
        QCOMPARE(modeOf(real), mode_t(mode));
    else if (how == u"copy")
        QCOMPARE(modeOf(real), mode_t(0600)); // a backup is as private as what it copies
    else {
        // umask can only be read by setting it, so it is set to 0 and at once restored. A new file
        // then gets 0666 less the mask, for example 0644 under a mask of 022.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        QCOMPARE(modeOf(real), mode_t(0666 & ~mask));
    }
    // Nothing is left behind but the file and the link.
    QCOMPARE(QDir(dir.filePath(QStringLiteral("real"))).entryList(QDir::Files), QStringList{QStringLiteral("kanvorolist.ini")});
}

void TestCatalogue::failedReplaceNamesTheTarget()
{
    QTemporaryDir dir;
    // No folder to write in: the system's reason, and the file the user asked for.
    const QString missing = dir.filePath(QStringLiteral("gone/list.htm"));
    try {
        replaceFileContent(missing, [](QFile &file) { file.write("x"); });
        QFAIL("a file was written into a missing folder");
    } catch (const Failure &failure) {
        QCOMPARE(failure.description(),
                 QStringLiteral("Cannot write the file '%1': No such file or directory").arg(missing));
    }
    // A writer's failure names the target, not the temporary file it was writing.
    const QString target = dir.filePath(QStringLiteral("list.htm"));
    try {
        // The writer throws a Failure naming the temporary. replaceFile must pass it on with the
        // target's path in its place and leave neither the temporary nor the target behind.
        replaceFile(target, [](const QString &temporary) {
            throw Failure(FailureNumber::FileIo, QStringLiteral("Cannot write the file '%1': No space left on device").arg(temporary));
        });
        QFAIL("a failed write was taken for a success");
    } catch (const Failure &failure) {
        QCOMPARE(failure.description(), QStringLiteral("Cannot write the file '%1': No space left on device").arg(target));
    }
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

void TestCatalogue::textLongerThanItsColumnIsRefused()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    // 255 characters are stored and 256 are refused. The refusal comes from SQLite itself, with
    // that source and a nonzero number.
    fixture.addTitle(QStringLiteral("A0001"), QString(255, u'a'));
    try {
        fixture.addTitle(QStringLiteral("A0002"), QString(256, u'a'));
        QFAIL("a 256-character title was stored");
    } catch (const Failure &failure) {
        QCOMPARE(failure.source(), QStringLiteral("SQLite"));
        QVERIFY(failure.number() != 0);
    }
}

void TestCatalogue::recordsetFiltersSortsAndFindsFields()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    fixture.addTitle(QStringLiteral("B0001"), QStringLiteral("Bebop"), 1, 2);
    fixture.addTitle(QStringLiteral("A0001"), QStringLiteral("Akira"), 2, 0);
    fixture.addTitle(QStringLiteral("C0001"), QStringLiteral("Orphan"), 0, 7);

    // requery loads the rows. With no sort set they come in key order, A0001, B0001, C0001, which
    // the indexes below rely on.
    rsAnime.requery();
    // The orphan's status has no row: it is listed all the same, with that column empty.
    QCOMPARE(rsAnime.recordCount(), 3);
    QCOMPARE(rsAnime.text(2, QStringLiteral("ANIMEID")), QStringLiteral("C0001"));
    // Fields are named as table.column where needed. The orphan's missing status gives an empty
    // STATUS.DESCRIPTION, while ANIME.STATUS still reads 7.
    QCOMPARE(rsAnime.text(2, QStringLiteral("STATUS.DESCRIPTION")), QString());
    QCOMPARE(rsAnime.text(2, QStringLiteral("ANIME.STATUS")), QStringLiteral("7"));
    QCOMPARE(rsAnime.text(0, QStringLiteral("ANIMEID")), QStringLiteral("A0001"));
    QCOMPARE(rsAnime.text(0, QStringLiteral("CATEGORY.DESCRIPTION")), QStringLiteral("Movie"));
    QCOMPARE(rsAnime.text(1, QStringLiteral("ANIME.STATUS")), QStringLiteral("2"));
    // value with a name that matches no field throws Failure instead of returning an empty value.
    QCOMPARE(rsAnime.fieldIndex(QStringLiteral("DESCRIPTION")), -1); // ambiguous without its table
    QVERIFY_THROWS_EXCEPTION(Failure, rsAnime.value(0, QStringLiteral("NOSUCHFIELD")));

    // Setting a sort runs the query again, ordered by title descending: Orphan, Bebop, Akira.
    rsAnime.setSort(QStringLiteral("ANIMETITLE DESC"));
    QCOMPARE(rsAnime.text(0, QStringLiteral("ANIMETITLE")), QStringLiteral("Orphan"));
    // The ? is bound as a value, so the quote and everything after it are compared as part of the
    // title, and no row matches.
    rsAnime.setFilter(QStringLiteral("ANIMETITLE = ?"), {QStringLiteral("Akira' OR 1=1 --")});
    QCOMPARE(rsAnime.recordCount(), 0);
    // Only Bebop has status 2. Berserk, added with status 2, joins it at requery, and the kept
    // descending sort puts Berserk before Bebop.
    rsAnime.setFilter(QStringLiteral("ANIME.STATUS = ?"), {2});
    QCOMPARE(rsAnime.recordCount(), 1);
    fixture.addTitle(QStringLiteral("B0002"), QStringLiteral("Berserk"), 0, 2);
    rsAnime.requery(); // keeps the filter and the sort
    QCOMPARE(rsAnime.recordCount(), 2);
    QCOMPARE(rsAnime.text(0, QStringLiteral("ANIMETITLE")), QStringLiteral("Berserk"));
    // With the filter cleared and the sort set to empty, rows return to key order, which puts the
    // new B0002 third of four.
    rsAnime.clearFilter();
    rsAnime.setSort(QString());
    QCOMPARE(rsAnime.recordCount(), 4);
    QCOMPARE(rsAnime.text(2, QStringLiteral("ANIMEID")), QStringLiteral("B0002"));
}

void TestCatalogue::recordsetKeepsEveryCellOfALargeList()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    // 120 000 rows of three cells run through several pieces of cells and of text; one text is longer than the
    // first piece, one longer than any later piece. Narrowing and widening the list again writes over the
    // memory the last fetch left.
    Recordset rows;
    // The query yields rows 1 to 120000 with columns I, T and R. hex(zeroblob(150000)) gives
    // 300000 zeros, turned into a's for row 5; 1500000 gives 3000000 b's for row 70000. Every
    // other T is t followed by the number, and R is half of I.
    rows.open(fixture.db().connectionName(),
              QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120000) "
                             "SELECT i AS I, CASE i WHEN 5 THEN substr(replace(hex(zeroblob(150000)), '0', 'a'), 1, "
                             "300000) WHEN 70000 THEN substr(replace(hex(zeroblob(1500000)), '0', 'b'), 1, 3000000) "
                             "ELSE 't' || i END AS T, i * 0.5 AS R FROM n"),
              QStringLiteral("I"));
    const auto expectedText = [](qint64 i) -> QString {
        if (i == 5)
            return QString(300000, u'a');
        if (i == 70000)
            return QString(3000000, u'b');
        return u't' + QString::number(i);
    };
    // Compares all three cells of every row and stops at the first wrong one, naming the row and
    // its first cell, rather than running 360000 separate QCOMPAREs.
    const auto checkRows = [&](qint64 first, int count) {
        QCOMPARE(rows.recordCount(), count);
        for (int row = 0; row < count; ++row) {
            const qint64 i = first + row;
            if (rows.value(row, 0).toLongLong() != i || rows.value(row, 1).toString() != expectedText(i)
                || rows.value(row, 2).toDouble() != double(i) * 0.5)
                QFAIL(qPrintable(QStringLiteral("Row %1 reads %2.").arg(row).arg(rows.value(row, 0).toString())));
        }
    };
    checkRows(1, 120000);
    // The filter i > 100000 leaves the last 20000 rows, starting at 100001. Clearing it then
    // refetches all 120000 rows over the memory the smaller fetch used.
    rows.setFilter(QStringLiteral("i > ?"), {100000});
    checkRows(100001, 20000);
    rows.clearFilter();
    checkRows(1, 120000);
    rows.close();
    // After close, fetchedValue has nothing to return and gives an empty QVariant.
    QCOMPARE(rows.fetchedValue(0, 0), QVariant());
}

void TestCatalogue::textComparisonIgnoresCaseBeyondAscii()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    fixture.addTitle(QStringLiteral("P0001"), QStringLiteral("Pokémon"));
    // KV_FOLD folds case beyond ASCII, so É and é match both in an equality test and inside a LIKE
    // pattern when both sides are folded.
    QCOMPARE(scalar(fixture.db(), QStringLiteral("SELECT count(*) FROM ANIME WHERE KV_FOLD(ANIMETITLE) = KV_FOLD(?)"),
                    {QStringLiteral("POKÉMON")})
                 .toInt(),
             1);
    QCOMPARE(scalar(fixture.db(),
                    QStringLiteral("SELECT count(*) FROM ANIME WHERE KV_FOLD(ANIMETITLE) LIKE KV_FOLD(?) ESCAPE '\\'"),
                    {QStringLiteral("%KÉM%")})
                 .toInt(),
             1);
    // escapeLike makes the underscore literal under the backslash escape. As a plain LIKE wildcard
    // it would match the é, but once escaped, Pok_mon finds no row.
    QCOMPARE(scalar(fixture.db(),
                    QStringLiteral("SELECT count(*) FROM ANIME WHERE ANIMETITLE LIKE ? ESCAPE '\\'"),
                    {QString(escapeLike(QStringLiteral("Pok_mon")))})
                 .toInt(),
             0);
}

QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
