/*
 * Checks, with Qt Test, how titles are read from a spreadsheet into the catalogue's ANIME table
 * and how the import's outcome is worded. The usual path is ImportFieldTable::load to match
 * headings to captions and columns, then measureSheet to count heading columns and records, then
 * checkAssignments to validate the captions and find the title column. planImport then binds these
 * into a plan, and a TitleImport writes one record per writeNext until atEnd, ending with finish
 * to keep the writes or cancel to drop them. One CatalogueFixture serves the whole run:
 * initTestCase adds optional fields and a category, init empties ANIME before each test, and tests
 * that change other tables put them back themselves. Free functions for the rating scale, star
 * codes and summary wording are tested on their own.
 */
#include "cataloguefixture.h"
#include "failure.h"
#include "importfields.h"
#include "importoutcome.h"
#include "importtests.h"
#include "sheetreader.h"
#include "sql.h"
#include "titleimport.h"
#include "valuelists.h"

#include <QScopeGuard>
#include <sqlite3.h>
#include <QTest>

namespace {

// Every ANIME column, in the order rows() is given them. An expected row such as '#0001|4
// Kids|0||0|0|0|0||1|5||||||||||' therefore reads left to right as key, title, category, genre,
// the three episode counts, status, comment, favourite, rating and the ten optional fields.
const QStringList kAllColumns{
    QStringLiteral("ANIMEID"),    QStringLiteral("ANIMETITLE"), QStringLiteral("ANIMECATG"),  QStringLiteral("ANIMEGENRE"),
    QStringLiteral("EPITOTAL"),   QStringLiteral("EPIDL"),      QStringLiteral("EPICOPIED"),  QStringLiteral("STATUS"),
    QStringLiteral("COMMENT"),    QStringLiteral("FAVOURITE"),  QStringLiteral("RATING"),     QStringLiteral("OPTIONAL01"),
    QStringLiteral("OPTIONAL02"), QStringLiteral("OPTIONAL03"), QStringLiteral("OPTIONAL04"), QStringLiteral("OPTIONAL05"),
    QStringLiteral("OPTIONAL06"), QStringLiteral("OPTIONAL07"), QStringLiteral("OPTIONAL08"), QStringLiteral("OPTIONAL09"),
    QStringLiteral("OPTIONAL10")};

}

// Qt Test runs the private slots as test functions. Each slot ending in _data fills the table for
// the slot of the same name without the suffix, wherever either is declared. initTestCase, init
// and cleanupTestCase run around the tests.
class TestTitleImport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void fieldsComeFromTheFixedTable_data();
    void fieldsComeFromTheFixedTable();
    void tooFewOptionalFieldsFailLoading();
    void sheetShapeStopsAtTheFirstGap_data();
    void sheetShapeStopsAtTheFirstGap();
    void assignmentsAreChecked_data();
    void assignmentsAreChecked();
    void newTitlesGetKeysAndDefaults();
    void cellsConvertToStoredValues_data();
    void cellsConvertToStoredValues();
    void existingTitlesAreMergedOrLeftAlone_data();
    void existingTitlesAreMergedOrLeftAlone();
    void existingTitlesAreFoundByAnyName_data();
    void existingTitlesAreFoundByAnyName();
    void failingRecordKeepsTheOnesBefore_data();
    void failingRecordKeepsTheOnesBefore();
    void titlesAreTrimmedMatchedAndCounted_data();
    void titlesAreTrimmedMatchedAndCounted();
    void aTitleAddedIsFoundByLaterRecords();
    void cancelLeavesTheCatalogueAsItWas();
    // Declared apart from its test, which comes last; Qt Test pairs the two by name, not by
    // position.
    void appendKeepsWhatEmptyCellsLeave_data();
    void ratingScaleIsJudgedByTheWholeColumn_data();
    void ratingScaleIsJudgedByTheWholeColumn();
    void scoresBecomeStars_data();
    void scoresBecomeStars();
    void genresAreStoredAsPositions_data();
    void genresAreStoredAsPositions();
    void missingGenresAreWarnedOnce();
    void chosenValuesAreAppendedAndUsed();
    void outcomeWordsFollowTheCounts_data();
    void outcomeWordsFollowTheCounts();
    void appendKeepsWhatEmptyCellsLeave();

private:
    // Imports the rows (row 1 the headings) with each column assigned the field its heading names, and gives
    // every warning in the order shown.
    QStringList importRows(const SheetRows &sheetRows, bool append = true, ImportCounts *counts = nullptr);

    // Owns the catalogue database and the folder that sheets are written to. It is made once in
    // initTestCase and shared by every test, so each test must leave tables other than ANIME as it
    // found them.
    std::unique_ptr<CatalogueFixture> m_fixture;
};

void TestTitleImport::initTestCase()
{
    // One fixture for the whole run, so the optional fields and category set up below hold for
    // every test.
    m_fixture = std::make_unique<CatalogueFixture>();
    // Stops the run at once if the fixture could not build the catalogue, since every later step
    // needs its database.
    QVERIFY(m_fixture->isValid());
    const QSqlDatabase db = m_fixture->db();
    // Optional fields are given by number, description and type. Field 1 takes text, field 3 takes
    // numbers only and field 4 takes one of its listed values, as the cell conversion cases below
    // show. Field 2 has no description.
    defineOptionalField(db, 1, QStringLiteral("Studio"), 0);
    defineOptionalField(db, 2, QString(), 0);
    defineOptionalField(db, 3, QStringLiteral("Year"), 1);
    defineOptionalField(db, 4, QStringLiteral("Source"), 2, {QStringLiteral("Manga"), QStringLiteral("Light novel")});
    // The doubled apostrophe is SQL's escape inside a literal. The 'category with an apostrophe'
    // case expects this row's key 4 back from a cell holding the plain text.
    runSql(db, QStringLiteral("INSERT INTO CATEGORY(CATEGORY, DESCRIPTION) VALUES(4, 'Director''s cut')"));
}

void TestTitleImport::init()
{
    // Runs before each test function and before each of its data rows. Generated keys such as
    // #0001 or O0008 therefore restart, and counts see only the rows the test adds. Tables other
    // than ANIME are not cleared here.
    runSql(m_fixture->db(), QStringLiteral("DELETE FROM ANIME"));
}

void TestTitleImport::cleanupTestCase()
{
    // Destroys the fixture, and with it the catalogue it owns, once every test has run.
    m_fixture.reset();
}

// Drives a whole import the way the program does. It writes the rows as a workbook, reads it back,
// proposes a caption for each heading and checks the assignments, then writes record by record
// until the sheet is done and keeps the result with finish. It returns early with the single
// assignment warning, or with a note that the file was not written, so the caller's comparison of
// warnings fails with a readable difference.
QStringList TestTitleImport::importRows(const SheetRows &sheetRows, bool append, ImportCounts *counts)
{
    const QString file = m_fixture->path(QStringLiteral("titles.xlsx"));
    if (!writeXlsx(file, sheetRows))
        return {QStringLiteral("the sheet was not written")};
    const SheetReader sheet(file);
    const ImportFieldTable fields = ImportFieldTable::load();
    // shape.columns counts the heading columns after column 1, which holds the record number and
    // is never assigned a field.
    const SheetShape shape = measureSheet(sheet);
    QStringList captions;
    // Captions line up with sheet columns 2 onward. Headings 'No', 'Anime Title', 'Comment' give
    // columns 2, so the loop reads columns 2 and 3, and captions[0] belongs to sheet column 2.
    for (int column = 2; column <= shape.columns + 1; ++column)
        captions << fields.proposedCaption(sheet.text(1, column));
    // titleColumn is a sheet column, two more than the title's place in captions, or 0 when no
    // caption is the title.
    const AssignmentCheck check = checkAssignments(captions);
    if (!check.warning.isEmpty())
        return {check.warning};
    // The plan covers shape.records rows after the headings. With append false, titles already in
    // the catalogue are left as they are.
    TitleImport run(m_fixture->db(), sheet, planImport(fields, captions, check.titleColumn, shape.records, append));
    QStringList warnings;
    // Each writeNext handles one record and returns its warnings, gathered here in sheet order. A
    // Failure thrown by it leaves this function without finish.
    while (!run.atEnd()) {
        for (const ImportWarning &warning : run.writeNext())
            warnings << warning.text;
    }
    // finish keeps what was written, and the counts are read after it so they cover every record.
    run.finish();
    if (counts)
        *counts = run.counts();
    return warnings;
}

void TestTitleImport::fieldsComeFromTheFixedTable_data()
{
    // Each row gives a heading as typed in a sheet, the caption the field table should propose for
    // it, and the ANIME column that caption stands for, with NONE for '(None)'.
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("column");
    QTest::newRow("standard field") << QStringLiteral("Total Episodes") << QStringLiteral("Total Episodes")
                                    << QStringLiteral("EPITOTAL");
    // Blanks around a heading are trimmed, letter case is ignored and runs of inner blanks count
    // as one, as this row and the next two show.
    QTest::newRow("blanks around") << QStringLiteral("  Comment ") << QStringLiteral("Comment") << QStringLiteral("COMMENT");
    QTest::newRow("other letter case") << QStringLiteral("anime title") << QStringLiteral("Anime Title")
                                       << QStringLiteral("ANIMETITLE");
    QTest::newRow("other blanks") << QStringLiteral(" Total  episodes") << QStringLiteral("Total Episodes")
                                  << QStringLiteral("EPITOTAL");
    // Optional fields are matched by their description in the OPTIONAL table, set in initTestCase,
    // not by a fixed word.
    QTest::newRow("optional field in another case") << QStringLiteral("STUDIO") << QStringLiteral("Studio")
                                                    << QStringLiteral("OPTIONAL01");
    // Common alternative words for a field propose its caption just as the caption itself does.
    const QString title = QStringLiteral("Anime Title");
    const QString titleColumn = QStringLiteral("ANIMETITLE");
    QTest::newRow("Title") << QStringLiteral("Title") << title << titleColumn;
    QTest::newRow("Name") << QStringLiteral("name") << title << titleColumn;
    QTest::newRow("Anime") << QStringLiteral("ANIME") << title << titleColumn;
    QTest::newRow("series_title") << QStringLiteral("series_title") << title << titleColumn;
    QTest::newRow("Episodes") << QStringLiteral("Episodes") << QStringLiteral("Total Episodes") << QStringLiteral("EPITOTAL");
    QTest::newRow("Eps") << QStringLiteral("Eps") << QStringLiteral("Total Episodes") << QStringLiteral("EPITOTAL");
    QTest::newRow("series_episodes") << QStringLiteral("series_episodes") << QStringLiteral("Total Episodes")
                                     << QStringLiteral("EPITOTAL");
    QTest::newRow("my_watched_episodes") << QStringLiteral("my_watched_episodes") << QStringLiteral("Downloaded Episodes")
                                         << QStringLiteral("EPIDL");
    QTest::newRow("Notes") << QStringLiteral("Notes") << QStringLiteral("Comment") << QStringLiteral("COMMENT");
    QTest::newRow("Comments") << QStringLiteral("comments ") << QStringLiteral("Comment") << QStringLiteral("COMMENT");
    QTest::newRow("my_comments") << QStringLiteral("my_comments") << QStringLiteral("Comment") << QStringLiteral("COMMENT");
    QTest::newRow("Score") << QStringLiteral("Score") << QStringLiteral("Rating") << QStringLiteral("RATING");
    QTest::newRow("my_score") << QStringLiteral("my_score") << QStringLiteral("Rating") << QStringLiteral("RATING");
    QTest::newRow("Type") << QStringLiteral("Type") << QStringLiteral("Category") << QStringLiteral("ANIMECATG");
    QTest::newRow("series_type") << QStringLiteral("series_type") << QStringLiteral("Category") << QStringLiteral("ANIMECATG");
    QTest::newRow("status") << QStringLiteral("status") << QStringLiteral("Status") << QStringLiteral("STATUS");
    QTest::newRow("my_status") << QStringLiteral("my_status") << QStringLiteral("Status") << QStringLiteral("STATUS");
    QTest::newRow("Favorite") << QStringLiteral("Favorite") << QStringLiteral("Favourite") << QStringLiteral("FAVOURITE");
    // A heading the table does not know falls back to '(None)', so its column is left out of the
    // import.
    QTest::newRow("a word no list uses") << QStringLiteral("Titles I liked") << QStringLiteral("(None)")
                                         << QStringLiteral("NONE");
    // Headings of hand-kept sheets and list sites' exports, punctuation and all.
    QTest::newRow("Genre(s)") << QStringLiteral("Genre(s)") << QStringLiteral("Genre") << QStringLiteral("ANIMEGENRE");
    QTest::newRow("my_tags") << QStringLiteral("my_tags") << QStringLiteral("Genre") << QStringLiteral("ANIMEGENRE");
    QTest::newRow("# of Episodes") << QStringLiteral("# of Episodes") << QStringLiteral("Total Episodes")
                                   << QStringLiteral("EPITOTAL");
    QTest::newRow("Episodes Watched") << QStringLiteral("Episodes Watched") << QStringLiteral("Downloaded Episodes")
                                      << QStringLiteral("EPIDL");
    QTest::newRow("Score /10") << QStringLiteral("Score /10") << QStringLiteral("Rating") << QStringLiteral("RATING");
    QTest::newRow("My Rating") << QStringLiteral("My Rating") << QStringLiteral("Rating") << QStringLiteral("RATING");
    QTest::newRow("Watch Status") << QStringLiteral("Watch Status") << QStringLiteral("Status") << QStringLiteral("STATUS");
    QTest::newRow("English Title") << QStringLiteral("English Title") << QStringLiteral("Anime Title")
                                   << QStringLiteral("ANIMETITLE");
    QTest::newRow("Media Type") << QStringLiteral("Media Type") << QStringLiteral("Category") << QStringLiteral("ANIMECATG");
    QTest::newRow("total_episodes") << QStringLiteral("total_episodes") << QStringLiteral("Total Episodes")
                                    << QStringLiteral("EPITOTAL");
    QTest::newRow("series_animedb_id") << QStringLiteral("series_animedb_id") << QStringLiteral("(None)")
                                       << QStringLiteral("NONE");
    // 'Year' is optional field 3's description, so it maps to OPTIONAL03.
    QTest::newRow("optional field") << QStringLiteral("Year") << QStringLiteral("Year") << QStringLiteral("OPTIONAL03");
    QTest::newRow("genres") << QStringLiteral("Genres") << QStringLiteral("Genre") << QStringLiteral("ANIMEGENRE");
    // A heading naming the key column is proposed as '(None)'; the import generates keys, as
    // newTitlesGetKeysAndDefaults shows.
    QTest::newRow("keys are not imported") << QStringLiteral("Anime ID") << QStringLiteral("(None)") << QStringLiteral("NONE");
    // A null heading, as an empty cell reads, proposes '(None)' like any unknown word.
    QTest::newRow("empty heading") << QString() << QStringLiteral("(None)") << QStringLiteral("NONE");
}

void TestTitleImport::fieldsComeFromTheFixedTable()
{
    QFETCH(QString, heading);
    QFETCH(QString, caption);
    QFETCH(QString, column);
    // load reads the fixed table together with the optional fields' descriptions from the
    // database.
    const ImportFieldTable fields = ImportFieldTable::load();
    // The table holds 22 entries while 14 captions are offered below, so some entries are never
    // offered.
    QCOMPARE(fields.entries().size(), 22);
    QCOMPARE(fields.proposedCaption(heading), caption);
    // columnOf maps the caption back to its column, giving NONE for '(None)'.
    QCOMPARE(fields.columnOf(caption), column);
    // Optional field 2 has no description: it is neither offered nor matched.
    QCOMPARE(fields.offeredCaptions(),
             QStringList({QStringLiteral("(None)"), QStringLiteral("Favourite"), QStringLiteral("Anime Title"),
                          QStringLiteral("Rating"), QStringLiteral("Total Episodes"), QStringLiteral("Downloaded Episodes"),
                          QStringLiteral("Copied Episodes"), QStringLiteral("Category"), QStringLiteral("Status"),
                          QStringLiteral("Comment"), QStringLiteral("Genre"), QStringLiteral("Studio"), QStringLiteral("Year"),
                          QStringLiteral("Source")}));
}

void TestTitleImport::tooFewOptionalFieldsFailLoading()
{
    // Deleting optional row 9 leaves load too few optional fields, and it must throw Failure
    // rather than build a partial table.
    const QSqlDatabase db = m_fixture->db();
    runSql(db, QStringLiteral("DELETE FROM OPTIONAL WHERE OPTIONAL = 9"));
    // The guard puts row 9 back when the function returns, including when the check below fails
    // and returns early, so later tests can still load the table.
    const auto restore = qScopeGuard(
        [&] { runSql(db, QStringLiteral("INSERT INTO OPTIONAL(OPTIONAL, DESCRIPTION, TYPE) VALUES(9, '', 0)")); });
    // Passes only if load throws Failure or a type derived from it.
    QVERIFY_THROWS_EXCEPTION(Failure, ImportFieldTable::load());
}

void TestTitleImport::sheetShapeStopsAtTheFirstGap_data()
{
    // Each row lists the sheet's cells row by row. It then gives the heading columns after column
    // 1 and the records after the heading row that measureSheet should report.
    QTest::addColumn<QList<QStringList>>("cells");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("records");
    const QString x = QStringLiteral("x");
    // Three headings give columns 2, since column 1 is the record number. Two rows below the
    // headings give records 2.
    QTest::newRow("full") << QList<QStringList>{{x, x, x}, {x, x, x}, {x, x, x}} << 2 << 2;
    // The null third heading ends the headings, so only column 2 counts even though column 4 has a
    // heading and every record has four cells.
    QTest::newRow("gap in the headings") << QList<QStringList>{{x, x, {}, x}, {x, x, x, x}, {x, x, x, x}} << 1 << 2;
    // A heading of blanks ends them too. The records have a single cell each and still count,
    // because only column 1 decides where the records stop.
    QTest::newRow("blank heading") << QList<QStringList>{{x, x, QStringLiteral("  "), x}, {x}, {x}} << 1 << 2;
    // Record 2 has an empty first cell, so counting stops there and the full row after it is not
    // reached: records 1.
    QTest::newRow("gap in column 1") << QList<QStringList>{{x, x, x}, {x, x, x}, {{}, x, x}, {x, x, x}} << 2 << 1;
    // Headings alone give 0 records while their columns are still counted.
    QTest::newRow("headings only") << QList<QStringList>{{x, x, x}} << 2 << 0;
}

void TestTitleImport::sheetShapeStopsAtTheFirstGap()
{
    QFETCH(QList<QStringList>, cells);
    QFETCH(int, columns);
    QFETCH(int, records);
    // SheetReader opens this CSV file here and workbooks elsewhere in this file.
    const QString file = m_fixture->path(QStringLiteral("shape.csv"));
    QVERIFY(writeCsv(file, cells));
    // The extra parentheses keep the comma inside the braces from splitting QCOMPARE's arguments.
    QCOMPARE(measureSheet(SheetReader(file)), (SheetShape{columns, records}));
}

void TestTitleImport::assignmentsAreChecked_data()
{
    // Each row gives the captions for sheet columns 2 onward, the sheet column checkAssignments
    // should report for the title, and its warning, empty when the captions are sound.
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("titleColumn");
    QTest::addColumn<QString>("warning");
    const QString none = QStringLiteral("(None)");
    const QString title = QStringLiteral("Anime Title");
    const QString comment = QStringLiteral("Comment");
    // '(None)', 'Anime Title', 'Comment', '(None)' put the title at index 1, which is sheet column
    // 3. '(None)' may repeat without a warning.
    QTest::newRow("sound") << QStringList{none, title, comment, none} << 3 << QString();
    // Without a title the column is 0 and the warning asks for one.
    QTest::newRow("no title") << QStringList{none, comment} << 0
                              << QStringLiteral("'Anime Title' is a compulsory field. Please set one column to be "
                                                "'Anime Title'.");
    // The title is still found at column 3, while the repeated 'Comment' gives the warning.
    QTest::newRow("field twice") << QStringList{comment, title, QStringLiteral("Rating"), comment} << 3
                                 << QStringLiteral("More than one 'Comment' found. A field can only be applied to one "
                                                   "column.");
    // A repeated title reports its first place, sheet column 2, along with the warning.
    QTest::newRow("title twice") << QStringList{title, title} << 2
                                 << QStringLiteral("More than one 'Anime Title' found. A field can only be applied to "
                                                   "one column.");
}

void TestTitleImport::assignmentsAreChecked()
{
    QFETCH(QStringList, captions);
    QFETCH(int, titleColumn);
    QFETCH(QString, warning);
    // checkAssignments looks only at captions; no sheet or database is involved.
    const AssignmentCheck check = checkAssignments(captions);
    QCOMPARE(check.titleColumn, titleColumn);
    QCOMPARE(check.warning, warning);
}

void TestTitleImport::newTitlesGetKeysAndDefaults()
{
    // An existing key with the letter O makes new O titles continue from O0008 rather than start
    // at O0001.
    m_fixture->addTitle(QStringLiteral("O0007"), QStringLiteral("Orphen"));
    // Record numbers are the sheet's row numbers with the headings as row 1, so the first title is
    // record 2 and the blank one is record 4.
    const QStringList warnings = importRows(textRows({
        {QStringLiteral("No"), QStringLiteral("Anime Title")},
        {QStringLiteral("1"), QStringLiteral("ocean waves")},
        {QStringLiteral("2"), QStringLiteral("Oh! My Goddess")},
        {QStringLiteral("3"), QStringLiteral("  ")},
        {QStringLiteral("4"), QStringLiteral("4 Kids")},
        {QStringLiteral("5"), QStringLiteral("'Allo")},
        {QStringLiteral("6"), QStringLiteral("Ärger")},
    }));
    // Only the blank title warns. That record is skipped and writes nothing, while the records
    // after it go on.
    QCOMPARE(warnings, QStringList{QStringLiteral("Record 4: 'Anime Title' is empty. Record skipped.")});
    // Keys are the title's first letter in upper case plus a four-digit number. Titles starting
    // with a digit, an apostrophe or 'Ä' take '#' and get #0001 to #0003 in sheet order. Unset
    // fields take the defaults: category, episodes and status 0, favourite 1, rating 5, and text
    // and optional fields empty.
    QCOMPARE(rows(m_fixture->db(), kAllColumns, QStringLiteral("FROM ANIME WHERE ANIMEID <> 'O0007' ORDER BY ANIMEID")),
             QStringList({QStringLiteral("#0001|4 Kids|0||0|0|0|0||1|5||||||||||"),
                          QStringLiteral("#0002|'Allo|0||0|0|0|0||1|5||||||||||"),
                          QStringLiteral("#0003|Ärger|0||0|0|0|0||1|5||||||||||"),
                          QStringLiteral("O0008|ocean waves|0||0|0|0|0||1|5||||||||||"),
                          QStringLiteral("O0009|Oh! My Goddess|0||0|0|0|0||1|5||||||||||")}));
}

void TestTitleImport::cellsConvertToStoredValues_data()
{
    // Each row gives a heading and the one data cell under it, then the ANIME column that cell
    // fills, the text rows() should read back from that column and the single warning expected,
    // empty for none.
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("warning");

    const QString favourite = QStringLiteral("Favourite");
    // An asterisk stores 0 and an empty cell stores 1, which is also a new title's default.
    QTest::newRow("favourite") << favourite << QVariant(QStringLiteral("*")) << QStringLiteral("FAVOURITE") << QStringLiteral("0") << QString();
    QTest::newRow("no favourite") << favourite << QVariant() << QStringLiteral("FAVOURITE") << QStringLiteral("1") << QString();
    // Any other text warns, and the field keeps the new title's default of 1.
    QTest::newRow("favourite in words") << favourite << QVariant(QStringLiteral("yes")) << QStringLiteral("FAVOURITE")
                                        << QStringLiteral("1")
                                        << QStringLiteral("Record 2: Favourite must be asterisk (*), or empty. Field ignored.");
    const QString rating = QStringLiteral("Rating");
    // Ratings store as 5 minus the stars: 5 stores 0, '1' as text stores 4, and empty stores 5. A
    // value outside 1 to 5 warns and leaves 5.
    QTest::newRow("best rating") << rating << QVariant(5) << QStringLiteral("RATING") << QStringLiteral("0") << QString();
    QTest::newRow("worst rating") << rating << QVariant(QStringLiteral("1")) << QStringLiteral("RATING") << QStringLiteral("4") << QString();
    QTest::newRow("no rating") << rating << QVariant() << QStringLiteral("RATING") << QStringLiteral("5") << QString();
    QTest::newRow("rating too high") << rating << QVariant(6) << QStringLiteral("RATING") << QStringLiteral("5")
                                     << QStringLiteral("Record 2: Rating must be empty, or 1 - 5. Field ignored.");
    QTest::newRow("episodes") << QStringLiteral("Copied Episodes") << QVariant(12) << QStringLiteral("EPICOPIED")
                              << QStringLiteral("12") << QString();
    // Categories are looked up by description in any letter case, so 'movie' finds key 2.
    QTest::newRow("category in another case") << QStringLiteral("Category") << QVariant(QStringLiteral("movie"))
                                              << QStringLiteral("ANIMECATG") << QStringLiteral("2") << QString();
    QTest::newRow("category with an apostrophe") << QStringLiteral("Category") << QVariant(QStringLiteral("Director's cut"))
                                                 << QStringLiteral("ANIMECATG") << QStringLiteral("4") << QString();
    // An unknown description warns and the title keeps category 0; an empty cell gives 0 with no
    // warning.
    QTest::newRow("unknown category") << QStringLiteral("Category") << QVariant(QStringLiteral("Web"))
                                      << QStringLiteral("ANIMECATG") << QStringLiteral("0")
                                      << QStringLiteral("Record 2: 'Web' not found in Category field. Field ignored.");
    QTest::newRow("no category") << QStringLiteral("Category") << QVariant() << QStringLiteral("ANIMECATG")
                                 << QStringLiteral("0") << QString();
    // A cell of blanks counts as empty: status 0 with no warning.
    QTest::newRow("no status") << QStringLiteral("Status") << QVariant(QStringLiteral(" ")) << QStringLiteral("STATUS")
                               << QStringLiteral("0") << QString();
    // Statuses are looked up by description like categories, here giving key 2.
    QTest::newRow("status") << QStringLiteral("Status") << QVariant(QStringLiteral("Still downloading"))
                            << QStringLiteral("STATUS") << QStringLiteral("2") << QString();
    QTest::newRow("unknown status") << QStringLiteral("Status") << QVariant(QStringLiteral("Dropped")) << QStringLiteral("STATUS")
                                    << QStringLiteral("0")
                                    << QStringLiteral("Record 2: 'Dropped' not found in Status field. Field ignored.");
    // Text shaped like an SQL statement must reach the COMMENT column unchanged. The count check
    // in the test then shows that no row was removed.
    const QString attack = QStringLiteral("x'); DELETE FROM ANIME; --");
    QTest::newRow("a cell trying SQL") << QStringLiteral("Comment") << QVariant(attack) << QStringLiteral("COMMENT") << attack
                                       << QString();
    const QString longText(32767, u'w'); // the most a workbook cell holds
    // Comment has no 255-character limit like the title's, so the whole cell is stored.
    QTest::newRow("a 32767-character comment") << QStringLiteral("Comment") << QVariant(longText) << QStringLiteral("COMMENT")
                                               << longText << QString();
    QTest::newRow("optional text") << QStringLiteral("Studio") << QVariant(QStringLiteral("Ghibli"))
                                   << QStringLiteral("OPTIONAL01") << QStringLiteral("Ghibli") << QString();
    // Optional field 3 takes numbers: whole ones are stored as their digits, and 12.6 rounds to
    // 13.
    QTest::newRow("optional number") << QStringLiteral("Year") << QVariant(1989) << QStringLiteral("OPTIONAL03")
                                     << QStringLiteral("1989") << QString();
    QTest::newRow("optional number rounded") << QStringLiteral("Year") << QVariant(12.6) << QStringLiteral("OPTIONAL03")
                                             << QStringLiteral("13") << QString();
    // Text in a number field warns and leaves the field empty.
    QTest::newRow("optional number in words") << QStringLiteral("Year") << QVariant(QStringLiteral("soon"))
                                              << QStringLiteral("OPTIONAL03") << QString()
                                              << QStringLiteral("Record 2: Year only accepts numbers. Field ignored.");
    // A choice is stored as its text in the list's spelling, as the editor stores it.
    QTest::newRow("selection") << QStringLiteral("Source") << QVariant(QStringLiteral(" light novel"))
                               << QStringLiteral("OPTIONAL04") << QStringLiteral("Light novel") << QString();
    // A value not among optional field 4's listed values warns and leaves the field empty.
    QTest::newRow("selection not in the list") << QStringLiteral("Source") << QVariant(QStringLiteral("Game"))
                                               << QStringLiteral("OPTIONAL04") << QString()
                                               << QStringLiteral("Record 2: 'Game' not found in Optional field's custom "
                                                                 "values. Field ignored.");
}

void TestTitleImport::cellsConvertToStoredValues()
{
    QFETCH(QString, heading);
    QFETCH(QVariant, cell);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, warning);
    // The value comes first, so a warning for it does not stop the title from being written.
    const QStringList warnings = importRows({
        {QStringLiteral("No"), heading, QStringLiteral("Anime Title")},
        {1, cell, QStringLiteral("Title")},
    });
    // A case with no warning expects an empty list, not a list holding one empty string.
    QCOMPARE(warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
    // Finds the row by its title, 'Title', which every case writes after the tested cell.
    QCOMPARE(rows(m_fixture->db(), {column}, QStringLiteral("FROM ANIME WHERE ANIMETITLE = 'Title'")),
             QStringList{stored});
    // Exactly one title exists after every case, including the one whose cell holds SQL text.
    QCOMPARE(scalar(m_fixture->db(), QStringLiteral("SELECT count(*) FROM ANIME")).toInt(), 1);
}

void TestTitleImport::existingTitlesAreMergedOrLeftAlone_data()
{
    // Each row gives the append flag, the warnings in the order shown, and the stored key, title,
    // category, total episodes, favourite and OPTIONAL01 of all three titles.
    QTest::addColumn<bool>("append");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("stored");
    // In Append mode each existing title takes the sheet's spelling of its name and each valid
    // cell. An invalid cell warns and leaves the stored value: 'Web' keeps A0001's category 1 and
    // 'no' keeps its favourite 0. An empty Studio cell leaves 'keep' untouched. Warnings follow
    // column order, Category before Favourite.
    QTest::newRow("Append") << true
                            << QStringList{QStringLiteral("Record 2: 'Web' not found in Category field. Field ignored."),
                                           QStringLiteral("Record 2: Favourite must be asterisk (*), or empty. Field "
                                                          "ignored.")}
                            << QStringList{QStringLiteral("A0001|akira|1|124|0|keep"),
                                           QStringLiteral("O0001|orphan|0|3|1|"),
                                           QStringLiteral("P0001|Pokémon|0|276|1|Studio Pierrot")};
    // In Ignore mode existing titles stay exactly as stored, and their cells are not even checked,
    // so no warning appears.
    QTest::newRow("Ignore") << false << QStringList()
                            << QStringList{QStringLiteral("A0001|AKIRA|1|1|0|keep"),
                                           QStringLiteral("O0001|Orphan|0|0|1|"),
                                           QStringLiteral("P0001|POKÉMON|0|0|1|")};
}

void TestTitleImport::existingTitlesAreMergedOrLeftAlone()
{
    QFETCH(bool, append);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, stored);
    const QSqlDatabase db = m_fixture->db();
    // addTitle's numbers fill category, status, favourite and rating in that order, as the stored
    // rows in this file show. A0001 starts with category 1 and favourite 0.
    m_fixture->addTitle(QStringLiteral("A0001"), QStringLiteral("AKIRA"), 1, 0, 0);
    // Setting these two columns lets the Append case show 124 replacing 1 and an empty cell
    // keeping 'keep'.
    runSql(db, QStringLiteral("UPDATE ANIME SET EPITOTAL = 1, OPTIONAL01 = 'keep' WHERE ANIMEID = 'A0001'"));
    m_fixture->addTitle(QStringLiteral("P0001"), QStringLiteral("POKÉMON"));
    // A title whose status has no row is missing from the list, yet it is there and is never duplicated.
    m_fixture->addTitle(QStringLiteral("O0001"), QStringLiteral("Orphan"), 0, 99);

    // Every sheet title differs from a stored one only in letter case, so each matches and none is
    // added. No warning names 'tv series' or 'TV Series', so both are found.
    QCOMPARE(importRows({{QStringLiteral("No"), QStringLiteral("Anime Title"), QStringLiteral("Category"),
                          QStringLiteral("Total Episodes"), QStringLiteral("Favourite"), QStringLiteral("Studio")},
                         {1, QStringLiteral("akira"), QStringLiteral("Web"), 124, QStringLiteral("no"), QVariant()},
                         {2, QStringLiteral("Pokémon"), QStringLiteral("tv series"), 276, QVariant(), QStringLiteral("Studio Pierrot")},
                         {3, QStringLiteral("orphan"), QStringLiteral("TV Series"), 3, QVariant(), QVariant()}},
                        append),
             warnings);
    QCOMPARE(rows(db,
                  {QStringLiteral("ANIMEID"), QStringLiteral("ANIMETITLE"), QStringLiteral("ANIMECATG"),
                   QStringLiteral("EPITOTAL"), QStringLiteral("FAVOURITE"), QStringLiteral("OPTIONAL01")},
                  QStringLiteral("FROM ANIME ORDER BY ANIMEID")),
             stored);
}

void TestTitleImport::existingTitlesAreFoundByAnyName_data()
{
    // Each row gives the append flag and every title's key, name and total episodes after the
    // import.
    QTest::addColumn<bool>("append");
    QTest::addColumn<QStringList>("stored");
    // The title keeps its own name and key; only an unknown name adds a title.
    QTest::newRow("Append") << true
                            << QStringList{QStringLiteral("K0001|Kaguya-sama: Love Is War|24"),
                                           QStringLiteral("S0001|Shingeki no Kyojin|25"),
                                           QStringLiteral("Z0001|Zetsuen no Tempest|24")};
    // Ignore still adds the title no name matches, while the two matched titles keep 0 episodes.
    QTest::newRow("Ignore") << false
                            << QStringList{QStringLiteral("K0001|Kaguya-sama: Love Is War|0"),
                                           QStringLiteral("S0001|Shingeki no Kyojin|0"),
                                           QStringLiteral("Z0001|Zetsuen no Tempest|24")};
}

void TestTitleImport::existingTitlesAreFoundByAnyName()
{
    QFETCH(bool, append);
    QFETCH(QStringList, stored);
    const QSqlDatabase db = m_fixture->db();
    m_fixture->addTitle(QStringLiteral("K0001"), QStringLiteral("Kaguya-sama: Love Is War"));
    m_fixture->addTitle(QStringLiteral("S0001"), QStringLiteral("Shingeki no Kyojin"));
    // Other names are linked to a title's key. The sheet's title is matched against them in any
    // letter case, as well as against ANIMETITLE.
    runSql(db, QStringLiteral("INSERT INTO OTHERNAME VALUES('K0001', 'Kaguya-sama wa Kokurasetai', 'Romaji'), "
                              "('K0001', '\u304b\u3050\u3084\u69d8\u306f\u544a\u3089\u305b\u305f\u3044', 'Native'), "
                              "('S0001', 'Attack on Titan', 'English')"));
    // Warnings are not checked here; the stored rows below carry the result.
    importRows({{QStringLiteral("No"), QStringLiteral("Anime Title"), QStringLiteral("Total Episodes")},
                {1, QStringLiteral("KAGUYA-SAMA WA KOKURASETAI"), 24},
                {2, QStringLiteral("Attack on Titan"), 25},
                {3, QStringLiteral("Zetsuen no Tempest"), 24}},
               append);
    QCOMPARE(rows(db, {QStringLiteral("ANIMEID"), QStringLiteral("ANIMETITLE"), QStringLiteral("EPITOTAL")},
                  QStringLiteral("FROM ANIME ORDER BY ANIMEID")),
             stored);
    // init empties only ANIME, so the other names are removed here to keep them from matching in
    // later tests.
    runSql(db, QStringLiteral("DELETE FROM OTHERNAME"));
}

void TestTitleImport::failingRecordKeepsTheOnesBefore_data()
{
    // Each row gives the heading of the failing column, the cell of the failing record, and the
    // Failure number and description expected.
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("description");
    // Episode counts must be whole numbers. Text, an empty cell on a new title and a value too big
    // for the column all fail with TypeMismatch and quote the cell as text.
    QTest::newRow("episodes in words") << QStringLiteral("Total Episodes") << QVariant(QStringLiteral("twelve"))
                                       << FailureNumber::TypeMismatch
                                       << QStringLiteral("Record 3: 'twelve' in Total Episodes is not a whole number of "
                                                         "episodes.");
    QTest::newRow("no episodes") << QStringLiteral("Downloaded Episodes") << QVariant() << FailureNumber::TypeMismatch
                                 << QStringLiteral("Record 3: '' in Downloaded Episodes is not a whole number of "
                                                   "episodes.");
    // 1e10 is quoted as '10000000000', the whole number rather than exponent form.
    QTest::newRow("episodes beyond the column") << QStringLiteral("Total Episodes") << QVariant(1e10)
                                                << FailureNumber::TypeMismatch
                                                << QStringLiteral("Record 3: '10000000000' in Total Episodes is not a "
                                                                  "whole number of episodes.");
    // An optional number field takes -32768 to 32767, so 40000 fails with Overflow.
    QTest::newRow("optional number beyond its range") << QStringLiteral("Year") << QVariant(40000)
                                                      << FailureNumber::Overflow
                                                      << QStringLiteral("Record 3: '40000' in Year is outside the "
                                                                        "numbers -32768 to 32767.");
    // A title is stored in at most 255 characters, so a longer one fails the record rather than
    // being cut.
    QTest::newRow("title too long") << QStringLiteral("Anime Title") << QVariant(QString(32767, u't'))
                                    << FailureNumber::Overflow
                                    << QStringLiteral("Record 3: Anime Title holds 32767 characters; at most 255 can be "
                                                      "stored.");
}

void TestTitleImport::failingRecordKeepsTheOnesBefore()
{
    QFETCH(QString, heading);
    QFETCH(QVariant, cell);
    QFETCH(qint64, number);
    QFETCH(QString, description);
    // The failing value sits in a column after the title, so the record is half built when it fails.
    const bool titleFails = heading == QLatin1String("Anime Title");
    const QString file = m_fixture->path(QStringLiteral("failing.xlsx"));
    // Record 2 is sound, record 3 carries the failing cell, and record 4 is never reached.
    QVERIFY(writeXlsx(file, {{QStringLiteral("No"), QStringLiteral("Anime Title"), QStringLiteral("Comment"), heading},
                             {1, QStringLiteral("First"), QStringLiteral("one"), titleFails ? QVariant(QStringLiteral("Fine")) : QVariant(1)},
                             {2, QStringLiteral("Second"), QStringLiteral("two"), cell},
                             {3, QStringLiteral("Third"), QStringLiteral("three"), 3}}));
    const SheetReader sheet(file);
    const ImportFieldTable fields = ImportFieldTable::load();
    // Captions match sheet columns 2 to 4. When the title is tested, the column holding 'First',
    // 'Second' and 'Third' gets '(None)'.
    const QStringList captions = titleFails
        ? QStringList{QStringLiteral("(None)"), QStringLiteral("Comment"), heading}
        : QStringList{QStringLiteral("Anime Title"), QStringLiteral("Comment"), heading};
    // Title column 4 or 2, three records to read, append mode.
    TitleImport run(m_fixture->db(), sheet, planImport(fields, captions, titleFails ? 4 : 2, 3, true));
    // The first call writes sheet record 2 with no warnings.
    QVERIFY(run.writeNext().isEmpty());
    // The second call must throw; reaching QFAIL means the failing record was accepted.
    try {
        run.writeNext();
        QFAIL("the record was written");
    } catch (const Failure &failure) {
        // number() carries the FailureNumber; description() carries the record number and the
        // reason shown to the user.
        QCOMPARE(failure.number(), number);
        QCOMPARE(failure.description(), description);
    }
    // finish after a failure keeps the records written before it. Only record 2's comment 'one' is
    // stored, and record 3's comment 'two' stays out although its column comes before the failing
    // cell.
    run.finish();
    QCOMPARE(rows(m_fixture->db(), {QStringLiteral("COMMENT")}, QStringLiteral("FROM ANIME")),
             QStringList{QStringLiteral("one")});
}

void TestTitleImport::titlesAreTrimmedMatchedAndCounted_data()
{
    // Each row gives the append flag, every stored key, name and total episodes, and the updated
    // and skipped counts; added is 1 in both modes.
    QTest::addColumn<bool>("append");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("updated");
    QTest::addColumn<int>("skipped");
    // In Append mode ' akira' loses its leading blank and tab and matches 'Akira  ', whose stored
    // blanks are also ignored for matching. That title is then respelled 'akira' with 5 episodes.
    // The record with a letter beyond the basic plane matches in any case. That makes two updated,
    // and the blank title is skipped.
    QTest::newRow("Append") << true
                            << QStringList{QStringLiteral("A0001|akira|5"), QStringLiteral("N0001|Nausicaä|2"),
                                           QStringLiteral("P0001|pokémon 𝔘|7")}
                            << 2 << 1;
    // In Ignore mode both matched titles count as skipped along with the blank one, 3 in all. They
    // keep their stored names, blanks included, and 1 episode.
    QTest::newRow("Ignore") << false
                            << QStringList{QStringLiteral("A0001|Akira  |1"), QStringLiteral("N0001|Nausicaä|2"),
                                           QStringLiteral("P0001|POKÉMON 𝔘|1")}
                            << 0 << 3;
}

void TestTitleImport::titlesAreTrimmedMatchedAndCounted()
{
    QFETCH(bool, append);
    QFETCH(QStringList, stored);
    QFETCH(int, updated);
    QFETCH(int, skipped);
    const QSqlDatabase db = m_fixture->db();
    // A title stored with blanks by an older import, and one whose letters lie outside the basic plane.
    m_fixture->addTitle(QStringLiteral("A0001"), QStringLiteral("Akira  "));
    m_fixture->addTitle(QStringLiteral("P0001"), QStringLiteral("POKÉMON 𝔘"));
    // Every stored title starts with 1 episode, so a 1 after the import shows the record was not
    // applied.
    runSql(db, QStringLiteral("UPDATE ANIME SET EPITOTAL = 1"));
    ImportCounts counts;
    // Record 5 is the title of blanks; the new title is the second record.
    const QStringList warnings = importRows({{QStringLiteral("No"), QStringLiteral("Anime Title"), QStringLiteral("Total Episodes")},
                                             {1, QStringLiteral(" akira\t"), 5},
                                             {2, QStringLiteral("  Nausicaä "), 2},
                                             {3, QStringLiteral("pokémon 𝔘"), 7},
                                             {4, QStringLiteral("   "), 4}},
                                            append, &counts);
    QCOMPARE(warnings, QStringList{QStringLiteral("Record 5: 'Anime Title' is empty. Record skipped.")});
    QCOMPARE(rows(db, {QStringLiteral("ANIMEID"), QStringLiteral("ANIMETITLE"), QStringLiteral("EPITOTAL")},
                  QStringLiteral("FROM ANIME ORDER BY ANIMEID")),
             stored);
    // Only the trimmed new title counts as added, in either mode.
    QCOMPARE(counts.added, 1);
    QCOMPARE(counts.updated, updated);
    QCOMPARE(counts.skipped, skipped);
}

void TestTitleImport::aTitleAddedIsFoundByLaterRecords()
{
    const QSqlDatabase db = m_fixture->db();
    // Read before the import, so the check at the end can show the import set the page cache back
    // to this value.
    const int cacheSize = scalar(db, QStringLiteral("PRAGMA cache_size")).toInt();
    ImportCounts counts;
    // Records 4 and 6 repeat record 2's title with other case and blanks. They must find the title
    // added two records earlier, not add another.
    importRows({{QStringLiteral("No"), QStringLiteral("Anime Title"), QStringLiteral("Total Episodes")},
                {1, QStringLiteral("Berserk"), 1},
                {2, QStringLiteral("Claymore"), 2},
                {3, QStringLiteral(" BERSERK "), 3},
                {4, QStringLiteral("Bleach"), 4},
                {5, QStringLiteral("berserk"), 5}},
               true, &counts);
    // The repeated title takes B0001 and is updated twice, ending with the last spelling and 5
    // episodes. The later B title takes the next B key, B0002.
    QCOMPARE(rows(db, {QStringLiteral("ANIMEID"), QStringLiteral("ANIMETITLE"), QStringLiteral("EPITOTAL")},
                  QStringLiteral("FROM ANIME ORDER BY ANIMEID")),
             (QStringList{QStringLiteral("B0001|berserk|5"), QStringLiteral("B0002|Bleach|4"),
                          QStringLiteral("C0001|Claymore|2")}));
    // Three titles added, and the two repeats counted as updates.
    QCOMPARE(counts.added, 3);
    QCOMPARE(counts.updated, 2);
    // The larger page cache of the import is the import's alone.
    QCOMPARE(scalar(db, QStringLiteral("PRAGMA cache_size")).toInt(), cacheSize);
}

void TestTitleImport::cancelLeavesTheCatalogueAsItWas()
{
    const QSqlDatabase db = m_fixture->db();
    m_fixture->addTitle(QStringLiteral("A0001"), QStringLiteral("Akira"));
    // Every column of every title, taken before the import starts.
    const QStringList before = rows(db, kAllColumns, QStringLiteral("FROM ANIME ORDER BY ANIMEID"));
    const QString file = m_fixture->path(QStringLiteral("cancelled.xlsx"));
    QVERIFY(writeXlsx(file, {{QStringLiteral("No"), QStringLiteral("Anime Title"), QStringLiteral("Comment")},
                             {1, QStringLiteral("akira"), QStringLiteral("changed")},
                             {2, QStringLiteral("Berserk"), QStringLiteral("new")},
                             {3, QStringLiteral("Claymore"), QStringLiteral("not reached")}}));
    const SheetReader sheet(file);
    const ImportFieldTable fields = ImportFieldTable::load();
    // The plan lists 3 records, but only two are written before cancelling.
    TitleImport run(db, sheet,
                    planImport(fields, {QStringLiteral("Anime Title"), QStringLiteral("Comment")}, 2, 3, true));
    // The first call updates A0001's comment; the second adds a new title.
    run.writeNext();
    run.writeNext();
    // Counts reflect the writes so far, even though cancel will undo them.
    QCOMPARE(run.counts().updated, 1);
    QCOMPARE(run.counts().added, 1);
    // cancel undoes both writes, so the rows read back match the snapshot exactly.
    run.cancel();
    QCOMPARE(rows(db, kAllColumns, QStringLiteral("FROM ANIME ORDER BY ANIMEID")), before);
    // No transaction is left open to swallow the program's later writes.
    QVERIFY(sqlite3_get_autocommit(sqliteHandle(db)) != 0);
}

void TestTitleImport::appendKeepsWhatEmptyCellsLeave_data()
{
    // Each row gives a heading and the cell for existing title A0001, then the column to read
    // back, the value expected there and the replacement note expected, empty for none.
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("replaced");

    const QString comment = QStringLiteral("Comment");
    // In append mode an empty cell, or one of blanks, leaves the stored value rather than clearing
    // it.
    QTest::newRow("empty comment") << comment << QVariant() << QStringLiteral("COMMENT") << QStringLiteral("typed by hand")
                                   << QString();
    QTest::newRow("blank comment") << comment << QVariant(QStringLiteral("  ")) << QStringLiteral("COMMENT")
                                   << QStringLiteral("typed by hand") << QString();
    // A different value replaces the stored one and yields a note giving the record, title and
    // caption, then the old and new values.
    QTest::newRow("new comment") << comment << QVariant(QStringLiteral("seen twice")) << QStringLiteral("COMMENT")
                                 << QStringLiteral("seen twice")
                                 << QStringLiteral("Record 2: 'Akira' Comment: 'typed by hand' → 'seen twice'");
    // The same text replaces nothing and so gives no note.
    QTest::newRow("same comment") << comment << QVariant(QStringLiteral("typed by hand")) << QStringLiteral("COMMENT")
                                  << QStringLiteral("typed by hand") << QString();
    QTest::newRow("empty favourite") << QStringLiteral("Favourite") << QVariant() << QStringLiteral("FAVOURITE")
                                     << QStringLiteral("0") << QString();
    // Rating notes show stars, not stored codes. Stored code 1 reads as 4 stars, and a cell of 2
    // stars stores 5 minus 2, which is 3.
    QTest::newRow("empty rating") << QStringLiteral("Rating") << QVariant() << QStringLiteral("RATING")
                                  << QStringLiteral("1") << QString();
    QTest::newRow("new rating") << QStringLiteral("Rating") << QVariant(2) << QStringLiteral("RATING")
                                << QStringLiteral("3") << QStringLiteral("Record 2: 'Akira' Rating: '4' → '2'");
    QTest::newRow("empty episodes") << QStringLiteral("Total Episodes") << QVariant() << QStringLiteral("EPITOTAL")
                                    << QStringLiteral("13") << QString();
    QTest::newRow("new episodes") << QStringLiteral("Total Episodes") << QVariant(26) << QStringLiteral("EPITOTAL")
                                  << QStringLiteral("26") << QStringLiteral("Record 2: 'Akira' Total Episodes: '13' → '26'");
    QTest::newRow("empty category") << QStringLiteral("Category") << QVariant() << QStringLiteral("ANIMECATG")
                                    << QStringLiteral("2") << QString();
    // Category notes show descriptions. 'ova' stores key 1, and the note gives it in the list's
    // spelling 'OVA' and the old key 2 as 'Movie'.
    QTest::newRow("new category") << QStringLiteral("Category") << QVariant(QStringLiteral("ova"))
                                  << QStringLiteral("ANIMECATG") << QStringLiteral("1")
                                  << QStringLiteral("Record 2: 'Akira' Category: 'Movie' → 'OVA'");
    QTest::newRow("empty status") << QStringLiteral("Status") << QVariant() << QStringLiteral("STATUS")
                                  << QStringLiteral("1") << QString();
    QTest::newRow("empty optional text") << QStringLiteral("Studio") << QVariant() << QStringLiteral("OPTIONAL01")
                                         << QStringLiteral("TMS") << QString();
    QTest::newRow("new optional text") << QStringLiteral("Studio") << QVariant(QStringLiteral("Tokyo Movie Shinsha"))
                                       << QStringLiteral("OPTIONAL01") << QStringLiteral("Tokyo Movie Shinsha")
                                       << QStringLiteral("Record 2: 'Akira' Studio: 'TMS' → 'Tokyo Movie Shinsha'");
    // Here the cell is empty and the sheet spells the title in lower case. The name itself is
    // replaced, and the note names the title by its new spelling.
    QTest::newRow("title respelled") << QStringLiteral("Comment") << QVariant() << QStringLiteral("ANIMETITLE")
                                     << QStringLiteral("akira") << QStringLiteral("Record 2: 'akira' Anime Title: 'Akira' → 'akira'");
}

void TestTitleImport::appendKeepsWhatEmptyCellsLeave()
{
    QFETCH(QString, heading);
    QFETCH(QVariant, cell);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, replaced);
    const QSqlDatabase db = m_fixture->db();
    // A title the user typed by hand: a favourite of four stars, 13 episodes, a Movie, Incomplete, a comment.
    m_fixture->addTitle(QStringLiteral("A0001"), QStringLiteral("Akira"), 2, 1, 0, 1);
    // Sets the remaining values every case compares against; with one title in ANIME, no WHERE is
    // needed.
    runSql(db, QStringLiteral("UPDATE ANIME SET EPITOTAL = 13, COMMENT = 'typed by hand', OPTIONAL01 = 'TMS'"));
    // Only the respelling case uses a lower-case name, so every other case matches the stored
    // title exactly.
    const QString title = column == QLatin1String("ANIMETITLE") ? QStringLiteral("akira") : QStringLiteral("Akira");
    const QString file = m_fixture->path(QStringLiteral("append.xlsx"));
    QVERIFY(writeXlsx(file, {{QStringLiteral("No"), QStringLiteral("Anime Title"), heading}, {1, title, cell}}));
    const SheetReader sheet(file);
    const ImportFieldTable fields = ImportFieldTable::load();
    // Title in column 2, one record, append mode.
    TitleImport run(db, sheet, planImport(fields, {QStringLiteral("Anime Title"), heading}, 2, 1, true));
    // Replacements are not warnings: writeNext returns nothing even when a value is replaced.
    QVERIFY(run.writeNext().isEmpty());
    run.finish();
    QCOMPARE(rows(db, {column}, QStringLiteral("FROM ANIME")), QStringList{stored});
    QStringList notes;
    // replacements() gathers the notes of replaced values apart from the warnings.
    for (const ImportWarning &note : run.replacements())
        notes << note.text;
    QCOMPARE(notes, replaced.isEmpty() ? QStringList() : QStringList{replaced});
    // The title counts as updated even when nothing changed. replaced counts titles that had a
    // value replaced, as the summary wording below puts it.
    QCOMPARE(run.counts().updated, 1);
    QCOMPARE(run.counts().replaced, replaced.isEmpty() ? 0 : 1);
}

void TestTitleImport::ratingScaleIsJudgedByTheWholeColumn_data()
{
    // Each row gives one rating column's cells, with null for an empty cell, and the scale
    // detectRatingScale should judge from all of them.
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("scale");
    const auto stars = int(RatingScale::Stars);
    const auto ten = int(RatingScale::OutOf10);
    const auto hundred = int(RatingScale::OutOf100);
    // Cells within 1 to 5, with empty ones ignored, read as stars, and a column with nothing
    // filled also falls back to stars.
    QTest::newRow("stars") << QStringList{QStringLiteral("5"), QString(), QStringLiteral("1"), QStringLiteral("3")} << stars;
    QTest::newRow("nothing filled") << QStringList{QString(), QStringLiteral(" ")} << stars;
    // A value from 6 to 10, a half or a 0 moves the column to out of 10, since 0 is no star
    // rating.
    QTest::newRow("out of 10") << QStringList{QStringLiteral("10"), QStringLiteral("7"), QString(), QStringLiteral("3")} << ten;
    QTest::newRow("out of 10 with halves") << QStringList{QStringLiteral("7.5"), QStringLiteral("4")} << ten;
    QTest::newRow("a zero is no star") << QStringList{QStringLiteral("0"), QStringLiteral("4")} << ten;
    // A value past 10 up to 100 makes the column out of 100, and the 9 among them is then read on
    // that scale.
    QTest::newRow("out of 100") << QStringList{QStringLiteral("85"), QStringLiteral("9"), QStringLiteral("100")} << hundred;
    // A value past 100, a word or a negative number fits no score scale, and the column is read as
    // stars.
    QTest::newRow("past 100") << QStringList{QStringLiteral("85"), QStringLiteral("101")} << stars;
    QTest::newRow("a word among scores") << QStringList{QStringLiteral("8"), QStringLiteral("great")} << stars;
    QTest::newRow("below zero") << QStringList{QStringLiteral("8"), QStringLiteral("-1")} << stars;
    // A huge cell is text by its length: it is never converted whole to learn that.
    QTest::newRow("a huge cell of digits") << QStringList{QStringLiteral("8"), QString(1 << 20, u'7')} << stars;
}

void TestTitleImport::ratingScaleIsJudgedByTheWholeColumn()
{
    QFETCH(QStringList, cells);
    QFETCH(int, scale);
    qsizetype next = 0;
    // detectRatingScale pulls cells through the callback until it returns a null string, which
    // marks the column's end.
    const RatingScale found = detectRatingScale([&]() -> QString {
        if (next >= cells.size())
            return QString();
        const QString cell = cells.at(next++);
        // Empty cells are handed over as non-null empty strings, so only the end of the list
        // returns null and stops the reading.
        return cell.isNull() ? QStringLiteral("") : cell;
    });
    // Compared as ints so that a failure prints the scale's number.
    QCOMPARE(int(found), scale);
}

void TestTitleImport::scoresBecomeStars_data()
{
    // Each row gives the scale, a cell, and the stored rating code ratingCode should return, with
    // -1 standing for no value.
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("code"); // -1: refused
    const auto stars = int(RatingScale::Stars);
    const auto ten = int(RatingScale::OutOf10);
    const auto hundred = int(RatingScale::OutOf100);
    // On the star scale the code is 5 minus the stars: 5 gives 0 and 1 gives 4, while 6 stars is
    // refused.
    QTest::newRow("5 stars") << stars << QStringLiteral("5") << 0;
    QTest::newRow("1 star") << stars << QStringLiteral("1") << 4;
    QTest::newRow("6 is no star") << stars << QStringLiteral("6") << -1;
    // Out of 10 as the MyAnimeList import halves a score: halves up.
    const int expected10[] = {5, 4, 4, 3, 3, 2, 2, 1, 1, 0, 0};
    // Stars are half the score rounded up, and the code is 5 minus that. For example, 7 halves to
    // 3.5, rounds to 4 stars and gives code 1. A score of 0 gives code 5, the same code an empty
    // rating cell stores.
    for (int score = 0; score <= 10; ++score)
        QTest::addRow("%d of 10", score) << ten << QString::number(score) << expected10[score];
    // 7.5 halves to 3.75 and rounds up to 4 stars, code 1, like 7; 11 lies outside the scale and
    // is refused.
    QTest::newRow("7.5 of 10") << ten << QStringLiteral("7.5") << 1;
    QTest::newRow("11 of 10") << ten << QStringLiteral("11") << -1;
    // Out of 100, scores of 90 and up give code 0, 89 gives 1, 50 gives 2, 30 gives 3, 1 gives 4
    // and 0 gives 5.
    QTest::newRow("100 of 100") << hundred << QStringLiteral("100") << 0;
    QTest::newRow("90 of 100") << hundred << QStringLiteral("90") << 0;
    QTest::newRow("89 of 100") << hundred << QStringLiteral("89") << 1;
    QTest::newRow("50 of 100") << hundred << QStringLiteral("50") << 2;
    QTest::newRow("30 of 100") << hundred << QStringLiteral("30") << 3;
    QTest::newRow("1 of 100") << hundred << QStringLiteral("1") << 4;
    QTest::newRow("0 of 100") << hundred << QStringLiteral("0") << 5;
}

void TestTitleImport::scoresBecomeStars()
{
    QFETCH(int, scale);
    QFETCH(QString, cell);
    QFETCH(int, code);
    // ratingCode returns an optional, and value_or(-1) turns a refused cell into the -1 the table
    // expects.
    QCOMPARE(ratingCode(RatingScale(scale), cell).value_or(-1), code);
}

void TestTitleImport::genresAreStoredAsPositions_data()
{
    // Each row gives a Genres cell for a new title, the ANIMEGENRE text stored and the warnings
    // expected.
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("warnings");
    // The delivered list: Action 0, Comedy 2, Drama 3, Mecha 12, Romance 16, Science -Fiction 18.
    QTest::newRow("commas") << QVariant(QStringLiteral("Comedy, Action")) << QStringLiteral("0, 2") << QStringList();
    // Semicolons and slashes separate names as commas do, and letter case is ignored.
    QTest::newRow("semicolons, another case") << QVariant(QStringLiteral("drama;ROMANCE")) << QStringLiteral("3, 16")
                                              << QStringList();
    QTest::newRow("slashes") << QVariant(QStringLiteral("Mecha / Comedy")) << QStringLiteral("2, 12") << QStringList();
    // 'Sci-Fi' is taken as the list's position 18, and a name given twice is stored once.
    QTest::newRow("an equivalent name") << QVariant(QStringLiteral("Sci-Fi, Action, action")) << QStringLiteral("0, 18")
                                        << QStringList();
    // An unknown name warns and is dropped, while the names that are found are still stored.
    QTest::newRow("a name the list lacks") << QVariant(QStringLiteral("Slice of Life, Drama")) << QStringLiteral("3")
                                           << QStringList{QStringLiteral("Record 2: 'Slice of Life' does not exist in "
                                                                         "Genre list. Field ignored.")};
    // An empty cell stores empty text with no warning.
    QTest::newRow("empty") << QVariant() << QString() << QStringList();
}

void TestTitleImport::genresAreStoredAsPositions()
{
    QFETCH(QVariant, cell);
    QFETCH(QString, stored);
    QFETCH(QStringList, warnings);
    // The heading 'Genres' proposes the Genre caption through the field table.
    QCOMPARE(importRows({{QStringLiteral("No"), QStringLiteral("Anime Title"), QStringLiteral("Genres")},
                         {1, QStringLiteral("Title"), cell}}),
             warnings);
    QCOMPARE(rows(m_fixture->db(), {QStringLiteral("ANIMEGENRE")}, QStringLiteral("FROM ANIME")), QStringList{stored});
}

void TestTitleImport::missingGenresAreWarnedOnce()
{
    // A0001 starts with genres 0 and 18, so its record can show they survive.
    m_fixture->addTitle(QStringLiteral("A0001"), QStringLiteral("Akira"));
    runSql(m_fixture->db(), QStringLiteral("UPDATE ANIME SET ANIMEGENRE = '0, 18'"));
    ImportCounts counts;
    // The second record names only what the list lacks: the title keeps its genres.
    QCOMPARE(importRows({{QStringLiteral("No"), QStringLiteral("Anime Title"), QStringLiteral("Genre")},
                         {1, QStringLiteral("Berserk"), QStringLiteral("Dark fantasy, Action")},
                         {2, QStringLiteral("Akira"), QStringLiteral("dark fantasy")},
                         {3, QStringLiteral("Claymore"), QStringLiteral("Dark Fantasy; Fantasy")}},
                        true, &counts),
             QStringList{QStringLiteral("Record 2: 'Dark fantasy' does not exist in Genre list. Field ignored.")});
    // The first new title keeps only position 0, the existing title keeps '0, 18', and the last
    // title stores position 6 for the name the list has.
    QCOMPARE(rows(m_fixture->db(), {QStringLiteral("ANIMETITLE"), QStringLiteral("ANIMEGENRE")},
                  QStringLiteral("FROM ANIME ORDER BY ANIMEID")),
             QStringList({QStringLiteral("Akira|0, 18"), QStringLiteral("Berserk|0"), QStringLiteral("Claymore|6")}));
    // A cell that resolves to no genre replaces nothing, so no title counts as replaced.
    QCOMPARE(counts.replaced, 0);
}

void TestTitleImport::chosenValuesAreAppendedAndUsed()
{
    const QSqlDatabase db = m_fixture->db();
    // On return this puts STATUS and GENRE back, even if a check fails early. It removes the added
    // statuses above 2, restores status 1 and removes the added genre.
    const auto restore = qScopeGuard([&] {
        runSql(db, QStringLiteral("DELETE FROM STATUS WHERE STATUS > 2"));
        runSql(db, QStringLiteral("INSERT OR IGNORE INTO STATUS(STATUS, DESCRIPTION) VALUES(1, 'Incomplete')"));
        runSql(db, QStringLiteral("DELETE FROM GENRE WHERE DESCRIPTION = 'Slice of Life'"));
    });
    // A gap the user left in the statuses stays a gap; the new values come after the last key.
    runSql(db, QStringLiteral("DELETE FROM STATUS WHERE STATUS = 1"));
    // A0001 has status 2 and shows whether its genre positions shift.
    m_fixture->addTitle(QStringLiteral("A0001"), QStringLiteral("Akira"), 0, 2);
    runSql(db, QStringLiteral("UPDATE ANIME SET ANIMEGENRE = '18, 19, 20'")); // Science -Fiction, Sports, Super Power
    const QString file = m_fixture->path(QStringLiteral("values.xlsx"));
    QVERIFY(writeXlsx(file, {{QStringLiteral("No"), QStringLiteral("Anime Title"), QStringLiteral("Status"),
                              QStringLiteral("Genre")},
                             {1, QStringLiteral("Berserk"), QStringLiteral("dropped"), QStringLiteral("Slice of life, Sports")},
                             {2, QStringLiteral("Claymore"), QStringLiteral("Watching"), QVariant()},
                             {3, QStringLiteral("Dorohedoro"), QStringLiteral("On hold"), QVariant()}}));
    const SheetReader sheet(file);
    const ImportFieldTable fields = ImportFieldTable::load();
    // The plan starts from the sheet, and the values chosen for adding are set on it before
    // TitleImport is made.
    ImportPlan plan = planImport(fields, {QStringLiteral("Anime Title"), QStringLiteral("Status"), QStringLiteral("Genre")},
                                 2, 3, true);
    // 'watching' repeats 'Watching' in other case and 'Completed' is already status 0, so only two
    // statuses are added: 'Dropped' as 3 and 'Watching' as 4.
    plan.addStatuses = {QStringLiteral("Dropped"), QStringLiteral("Watching"), QStringLiteral("watching"),
                        QStringLiteral("Completed")};
    // The chosen genre is added to the list in its sorted place, not at the end.
    plan.addGenres = {QStringLiteral("Slice of Life")};
    TitleImport run(db, sheet, plan);
    QStringList warnings;
    while (!run.atEnd()) {
        for (const ImportWarning &warning : run.writeNext())
            warnings << warning.text;
    }
    run.finish();
    // "On hold" was not chosen: it is warned about and the new title takes the first status.
    QCOMPARE(warnings, QStringList{QStringLiteral("Record 4: 'On hold' not found in Status field. Field ignored.")});
    // Status 1 stays missing, and the new keys follow the last key, 2.
    QCOMPARE(rows(db, {QStringLiteral("STATUS"), QStringLiteral("DESCRIPTION")}, QStringLiteral("FROM STATUS ORDER BY STATUS")),
             QStringList({QStringLiteral("0|Completed"), QStringLiteral("2|Still downloading"), QStringLiteral("3|Dropped"),
                          QStringLiteral("4|Watching")}));
    // Slice of Life sorts in before Sports: the genres after it move up one place under every title.
    QCOMPARE(rows(db, {QStringLiteral("ANIMETITLE"), QStringLiteral("STATUS"), QStringLiteral("ANIMEGENRE")},
                  QStringLiteral("FROM ANIME ORDER BY ANIMEID")),
             QStringList({QStringLiteral("Akira|2|18, 20, 21"), QStringLiteral("Berserk|3|19, 20"),
                          QStringLiteral("Claymore|4|"), QStringLiteral("Dorohedoro|0|")}));
}

void TestTitleImport::outcomeWordsFollowTheCounts_data()
{
    // Each row holds the text a wording function produced while the table was built, and the text
    // expected.
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("expected");
    const ImportCounts none;
    // The wording shows the fields as added, updated, skipped and replaced. With 'one', one title
    // had values replaced.
    const ImportCounts one{1, 2, 0, 1};
    const ImportCounts three{0, 5, 1, 3};
    // importedSummary gives the total and every count, adding a sentence on replaced titles only
    // when there is any.
    QTest::newRow("imported") << importedSummary(3, none) << QStringLiteral("Imported 3 records: 0 added, 0 updated, 0 skipped.");
    QTest::newRow("imported, one replaced")
        << importedSummary(3, one)
        << QStringLiteral("Imported 3 records: 1 added, 2 updated, 0 skipped. 1 existing title had values replaced.");
    // importedClosing gives only the total plus the replaced sentence, using 'title' or 'titles'
    // to match the count.
    QTest::newRow("closing") << importedClosing(3, none) << QStringLiteral("Imported 3 records.");
    QTest::newRow("closing, three replaced")
        << importedClosing(6, three) << QStringLiteral("Imported 6 records. 3 existing titles had values replaced.");
    // keptSummary(5, 9, ...) stops at record 5 with 9 as the last record, so 9 minus 5 gives the 4
    // after it. The records kept are added plus updated plus skipped: 1 + 2 + 0 = 3.
    QTest::newRow("kept") << keptSummary(5, 9, one)
                          << QStringLiteral("Stopped at record 5, which was not imported, nor the 4 after it. Kept: the 3 "
                                            "records before it (1 added, 2 updated, 0 skipped). 1 existing title had "
                                            "values replaced.");
    // At the last record nothing follows. With no counts the kept records are 0, not the seven
    // rows above record 9.
    QTest::newRow("stopped at the last") << keptSummary(9, 9, none)
                                         << QStringLiteral("Stopped at record 9, which was not imported, nor the 0 after "
                                                           "it. Kept: the 0 records before it (0 added, 0 updated, 0 "
                                                           "skipped).");
    // nothingKeptSummary takes no counts; its text says the catalogue is unchanged.
    QTest::newRow("nothing kept") << nothingKeptSummary()
                                  << QStringLiteral("Nothing was imported: the catalogue refused to keep the records, "
                                                    "and it is as it was before.");
    // notesHeading(replaced, left out) is empty when nothing was replaced, whatever was left out.
    QTest::newRow("only left out") << notesHeading(0, 4) << QString();
    // One replaced value takes the singular, and the '&' before 'replaced' is part of the expected
    // text.
    QTest::newRow("one replaced") << notesHeading(1, 0) << QStringLiteral("1 stored value was &replaced:");
    // Left-out values are named only alongside replaced ones, singular for 1 and plural for 7.
    QTest::newRow("replaced and one left out") << notesHeading(2, 1)
                                               << QStringLiteral("2 stored values were &replaced and 1 value was left out:");
    QTest::newRow("replaced and left out") << notesHeading(2, 7)
                                           << QStringLiteral("2 stored values were &replaced and 7 values were left out:");
}

void TestTitleImport::outcomeWordsFollowTheCounts()
{
    QFETCH(QString, said);
    QFETCH(QString, expected);
    // The texts were made in the data function, so this only compares them.
    QCOMPARE(said, expected);
}

// A static object, built before main runs, hands a new instance of this test to RegisterTest.
static RegisterTest registered(new TestTitleImport);

#include "tst_titleimport.moc"
