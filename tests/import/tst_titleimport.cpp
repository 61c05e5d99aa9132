#include "cataloguefixture.h"
#include "failure.h"
#include "importfields.h"
#include "importtests.h"
#include "sheetreader.h"
#include "sql.h"
#include "titleimport.h"

#include <QScopeGuard>
#include <sqlite3.h>
#include <QTest>

namespace {

const QStringList kAllColumns{
    QStringLiteral("ANIMEID"),    QStringLiteral("ANIMETITLE"), QStringLiteral("ANIMECATG"),  QStringLiteral("ANIMEGENRE"),
    QStringLiteral("EPITOTAL"),   QStringLiteral("EPIDL"),      QStringLiteral("EPICOPIED"),  QStringLiteral("STATUS"),
    QStringLiteral("COMMENT"),    QStringLiteral("FAVOURITE"),  QStringLiteral("RATING"),     QStringLiteral("OPTIONAL01"),
    QStringLiteral("OPTIONAL02"), QStringLiteral("OPTIONAL03"), QStringLiteral("OPTIONAL04"), QStringLiteral("OPTIONAL05"),
    QStringLiteral("OPTIONAL06"), QStringLiteral("OPTIONAL07"), QStringLiteral("OPTIONAL08"), QStringLiteral("OPTIONAL09"),
    QStringLiteral("OPTIONAL10")};

}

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
    void failingRecordKeepsTheOnesBefore_data();
    void failingRecordKeepsTheOnesBefore();
    void titlesAreTrimmedMatchedAndCounted_data();
    void titlesAreTrimmedMatchedAndCounted();
    void cancelLeavesTheCatalogueAsItWas();

private:
    // Imports the rows (row 1 the headings) with each column assigned the field its heading names, and gives
    // every warning in the order shown.
    QStringList importRows(const SheetRows &sheetRows, bool append = true, ImportCounts *counts = nullptr);

    std::unique_ptr<CatalogueFixture> m_fixture;
};

void TestTitleImport::initTestCase()
{
    m_fixture = std::make_unique<CatalogueFixture>();
    QVERIFY(m_fixture->isValid());
    const QSqlDatabase db = m_fixture->db();
    defineOptionalField(db, 1, QStringLiteral("Studio"), 0);
    defineOptionalField(db, 2, QString(), 0);
    defineOptionalField(db, 3, QStringLiteral("Year"), 1);
    defineOptionalField(db, 4, QStringLiteral("Source"), 2, {QStringLiteral("Manga"), QStringLiteral("Light novel")});
    runSql(db, QStringLiteral("INSERT INTO CATEGORY(CATEGORY, DESCRIPTION) VALUES(4, 'Director''s cut')"));
}

void TestTitleImport::init()
{
    runSql(m_fixture->db(), QStringLiteral("DELETE FROM ANIME"));
}

void TestTitleImport::cleanupTestCase()
{
    m_fixture.reset();
}

QStringList TestTitleImport::importRows(const SheetRows &sheetRows, bool append, ImportCounts *counts)
{
    const QString file = m_fixture->path(QStringLiteral("titles.xlsx"));
    if (!writeXlsx(file, sheetRows))
        return {QStringLiteral("the sheet was not written")};
    const SheetReader sheet(file);
    const ImportFieldTable fields = ImportFieldTable::load();
    const SheetShape shape = measureSheet(sheet);
    QStringList captions;
    for (int column = 2; column <= shape.columns + 1; ++column)
        captions << fields.proposedCaption(sheet.text(1, column));
    const AssignmentCheck check = checkAssignments(captions);
    if (!check.warning.isEmpty())
        return {check.warning};
    TitleImport run(m_fixture->db(), sheet, planImport(fields, captions, check.titleColumn, shape.records, append));
    QStringList warnings;
    while (!run.atEnd()) {
        for (const ImportWarning &warning : run.writeNext())
            warnings << warning.text;
    }
    run.finish();
    if (counts)
        *counts = run.counts();
    return warnings;
}

void TestTitleImport::fieldsComeFromTheFixedTable_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("column");
    QTest::newRow("standard field") << QStringLiteral("Total Episodes") << QStringLiteral("Total Episodes")
                                    << QStringLiteral("EPITOTAL");
    QTest::newRow("blanks around") << QStringLiteral("  Comment ") << QStringLiteral("Comment") << QStringLiteral("COMMENT");
    QTest::newRow("other letter case") << QStringLiteral("anime title") << QStringLiteral("(None)") << QStringLiteral("NONE");
    QTest::newRow("optional field") << QStringLiteral("Year") << QStringLiteral("Year") << QStringLiteral("OPTIONAL03");
    QTest::newRow("genres are not imported") << QStringLiteral("Genre") << QStringLiteral("(None)") << QStringLiteral("NONE");
    QTest::newRow("keys are not imported") << QStringLiteral("Anime ID") << QStringLiteral("(None)") << QStringLiteral("NONE");
    QTest::newRow("empty heading") << QString() << QStringLiteral("(None)") << QStringLiteral("NONE");
}

void TestTitleImport::fieldsComeFromTheFixedTable()
{
    QFETCH(QString, heading);
    QFETCH(QString, caption);
    QFETCH(QString, column);
    const ImportFieldTable fields = ImportFieldTable::load();
    QCOMPARE(fields.entries().size(), 21);
    QCOMPARE(fields.proposedCaption(heading), caption);
    QCOMPARE(fields.columnOf(caption), column);
    // Optional field 2 has no description: it is neither offered nor matched.
    QCOMPARE(fields.offeredCaptions(),
             QStringList({QStringLiteral("(None)"), QStringLiteral("Favourite"), QStringLiteral("Anime Title"),
                          QStringLiteral("Rating"), QStringLiteral("Total Episodes"), QStringLiteral("Downloaded Episodes"),
                          QStringLiteral("Copied Episodes"), QStringLiteral("Category"), QStringLiteral("Status"),
                          QStringLiteral("Comment"), QStringLiteral("Studio"), QStringLiteral("Year"),
                          QStringLiteral("Source")}));
}

void TestTitleImport::tooFewOptionalFieldsFailLoading()
{
    const QSqlDatabase db = m_fixture->db();
    runSql(db, QStringLiteral("DELETE FROM OPTIONAL WHERE OPTIONAL = 9"));
    const auto restore = qScopeGuard(
        [&] { runSql(db, QStringLiteral("INSERT INTO OPTIONAL(OPTIONAL, DESCRIPTION, TYPE) VALUES(9, '', 0)")); });
    QVERIFY_THROWS_EXCEPTION(Failure, ImportFieldTable::load());
}

void TestTitleImport::sheetShapeStopsAtTheFirstGap_data()
{
    QTest::addColumn<QList<QStringList>>("cells");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("records");
    const QString x = QStringLiteral("x");
    QTest::newRow("full") << QList<QStringList>{{x, x, x}, {x, x, x}, {x, x, x}} << 2 << 2;
    QTest::newRow("gap in the headings") << QList<QStringList>{{x, x, {}, x}, {x, x, x, x}, {x, x, x, x}} << 1 << 2;
    QTest::newRow("blank heading") << QList<QStringList>{{x, x, QStringLiteral("  "), x}, {x}, {x}} << 1 << 2;
    QTest::newRow("gap in column 1") << QList<QStringList>{{x, x, x}, {x, x, x}, {{}, x, x}, {x, x, x}} << 2 << 1;
    QTest::newRow("headings only") << QList<QStringList>{{x, x, x}} << 2 << 0;
}

void TestTitleImport::sheetShapeStopsAtTheFirstGap()
{
    QFETCH(QList<QStringList>, cells);
    QFETCH(int, columns);
    QFETCH(int, records);
    const QString file = m_fixture->path(QStringLiteral("shape.csv"));
    QVERIFY(writeCsv(file, cells));
    QCOMPARE(measureSheet(SheetReader(file)), (SheetShape{columns, records}));
}

void TestTitleImport::assignmentsAreChecked_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("titleColumn");
    QTest::addColumn<QString>("warning");
    const QString none = QStringLiteral("(None)");
    const QString title = QStringLiteral("Anime Title");
    const QString comment = QStringLiteral("Comment");
    QTest::newRow("sound") << QStringList{none, title, comment, none} << 3 << QString();
    QTest::newRow("no title") << QStringList{none, comment} << 0
                              << QStringLiteral("'Anime Title' is a compulsory field. Please set one column to be "
                                                "'Anime Title'.");
    QTest::newRow("field twice") << QStringList{comment, title, QStringLiteral("Rating"), comment} << 3
                                 << QStringLiteral("More than one 'Comment' found. A field can only be applied to one "
                                                   "column.");
    QTest::newRow("title twice") << QStringList{title, title} << 2
                                 << QStringLiteral("More than one 'Anime Title' found. A field can only be applied to "
                                                   "one column.");
}

void TestTitleImport::assignmentsAreChecked()
{
    QFETCH(QStringList, captions);
    QFETCH(int, titleColumn);
    QFETCH(QString, warning);
    const AssignmentCheck check = checkAssignments(captions);
    QCOMPARE(check.titleColumn, titleColumn);
    QCOMPARE(check.warning, warning);
}

void TestTitleImport::newTitlesGetKeysAndDefaults()
{
    m_fixture->addTitle(QStringLiteral("O0007"), QStringLiteral("Orphen"));
    const QStringList warnings = importRows(textRows({
        {QStringLiteral("No"), QStringLiteral("Anime Title")},
        {QStringLiteral("1"), QStringLiteral("ocean waves")},
        {QStringLiteral("2"), QStringLiteral("Oh! My Goddess")},
        {QStringLiteral("3"), QStringLiteral("  ")},
        {QStringLiteral("4"), QStringLiteral("4 Kids")},
        {QStringLiteral("5"), QStringLiteral("'Allo")},
        {QStringLiteral("6"), QStringLiteral("Ärger")},
    }));
    QCOMPARE(warnings, QStringList{QStringLiteral("Record 4: 'Anime Title' is empty. Record skipped.")});
    QCOMPARE(rows(m_fixture->db(), kAllColumns, QStringLiteral("FROM ANIME WHERE ANIMEID <> 'O0007' ORDER BY ANIMEID")),
             QStringList({QStringLiteral("#0001|4 Kids|0||0|0|0|0||1|5||||||||||"),
                          QStringLiteral("#0002|'Allo|0||0|0|0|0||1|5||||||||||"),
                          QStringLiteral("#0003|Ärger|0||0|0|0|0||1|5||||||||||"),
                          QStringLiteral("O0008|ocean waves|0||0|0|0|0||1|5||||||||||"),
                          QStringLiteral("O0009|Oh! My Goddess|0||0|0|0|0||1|5||||||||||")}));
}

void TestTitleImport::cellsConvertToStoredValues_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("warning");

    const QString favourite = QStringLiteral("Favourite");
    QTest::newRow("favourite") << favourite << QVariant(QStringLiteral("*")) << QStringLiteral("FAVOURITE") << QStringLiteral("0") << QString();
    QTest::newRow("no favourite") << favourite << QVariant() << QStringLiteral("FAVOURITE") << QStringLiteral("1") << QString();
    QTest::newRow("favourite in words") << favourite << QVariant(QStringLiteral("yes")) << QStringLiteral("FAVOURITE")
                                        << QStringLiteral("1")
                                        << QStringLiteral("Record 2: Favourite must be asterisk (*), or empty. Field ignored.");
    const QString rating = QStringLiteral("Rating");
    QTest::newRow("best rating") << rating << QVariant(5) << QStringLiteral("RATING") << QStringLiteral("0") << QString();
    QTest::newRow("worst rating") << rating << QVariant(QStringLiteral("1")) << QStringLiteral("RATING") << QStringLiteral("4") << QString();
    QTest::newRow("no rating") << rating << QVariant() << QStringLiteral("RATING") << QStringLiteral("5") << QString();
    QTest::newRow("rating too high") << rating << QVariant(6) << QStringLiteral("RATING") << QStringLiteral("5")
                                     << QStringLiteral("Record 2: Rating must be empty, or 1 - 5. Field ignored.");
    QTest::newRow("episodes") << QStringLiteral("Copied Episodes") << QVariant(12) << QStringLiteral("EPICOPIED")
                              << QStringLiteral("12") << QString();
    QTest::newRow("category in another case") << QStringLiteral("Category") << QVariant(QStringLiteral("movie"))
                                              << QStringLiteral("ANIMECATG") << QStringLiteral("2") << QString();
    QTest::newRow("category with an apostrophe") << QStringLiteral("Category") << QVariant(QStringLiteral("Director's cut"))
                                                 << QStringLiteral("ANIMECATG") << QStringLiteral("4") << QString();
    QTest::newRow("unknown category") << QStringLiteral("Category") << QVariant(QStringLiteral("Web"))
                                      << QStringLiteral("ANIMECATG") << QStringLiteral("0")
                                      << QStringLiteral("Record 2: 'Web' not found in Category field. Field ignored.");
    QTest::newRow("no category") << QStringLiteral("Category") << QVariant() << QStringLiteral("ANIMECATG")
                                 << QStringLiteral("0") << QString();
    QTest::newRow("no status") << QStringLiteral("Status") << QVariant(QStringLiteral(" ")) << QStringLiteral("STATUS")
                               << QStringLiteral("0") << QString();
    QTest::newRow("status") << QStringLiteral("Status") << QVariant(QStringLiteral("Still downloading"))
                            << QStringLiteral("STATUS") << QStringLiteral("2") << QString();
    QTest::newRow("unknown status") << QStringLiteral("Status") << QVariant(QStringLiteral("Dropped")) << QStringLiteral("STATUS")
                                    << QStringLiteral("0")
                                    << QStringLiteral("Record 2: 'Dropped' not found in Status field. Field ignored.");
    const QString attack = QStringLiteral("x'); DELETE FROM ANIME; --");
    QTest::newRow("a cell trying SQL") << QStringLiteral("Comment") << QVariant(attack) << QStringLiteral("COMMENT") << attack
                                       << QString();
    const QString longText(32767, u'w'); // the most a workbook cell holds
    QTest::newRow("a 32767-character comment") << QStringLiteral("Comment") << QVariant(longText) << QStringLiteral("COMMENT")
                                               << longText << QString();
    QTest::newRow("optional text") << QStringLiteral("Studio") << QVariant(QStringLiteral("Ghibli"))
                                   << QStringLiteral("OPTIONAL01") << QStringLiteral("Ghibli") << QString();
    QTest::newRow("optional number") << QStringLiteral("Year") << QVariant(1989) << QStringLiteral("OPTIONAL03")
                                     << QStringLiteral("1989") << QString();
    QTest::newRow("optional number rounded") << QStringLiteral("Year") << QVariant(12.6) << QStringLiteral("OPTIONAL03")
                                             << QStringLiteral("13") << QString();
    QTest::newRow("optional number in words") << QStringLiteral("Year") << QVariant(QStringLiteral("soon"))
                                              << QStringLiteral("OPTIONAL03") << QString()
                                              << QStringLiteral("Record 2: Year only accepts numbers. Field ignored.");
    // A choice is stored as its text in the list's spelling, as the editor stores it.
    QTest::newRow("selection") << QStringLiteral("Source") << QVariant(QStringLiteral(" light novel"))
                               << QStringLiteral("OPTIONAL04") << QStringLiteral("Light novel") << QString();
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
    QCOMPARE(warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(rows(m_fixture->db(), {column}, QStringLiteral("FROM ANIME WHERE ANIMETITLE = 'Title'")),
             QStringList{stored});
    QCOMPARE(scalar(m_fixture->db(), QStringLiteral("SELECT count(*) FROM ANIME")).toInt(), 1);
}

void TestTitleImport::existingTitlesAreMergedOrLeftAlone_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("Append") << true
                            << QStringList{QStringLiteral("Record 2: 'Web' not found in Category field. Field ignored."),
                                           QStringLiteral("Record 2: Favourite must be asterisk (*), or empty. Field "
                                                          "ignored.")}
                            << QStringList{QStringLiteral("A0001|akira|1|124|0|keep"),
                                           QStringLiteral("O0001|orphan|0|3|1|"),
                                           QStringLiteral("P0001|Pokémon|0|276|1|Studio Pierrot")};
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
    m_fixture->addTitle(QStringLiteral("A0001"), QStringLiteral("AKIRA"), 1, 0, 0);
    runSql(db, QStringLiteral("UPDATE ANIME SET EPITOTAL = 1, OPTIONAL01 = 'keep' WHERE ANIMEID = 'A0001'"));
    m_fixture->addTitle(QStringLiteral("P0001"), QStringLiteral("POKÉMON"));
    // A title whose status has no row is missing from the list, yet it is there and is never duplicated.
    m_fixture->addTitle(QStringLiteral("O0001"), QStringLiteral("Orphan"), 0, 99);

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

void TestTitleImport::failingRecordKeepsTheOnesBefore_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("description");
    QTest::newRow("episodes in words") << QStringLiteral("Total Episodes") << QVariant(QStringLiteral("twelve"))
                                       << FailureNumber::TypeMismatch
                                       << QStringLiteral("Record 3: 'twelve' in Total Episodes is not a whole number of "
                                                         "episodes.");
    QTest::newRow("no episodes") << QStringLiteral("Downloaded Episodes") << QVariant() << FailureNumber::TypeMismatch
                                 << QStringLiteral("Record 3: '' in Downloaded Episodes is not a whole number of "
                                                   "episodes.");
    QTest::newRow("episodes beyond the column") << QStringLiteral("Total Episodes") << QVariant(1e10)
                                                << FailureNumber::TypeMismatch
                                                << QStringLiteral("Record 3: '10000000000' in Total Episodes is not a "
                                                                  "whole number of episodes.");
    QTest::newRow("optional number beyond its range") << QStringLiteral("Year") << QVariant(40000)
                                                      << FailureNumber::Overflow
                                                      << QStringLiteral("Record 3: '40000' in Year is outside the "
                                                                        "numbers -32768 to 32767.");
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
    QVERIFY(writeXlsx(file, {{QStringLiteral("No"), QStringLiteral("Anime Title"), QStringLiteral("Comment"), heading},
                             {1, QStringLiteral("First"), QStringLiteral("one"), titleFails ? QVariant(QStringLiteral("Fine")) : QVariant(1)},
                             {2, QStringLiteral("Second"), QStringLiteral("two"), cell},
                             {3, QStringLiteral("Third"), QStringLiteral("three"), 3}}));
    const SheetReader sheet(file);
    const ImportFieldTable fields = ImportFieldTable::load();
    const QStringList captions = titleFails
        ? QStringList{QStringLiteral("(None)"), QStringLiteral("Comment"), heading}
        : QStringList{QStringLiteral("Anime Title"), QStringLiteral("Comment"), heading};
    TitleImport run(m_fixture->db(), sheet, planImport(fields, captions, titleFails ? 4 : 2, 3, true));
    QVERIFY(run.writeNext().isEmpty());
    try {
        run.writeNext();
        QFAIL("the record was written");
    } catch (const Failure &failure) {
        QCOMPARE(failure.number(), number);
        QCOMPARE(failure.description(), description);
    }
    run.finish();
    QCOMPARE(rows(m_fixture->db(), {QStringLiteral("COMMENT")}, QStringLiteral("FROM ANIME")),
             QStringList{QStringLiteral("one")});
}

void TestTitleImport::titlesAreTrimmedMatchedAndCounted_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<int>("updated");
    QTest::addColumn<int>("skipped");
    QTest::newRow("Append") << true
                            << QStringList{QStringLiteral("A0001|akira|5"), QStringLiteral("N0001|Nausicaä|2"),
                                           QStringLiteral("P0001|pokémon 𝔘|7")}
                            << 2 << 1;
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
    runSql(db, QStringLiteral("UPDATE ANIME SET EPITOTAL = 1"));
    ImportCounts counts;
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
    QCOMPARE(counts.added, 1);
    QCOMPARE(counts.updated, updated);
    QCOMPARE(counts.skipped, skipped);
}

void TestTitleImport::cancelLeavesTheCatalogueAsItWas()
{
    const QSqlDatabase db = m_fixture->db();
    m_fixture->addTitle(QStringLiteral("A0001"), QStringLiteral("Akira"));
    const QStringList before = rows(db, kAllColumns, QStringLiteral("FROM ANIME ORDER BY ANIMEID"));
    const QString file = m_fixture->path(QStringLiteral("cancelled.xlsx"));
    QVERIFY(writeXlsx(file, {{QStringLiteral("No"), QStringLiteral("Anime Title"), QStringLiteral("Comment")},
                             {1, QStringLiteral("akira"), QStringLiteral("changed")},
                             {2, QStringLiteral("Berserk"), QStringLiteral("new")},
                             {3, QStringLiteral("Claymore"), QStringLiteral("not reached")}}));
    const SheetReader sheet(file);
    const ImportFieldTable fields = ImportFieldTable::load();
    TitleImport run(db, sheet,
                    planImport(fields, {QStringLiteral("Anime Title"), QStringLiteral("Comment")}, 2, 3, true));
    run.writeNext();
    run.writeNext();
    QCOMPARE(run.counts().updated, 1);
    QCOMPARE(run.counts().added, 1);
    run.cancel();
    QCOMPARE(rows(db, kAllColumns, QStringLiteral("FROM ANIME ORDER BY ANIMEID")), before);
    // No transaction is left open to swallow the program's later writes.
    QVERIFY(sqlite3_get_autocommit(sqliteHandle(db)) != 0);
}

static RegisterTest registered(new TestTitleImport);

#include "tst_titleimport.moc"
