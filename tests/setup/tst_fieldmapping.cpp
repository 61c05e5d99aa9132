/*
 * Exercises the field-mapping dialog against a fresh catalogue fixture built for each test. Each
 * test opens frmFieldMapping for a service name, drives its Pavlane grid and its buttons, then
 * compares grid text and FIELDMAPPING rows. The helpers below render the grid as pipe-joined lines
 * and read stored MAPTO codes, so dialog checks and database checks share one text form.
 * Before-and-after snapshots from kMappingRows show when nothing was written. Message boxes are
 * recorded by a ScriptedAnswerer so that failing saves and loads can be checked by their report
 * text.
 */
#include "brannic.h"
#include "cataloguefixture.h"
#include "fieldtables.h"
#include "frmfieldmapping.h"
#include "pavlane.h"
#include "scriptedanswerer.h"
#include "setuphelpers.h"
#include "sql.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {

QStringList gridLines(const frmFieldMapping &dialog)
{
    const Pavlane *grid = child<Pavlane>(dialog, "elvwFields");
    QStringList lines;
    for (int line = 1; line <= grid->lineCount(); ++line)
        lines << QStringList{grid->cellText(line, 0), grid->cellText(line, 1), grid->cellText(line, 2),
                             grid->cellText(line, 3)}
                     .join(u'|');
    return lines;
}

// Snapshot of every stored mapping as NAME|MAPTO, ordered by FIELD. Two snapshots match only if
// every row and its order are unchanged, so comparing them before and after an action proves the
// action wrote nothing.
const QString kMappingRows = QStringLiteral("SELECT NAME || '|' || MAPTO FROM FIELDMAPPING ORDER BY FIELD");

// Looks up the stored code for one control name with a bound parameter, so a name holding a quote
// needs no escaping.
QString mapTo(const QSqlDatabase &db, const QString &name)
{
    return scalar(db, QStringLiteral("SELECT MAPTO FROM FIELDMAPPING WHERE NAME = ?"), {name}).toString();
}

}

class TestFieldMapping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void freshCatalogueMapsNothing();
    void mappingRoundTrip();
    void hiddenRowsKeepTheirMapping();
    void closingWithoutSaveWritesNothing_data();
    void closingWithoutSaveWritesNothing();
    void failuresAreReported();

private:
    // Rebuilt in init and reset in cleanup, so every test function and every data row starts from
    // the same catalogue.
    std::unique_ptr<CatalogueFixture> m_fixture;
};

void TestFieldMapping::init()
{
    m_fixture = std::make_unique<CatalogueFixture>();
    QVERIFY(m_fixture->isValid());
    // Both fills run only after the fixture is valid. The labels the tests expect, such as "Title"
    // and "Production Studio", are checked after these fills.
    fillFieldNames();
    fillCatalogueDisplayNames();
}

void TestFieldMapping::cleanup()
{
    m_fixture.reset();
}

void TestFieldMapping::freshCatalogueMapsNothing()
{
    frmFieldMapping dialog(QStringLiteral("AniList"));
    QVERIFY(dialog.isLoaded());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Field Mapping"));
    const Pavlane *grid = child<Pavlane>(dialog, "elvwFields");
    // The service name passed to the constructor appears in the Map-to header, here as "AniList's
    // fields".
    QCOMPARE(grid->horizontalHeaderItem(2)->text(), QStringLiteral("Map to (AniList's fields)"));
    // Column 0 holds the field number and column 3 the control name. Both stay hidden, yet
    // gridLines still reads them.
    QVERIFY(grid->isColumnHidden(0));
    QVERIFY(grid->isColumnHidden(3));
    // The field numbers skip 5 and 12 to 19, so only twelve rows are listed. All but the last two
    // show "(None)".
    QCOMPARE(gridLines(dialog),
             QStringList({QStringLiteral("0|Title|(None)|txtTitle"), QStringLiteral("1|Total Episodes|(None)|txtTotalEpisodes"),
                          QStringLiteral("2|Downloaded Episodes|(None)|txtDLEpisodes"),
                          QStringLiteral("3|Copied Episodes|(None)|txtCopiedEpisodes"),
                          QStringLiteral("4|Category|(None)|cboCategory"), QStringLiteral("6|Genre|(None)|lstGenre"),
                          QStringLiteral("7|Comment|(None)|txtComment"), QStringLiteral("8|Music|(None)|elvwMusic"),
                          QStringLiteral("9|Website|(None)|elvwWebSite"),
                          QStringLiteral("10|Production Studio|(None)|OPTIONAL01"),
                          QStringLiteral("11|Year Produced|(None)|OPTIONAL02"),
                          // Other names and covers come from the service's own unless the user says otherwise.
                          QStringLiteral("20|Other Names|Other Names|elvwOtherNames"),
                          QStringLiteral("21|Cover Picture|Cover Image|picCover")}));
}

void TestFieldMapping::mappingRoundTrip()
{
    {
        frmFieldMapping dialog(QStringLiteral("AnimeNfo"));
        QVERIFY(showActive(dialog));
        auto *grid = child<Pavlane>(dialog, "elvwFields");
        grid->selectLine(6);
        grid->setFocus();
        press(Qt::Key_Return);
        auto *cboMapTo = child<Brannic>(dialog, "cboMapTo");
        QVERIFY(cboMapTo->isVisible());
        QCOMPARE(cboMapTo->text(), QStringLiteral("(None)"));
        QVERIFY(pickFromList(*cboMapTo, QStringLiteral("Genres")));
        auto *list = cboMapTo->findChild<QComboBox *>();
        // The list holds the service's fields with (None) first, 14 entries for AnimeNfo.
        QCOMPARE(list->count(), 14);
        QCOMPARE(list->itemText(0), QStringLiteral("(None)"));
        // Return commits the pick, hides the editor and writes the label into column 2.
        press(Qt::Key_Return);
        QVERIFY(!cboMapTo->isVisible());
        QCOMPARE(grid->cellText(6, 2), QStringLiteral("Genres"));
        QTest::mouseClick(child<QPushButton>(dialog, "cmdSave"), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    // The inner scope has already destroyed the dialog, so these reads see only what Save wrote.
    const QSqlDatabase db = m_fixture->db();
    // The grid showed the label "Genres", but the stored form is the code GENRE. The 19 other rows
    // keep NONE.
    QCOMPARE(mapTo(db, QStringLiteral("lstGenre")), QStringLiteral("GENRE"));
    QCOMPARE(scalar(db, QStringLiteral("SELECT count(*) FROM FIELDMAPPING WHERE MAPTO = 'NONE'")).toInt(), 19);

    // A new dialog turns the stored code back into its label, which completes the round trip.
    frmFieldMapping reopened(QStringLiteral("AnimeNfo"));
    QCOMPARE(child<Pavlane>(reopened, "elvwFields")->cellText(6, 2), QStringLiteral("Genres"));
}

void TestFieldMapping::hiddenRowsKeepTheirMapping()
{
    const QSqlDatabase db = m_fixture->db();
    // Three rows get codes the grid won't show or can't name. OPTIONAL01 is hidden once field 1
    // loses its definition below, cboStatus is not among the grid's rows, and RETIRED matches no
    // service field.
    runSql(db, QStringLiteral("UPDATE FIELDMAPPING SET MAPTO = 'STUDIO' WHERE NAME = 'OPTIONAL01'"));
    runSql(db, QStringLiteral("UPDATE FIELDMAPPING SET MAPTO = 'TITLE' WHERE NAME = 'cboStatus'"));
    runSql(db, QStringLiteral("UPDATE FIELDMAPPING SET MAPTO = 'RETIRED' WHERE NAME = 'txtComment'"));
    defineOptionalField(db, 1, QString(), 0);

    frmFieldMapping dialog(QStringLiteral("AnimeNfo"));
    QVERIFY(dialog.isLoaded());
    const QStringList lines = gridLines(dialog);
    QCOMPARE(lines.size(), 12); // the nine fixed fields, "Year Produced", the other names and the cover
    QVERIFY(!lines.join(u'\n').contains(QStringLiteral("OPTIONAL01")));
    QCOMPARE(lines.at(6), QStringLiteral("7|Comment||txtComment")); // a code no service field has
    const QStringList before = rows(db, kMappingRows);
    QTest::mouseClick(child<QPushButton>(dialog, "cmdSave"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Save leaves rows it did not show as they were: the hidden OPTIONAL01 and cboStatus rows and
    // the unknown RETIRED code all survive.
    QCOMPARE(rows(db, kMappingRows), before);
}

void TestFieldMapping::closingWithoutSaveWritesNothing_data()
{
    // Two rows: dismissing with the Cancel button, or with Escape while the grid has focus.
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel") << false;
    QTest::newRow("Escape") << true;
}

void TestFieldMapping::closingWithoutSaveWritesNothing()
{
    QFETCH(bool, escape);
    const QStringList before = rows(m_fixture->db(), kMappingRows);
    frmFieldMapping dialog(QStringLiteral("AnimeNfo"));
    QVERIFY(showActive(dialog));
    auto *grid = child<Pavlane>(dialog, "elvwFields");
    grid->setCellText(1, 2, QStringLiteral("Title"));
    if (escape) {
        grid->setFocus();
        press(Qt::Key_Escape);
    } else {
        QTest::mouseClick(child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
    }
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(rows(m_fixture->db(), kMappingRows), before);
}

void TestFieldMapping::failuresAreReported()
{
    // Records each message box raised during the test. shown() and lastText() read them back
    // below.
    ScriptedAnswerer answers;
    const QSqlDatabase db = m_fixture->db();
    const QStringList before = rows(db, kMappingRows);
    // Only the update of the txtComment row fails, so the save fails partway. The snapshot check
    // below shows that no row, including Title's edit, is left changed.
    failWrites(db, QStringLiteral("FIELDMAPPING"), QStringLiteral("UPDATE"), QStringLiteral("NEW.NAME = 'txtComment'"));
    frmFieldMapping dialog(QStringLiteral("AnimeNfo"));
    QVERIFY(showActive(dialog));
    auto *grid = child<Pavlane>(dialog, "elvwFields");
    grid->setCellText(1, 2, QStringLiteral("Title"));
    grid->setCellText(7, 2, QStringLiteral("Description"));
    QTest::mouseClick(child<QPushButton>(dialog, "cmdSave"), Qt::LeftButton);
    QCOMPARE(answers.shown().size(), 1);
    QVERIFY2(answers.lastText().endsWith(QStringLiteral("Procedure: frmFieldMapping.cmdSave_Click")),
             qPrintable(answers.lastText()));
    // After a failed save the dialog stays open and the grid keeps the edits.
    QVERIFY(dialog.isVisible());
    QCOMPARE(rows(db, kMappingRows), before);
    QCOMPARE(grid->cellText(7, 2), QStringLiteral("Description"));

    // With the table renamed, the load fails: isLoaded is false and the report names Form_Load.
    runSql(db, QStringLiteral("ALTER TABLE FIELDMAPPING RENAME TO FIELDMAPPING_GONE"));
    frmFieldMapping broken(QStringLiteral("AnimeNfo"));
    QVERIFY(!broken.isLoaded());
    QVERIFY2(answers.lastText().endsWith(QStringLiteral("Procedure: frmFieldMapping.Form_Load")),
             qPrintable(answers.lastText()));
}

// A static instance hands a new TestFieldMapping to RegisterTest during static initialisation.
static RegisterTest registered(new TestFieldMapping);
#include "tst_fieldmapping.moc"
