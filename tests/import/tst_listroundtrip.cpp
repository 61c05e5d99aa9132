/*
 * Checks that a spreadsheet list generated from the catalogue imports back into an emptied ANIME
 * table with every compared value unchanged. Each data row stores the tricky titles plus optional
 * extra ones, generates the list, deletes all rows, then reads the sheet and detects its layout.
 * It maps each heading to an import caption, plans the import and runs it, and compares the rows
 * with the snapshot taken before. A second run of the same plan over the restored rows must add
 * nothing and replace nothing.
 */
#include "appglobals.h"
#include "cataloguefixture.h"
#include "importfields.h"
#include "importtests.h"
#include "listfields.h"
#include "listgenerator.h"
#include "sheetlayout.h"
#include "sheetreader.h"
#include "sql.h"
#include "titleimport.h"

#include <QTest>

namespace {

// Columns whose values must survive the round trip. ANIMEID is left out, so rows are matched by
// content and not by key.
const QStringList kComparedColumns{
    QStringLiteral("ANIMETITLE"), QStringLiteral("FAVOURITE"), QStringLiteral("RATING"),
    QStringLiteral("EPITOTAL"),   QStringLiteral("EPIDL"),     QStringLiteral("EPICOPIED"),
    QStringLiteral("ANIMECATG"),  QStringLiteral("STATUS"),    QStringLiteral("COMMENT"),
    QStringLiteral("OPTIONAL01"), QStringLiteral("OPTIONAL03"), QStringLiteral("OPTIONAL04")};

// One stored title; studio, year and source land in OPTIONAL01, OPTIONAL03 and OPTIONAL04.
struct Title
{
    QString title;
    int favourite;
    int rating;
    // Feeds EPITOTAL directly, and EPIDL and EPICOPIED as a half and a third: 26 gives 13 and 8.
    int episodes;
    int category;
    int status;
    QString comment;
    QString studio;
    QString year;
    QString source;
};

// Text that a writer or a reader could mistake for markup, SQL, a formula or a number, and other scripts.
const QList<Title> &titles()
{
    // Built once on first call, so the returned reference stays valid for every test row.
    static const QList<Title> list{
        {QStringLiteral("<a href=\"file:///tmp/x.desktop\">Link</a>"), 0, 0, 12, 1, 1, QStringLiteral("<img src=x>"),
         QStringLiteral("</style><script>alert(1)</script>"), QStringLiteral("1989"), QStringLiteral("DVD")},
        {QStringLiteral("x'); DELETE FROM ANIME; --"), 1, 5, 0, 0, 0, QStringLiteral("50% off_"), QString(),
         QString(), QString()},
        {QStringLiteral("=1+1"), 1, 4, 26, 2, 2, QStringLiteral("two\nlines"), QStringLiteral("@SUM(A1)"),
         QStringLiteral("-3"), QStringLiteral("Blu-ray")},
        {QStringLiteral("千と千尋の神隠し"), 0, 1, 1, 3, 1, QStringLiteral("宮崎駿"), QStringLiteral("スタジオジブリ"),
         QStringLiteral("2001"), QStringLiteral("DVD")},
        {QStringLiteral("Ärger im Paradies"), 1, 2, 3, 0, 1, QStringLiteral("Straße"), QString(), QString(),
         QString()},
        {QStringLiteral("007"), 1, 3, 7, 0, 0, QStringLiteral("0012"), QStringLiteral("007"), QStringLiteral("7"),
         QString()},
        {QStringLiteral("Вечный 🎌 ☃"), 0, 5, 9999, 1, 2, QStringLiteral("\"quoted\" & <b>"), QString(),
         QStringLiteral("32767"), QString()},
    };
    return list;
}

}

class TestListRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void generatedListImportsEveryValue_data();
    void generatedListImportsEveryValue();

private:
    void storeTitles(int more);

    // Owns the test database for the whole run and is released in cleanupTestCase.
    std::unique_ptr<CatalogueFixture> m_fixture;
};

void TestListRoundTrip::initTestCase()
{
    m_fixture = std::make_unique<CatalogueFixture>();
    QVERIFY(m_fixture->isValid());
    const QSqlDatabase db = m_fixture->db();
    // The optional fields are defined before any title is stored, and Source gets a fixed list of
    // allowed values.
    defineOptionalField(db, 1, QStringLiteral("Studio"), 0);
    defineOptionalField(db, 3, QStringLiteral("Year"), 1);
    defineOptionalField(db, 4, QStringLiteral("Source"), 2, {QStringLiteral("Blu-ray"), QStringLiteral("DVD")});
}

void TestListRoundTrip::cleanupTestCase()
{
    m_fixture.reset();
}

void TestListRoundTrip::storeTitles(int more)
{
    const QSqlDatabase db = m_fixture->db();
    // All deletes and inserts go in one transaction that commits only at the end.
    ScopedTransaction transaction(db);
    // Each data row starts from an empty table, so the counts depend only on the titles stored
    // here.
    runSql(db, QStringLiteral("DELETE FROM ANIME"));
    int key = 0;
    for (const Title &t : titles()) {
        // Keys are zero-padded to four digits, giving "#0001" to "#0007".
        const QString id = m_fixture->addTitle(QStringLiteral("#%1").arg(++key, 4, 10, QLatin1Char('0')), t.title,
                                               t.category, t.status, t.favourite, t.rating);
        runSql(db,
               QStringLiteral("UPDATE ANIME SET EPITOTAL = ?, EPIDL = ?, EPICOPIED = ?, COMMENT = ?, OPTIONAL01 = ?, "
                              "OPTIONAL03 = ?, OPTIONAL04 = ? WHERE ANIMEID = ?"),
               {t.episodes, t.episodes / 2, t.episodes / 3, t.comment, t.studio, t.year, t.source, id});
    }
    for (int i = 1; i <= more; ++i) {
        // Filler values cycle with i; for i = 5 the category is 1, the status 2, favourite 1 and
        // rating 5.
        m_fixture->addTitle(QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("More %1").arg(i),
                            i % 4, i % 3, i % 2, i % 6);
    }
    transaction.commit();
}

void TestListRoundTrip::generatedListImportsEveryValue_data()
{
    QTest::addColumn<bool>("numbering");
    QTest::addColumn<bool>("append");
    QTest::addColumn<int>("more");
    QTest::newRow("numbered, Append") << true << true << 0;
    QTest::newRow("numbered, Ignore") << true << false << 0;
    // Without numbering column 1 holds the favourite mark, and is imported like any other.
    QTest::newRow("not numbered, Append") << false << true << 0;
    // A sheet far larger than one read of its packed part.
    QTest::newRow("numbered, 500 titles more") << true << true << 500;
}

void TestListRoundTrip::generatedListImportsEveryValue()
{
    QFETCH(bool, numbering);
    QFETCH(bool, append);
    QFETCH(int, more);
    storeTitles(more);
    const QSqlDatabase db = m_fixture->db();
    // Sorting by title makes the snapshots comparable whatever order or keys the import produces.
    const QString order = QStringLiteral("FROM ANIME ORDER BY ANIMETITLE");
    const QStringList before = rows(db, kComparedColumns, order);
    QCOMPARE(before.size(), titles().size() + more);

    ListRequest request;
    request.kind = ListKind::Spreadsheet;
    request.fields = listFields();
    request.numbering = numbering;
    request.databasePath = DBPath;
    request.target = m_fixture->path(QStringLiteral("list.xlsx"));
    generateList(request);

    // Emptied so that every row counted afterwards must come from the sheet.
    runSql(db, QStringLiteral("DELETE FROM ANIME"));
    const SheetReader sheet(request.target);
    const SheetLayout layout = detectLayout(sheet);
    QCOMPARE(layout.headingRow, 1);
    // A numbering column, when present, takes column 1 and pushes the data to column 2.
    QCOMPARE(layout.firstColumn, numbering ? 2 : 1);
    QCOMPARE(layout.recordCount(), titles().size() + more);
    const ImportFieldTable fields = ImportFieldTable::load();
    QStringList captions;
    for (int column = layout.firstColumn; column <= layout.lastColumn; ++column)
        captions << fields.proposedCaption(sheet.text(layout.headingRow, column));
    // Every field but the key, which is never imported, finds its column by its heading.
    QCOMPARE(captions.count(noneCaption()), 1);
    // An empty warning means the captions give a usable title column for the plan.
    const AssignmentCheck check = checkAssignments(captions, layout.firstColumn);
    QVERIFY2(check.warning.isEmpty(), qPrintable(check.warning));
    const ImportPlan plan = planImport(fields, captions, check.titleColumn, layout.recordCount(), append,
                                       layout.firstColumn, layout.firstRecord);
    TitleImport run(db, sheet, plan);
    QList<ImportWarning> warnings;
    // Rows are written one at a time, and any warnings are collected to be checked as a whole.
    while (!run.atEnd())
        warnings << run.writeNext();
    run.finish();
    QVERIFY(warnings.isEmpty());
    QCOMPARE(run.counts().added, titles().size() + more);
    // Every compared value, including markup, SQL, formulas and leading zeros, must come back
    // unchanged.
    QCOMPARE(rows(db, kComparedColumns, order), before);

    // The same list again over the titles it brought: each one is found, and no stored value is replaced.
    TitleImport again(db, sheet, plan);
    while (!again.atEnd())
        warnings << again.writeNext();
    again.finish();
    QVERIFY(warnings.isEmpty());
    QCOMPARE(again.counts().added, 0);
    // Matched titles count as updated when append is set and as skipped otherwise, and both runs
    // must account for every row.
    QCOMPARE(append ? again.counts().updated : again.counts().skipped, titles().size() + more);
    QCOMPARE(again.counts().replaced, 0);
    QVERIFY(again.replacements().isEmpty());
    QCOMPARE(rows(db, kComparedColumns, order), before);
}

// Constructed during static initialisation, before main runs.
static RegisterTest registered(new TestListRoundTrip);

#include "tst_listroundtrip.moc"
