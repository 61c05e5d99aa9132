/*
 * Exercises the optional-fields dialog, which names and types ten optional fields. init seeds the
 * fixture with two Selection fields and their custom values, two titles, and a value left in the
 * unnamed field 5. Tests drive the Pavlane grid elvwField, its txtField and cboType editors and
 * the Save and Cancel buttons, and answer message boxes through ScriptedAnswerer. storedState
 * snapshots every column a save may touch, so comparing snapshots proves that a closed, refused or
 * failed save wrote nothing. Other tests trace deletion, the flow between the name and type
 * editors, the stored form of names and types, a failing load, and the question asked before
 * values are erased.
 */
#include "brannic.h"
#include "cataloguefixture.h"
#include "fieldtables.h"
#include "frmoptionalfields.h"
#include "pavlane.h"
#include "scriptedanswerer.h"
#include "setuphelpers.h"
#include "sql.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

QString gridLine(const frmOptionalFields &dialog, int line)
{
    const Pavlane *grid = child<Pavlane>(dialog, "elvwField");
    return grid->cellText(line, 0) + u'|' + grid->cellText(line, 1) + u'|' + grid->cellText(line, 2);
}

// What a save may change: the definitions, the custom values and the titles' values.
QStringList storedState(const QSqlDatabase &db)
{
    // Each query is ordered, so any added, removed, changed or reordered row changes the
    // concatenated list.
    return rows(db, QStringLiteral("SELECT OPTIONAL || '|' || DESCRIPTION || '|' || TYPE FROM OPTIONAL "
                                   "ORDER BY OPTIONAL"))
        + rows(db, QStringLiteral("SELECT OPTIONAL || '|' || LINENUM || '|' || DESCRIPTION FROM OPTIONALVALUE "
                                  "ORDER BY OPTIONAL, LINENUM"))
        + rows(db, QStringLiteral("SELECT ANIMEID || '|' || OPTIONAL01 || '|' || OPTIONAL03 || '|' || OPTIONAL04 "
                                  "|| '|' || OPTIONAL05 FROM ANIME ORDER BY ANIMEID"));
}

// The exact text expected when Delete is pressed on a field, including its \r\n breaks.
const QString kQuestion = QStringLiteral(
    "Are you sure you want to delete?\r\n\r\nNOTE: You won't be able to undo this delete operation.\r\n"
    "If the field type is a Selection, custom values that are set up for this field will be deleted as well.");

}

class TestOptionalFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void loadShowsTheTenFields();
    void deletingAFieldErasesOnlyItsValues();
    void closingWithoutSaveWritesNothing_data();
    void closingWithoutSaveWritesNothing();
    void typeEditorFollowsTheName();
    void savedDefinitions_data();
    void savedDefinitions();
    void tooFewRowsFailTheLoad();
    void failedSaveChangesNothing_data();
    void failedSaveChangesNothing();
    void savingAsksBeforeErasingValues_data();
    void savingAsksBeforeErasingValues();

private:
    std::unique_ptr<CatalogueFixture> m_fixture;
};

void TestOptionalFields::init()
{
    m_fixture = std::make_unique<CatalogueFixture>();
    QVERIFY(m_fixture->isValid());
    fillFieldNames();
    fillCatalogueDisplayNames();
    const QSqlDatabase db = m_fixture->db();
    // Fields 3 and 4 become Selections (type 2), with two custom values and one custom value. In
    // OPTIONAL and OPTIONALVALUE they are keyed 2 and 3, one less than the field number.
    defineOptionalField(db, 3, QStringLiteral("Mood"), 2, {QStringLiteral("Calm"), QStringLiteral("Sad")});
    defineOptionalField(db, 4, QStringLiteral("Verdict"), 2, {QStringLiteral("Good")});
    // Two titles, so every count in the erase question is 2.
    for (const QString &id : {QStringLiteral("A0001"), QStringLiteral("B0001")})
        m_fixture->addTitle(id, id);
    // Field 5 has no name, yet a title holds a value for it.
    runSql(db, QStringLiteral("UPDATE ANIME SET OPTIONAL01 = 'Sunrise', OPTIONAL03 = 'Calm', OPTIONAL04 = 'Good', "
                              "OPTIONAL05 = 'stale'"));
}

void TestOptionalFields::cleanup()
{
    m_fixture.reset();
}

void TestOptionalFields::loadShowsTheTenFields()
{
    // OPTIONAL = 9 is field 10. The name gets padding and TYPE gets a value outside 0 to 2.
    runSql(m_fixture->db(), QStringLiteral("UPDATE OPTIONAL SET DESCRIPTION = ' Odd ', TYPE = 7 WHERE OPTIONAL = 9"));
    frmOptionalFields dialog;
    QVERIFY(dialog.isLoaded());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Optional Fields"));
    // Ten lines, one per field, whether or not a field is defined.
    QCOMPARE(child<Pavlane>(dialog, "elvwField")->lineCount(), 10);
    QCOMPARE(gridLine(dialog, 1), QStringLiteral("1|Production Studio|Text"));
    QCOMPARE(gridLine(dialog, 3), QStringLiteral("3|Mood|Selection"));
    // Field 5 is undefined, so both its name and type cells are empty.
    QCOMPARE(gridLine(dialog, 5), QStringLiteral("5||"));
    // The name is shown trimmed, and TYPE 7 shows no type name. Only 0 Text, 1 Number and 2
    // Selection appear in these tests.
    QCOMPARE(gridLine(dialog, 10), QStringLiteral("10|Odd|"));
}

void TestOptionalFields::deletingAFieldErasesOnlyItsValues()
{
    ScriptedAnswerer answers;
    frmOptionalFields dialog;
    QVERIFY(showActive(dialog));
    auto *grid = child<Pavlane>(dialog, "elvwField");
    grid->selectLine(3);
    grid->setFocus();
    press(Qt::Key_Delete);
    QCOMPARE(answers.shown().size(), 1);
    QCOMPARE(answers.shown().constFirst().icon, QMessageBox::Question);
    QCOMPARE(answers.shown().constFirst().title, QStringLiteral("Kanvoro List"));
    QCOMPARE(answers.shown().constFirst().text, kQuestion);
    QCOMPARE(answers.shown().constFirst().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(answers.shown().constFirst().defaultButton, QMessageBox::No); // Enter erases nothing
    QCOMPARE(gridLine(dialog, 3), QStringLiteral("3||"));
    QVERIFY(grid->hasFocus());
    QCOMPARE(rows(m_fixture->db(), QStringLiteral("SELECT count(*) FROM OPTIONALVALUE WHERE OPTIONAL = 2")),
             QStringList(QStringLiteral("2"))); // nothing written before Save

    QTest::mouseClick(child<QPushButton>(dialog, "cmdSave"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const QSqlDatabase db = m_fixture->db();
    // Field 3 (key 2) is stored with an empty name and TYPE 0. Its values Calm and Sad are gone,
    // while Verdict's Good stays.
    QCOMPARE(rows(db, QStringLiteral("SELECT DESCRIPTION || '|' || TYPE FROM OPTIONAL WHERE OPTIONAL = 2")),
             QStringList(QStringLiteral("|0")));
    QCOMPARE(rows(db, QStringLiteral("SELECT OPTIONAL || '|' || DESCRIPTION FROM OPTIONALVALUE")),
             QStringList(QStringLiteral("3|Good")));
    // Field 3 and the unnamed field 5 are erased in every title; the others keep their values.
    QCOMPARE(rows(db, QStringLiteral("SELECT ANIMEID || '|' || OPTIONAL01 || '|' || OPTIONAL03 || '|' || OPTIONAL04 "
                                     "|| '|' || OPTIONAL05 FROM ANIME ORDER BY ANIMEID")),
             QStringList({QStringLiteral("A0001|Sunrise||Good|"), QStringLiteral("B0001|Sunrise||Good|")}));
    // Entry 11 of CatalogueFields belongs to field 3, as savedDefinitions also checks. Save set
    // its display to the cleared name.
    QCOMPARE(CatalogueFields[11].display, QString());
}

void TestOptionalFields::closingWithoutSaveWritesNothing_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Cancel") << false;
    QTest::newRow("Escape") << true;
}

void TestOptionalFields::closingWithoutSaveWritesNothing()
{
    QFETCH(bool, escape);
    ScriptedAnswerer answers;
    const QStringList before = storedState(m_fixture->db());
    frmOptionalFields dialog;
    QVERIFY(showActive(dialog));
    auto *grid = child<Pavlane>(dialog, "elvwField");
    grid->selectLine(4);
    grid->setFocus();
    answers.queueButton(QMessageBox::No);
    press(Qt::Key_Delete);
    QCOMPARE(gridLine(dialog, 4), QStringLiteral("4|Verdict|Selection"));
    grid->selectLine(1);
    press(Qt::Key_Delete);
    QCOMPARE(gridLine(dialog, 1), QStringLiteral("1||"));

    if (escape) {
        grid->setFocus();
        press(Qt::Key_Escape);
    } else {
        QTest::mouseClick(child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
    }
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(storedState(m_fixture->db()), before);
}

void TestOptionalFields::typeEditorFollowsTheName()
{
    frmOptionalFields dialog;
    QVERIFY(showActive(dialog));
    auto *grid = child<Pavlane>(dialog, "elvwField");
    auto *txtField = child<QLineEdit>(dialog, "txtField");
    auto *cboType = child<Brannic>(dialog, "cboType");

    // A new name: Enter moves on to its type.
    grid->selectLine(6);
    grid->setFocus();
    // Return on the focused grid opens txtField for the selected line's name.
    press(Qt::Key_Return);
    QVERIFY(txtField->hasFocus());
    QTest::keyClicks(txtField, QStringLiteral("Studio"));
    // Return on a non-empty name hides txtField and opens cboType on the same line.
    press(Qt::Key_Return);
    QVERIFY(!txtField->isVisible());
    QVERIFY(cboType->isVisible());
    QVERIFY(pickFromList(*cboType, QStringLiteral("Number")));
    press(Qt::Key_Return);
    QVERIFY(!cboType->isVisible());
    QVERIFY(grid->hasFocus());
    QCOMPARE(gridLine(dialog, 6), QStringLiteral("6|Studio|Number"));

    // No type for a line without a name, by click or after emptying the name.
    grid->editCell(6, 2);
    QVERIFY(!cboType->isVisible());
    grid->selectLine(6);
    press(Qt::Key_Return);
    // Reopening the name editor selects the whole name, so a single Backspace clears it.
    QCOMPARE(txtField->selectedText(), QStringLiteral("Studio"));
    press(Qt::Key_Backspace);
    // An empty name ends editing without opening cboType and clears the type as well, giving
    // "6||".
    press(Qt::Key_Return);
    QVERIFY(!cboType->isVisible());
    QCOMPARE(gridLine(dialog, 6), QStringLiteral("6||"));
    QVERIFY(grid->hasFocus());

    // Blanks are a name while editing.
    press(Qt::Key_Return);
    QTest::keyClicks(txtField, QStringLiteral("   "));
    press(Qt::Key_Return);
    // Three spaces count as a name while editing, although on save they trim to an empty name (see
    // the "blanks only" row).
    QVERIFY(cboType->isVisible());

    // The type editor writes to its own line even when another has been selected meanwhile.
    QVERIFY(pickFromList(*cboType, QStringLiteral("Selection")));
    grid->selectLine(2);
    grid->setFocus();
    QVERIFY(!cboType->isVisible());
    QCOMPARE(gridLine(dialog, 2), QStringLiteral("2|Year Produced|Text"));
    QCOMPARE(gridLine(dialog, 6), QStringLiteral("6|   |Selection"));
}

void TestOptionalFields::savedDefinitions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("valuesKept");

    QTest::newRow("apostrophe") << QStringLiteral("Director's cut") << QStringLiteral("Selection")
                                << QStringLiteral("Director's cut|2") << true;
    // Turning a Selection into Text keeps both the custom values and the titles' values.
    QTest::newRow("selection becomes text") << QStringLiteral("Mood") << QStringLiteral("Text")
                                            << QStringLiteral("Mood|0") << true;
    // Surrounding blanks are trimmed before storing, and the field keeps its values.
    QTest::newRow("padded") << QStringLiteral("  Mood  ") << QStringLiteral("Number") << QStringLiteral("Mood|1")
                            << true;
    // Blanks trim to an empty name. The field's values are erased, while the chosen type is still
    // stored as 1.
    QTest::newRow("blanks only") << QStringLiteral("   ") << QStringLiteral("Number") << QStringLiteral("|1")
                                 << false;
}

void TestOptionalFields::savedDefinitions()
{
    QFETCH(QString, name);
    QFETCH(QString, type);
    QFETCH(QString, stored);
    QFETCH(bool, valuesKept);
    ScriptedAnswerer answers; // the values a save erases are confirmed
    frmOptionalFields dialog;
    QVERIFY(dialog.isLoaded());
    auto *grid = child<Pavlane>(dialog, "elvwField");
    // setCellText bypasses the editors, so no Return handling or type gating applies here.
    grid->setCellText(3, 1, name);
    grid->setCellText(3, 2, type);
    QTest::mouseClick(child<QPushButton>(dialog, "cmdSave"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    const QSqlDatabase db = m_fixture->db();
    QCOMPARE(rows(db, QStringLiteral("SELECT DESCRIPTION || '|' || TYPE FROM OPTIONAL WHERE OPTIONAL = 2")),
             QStringList(stored));
    QCOMPARE(rows(db, QStringLiteral("SELECT count(*) FROM OPTIONALVALUE WHERE OPTIONAL = 2")),
             QStringList(valuesKept ? QStringLiteral("2") : QStringLiteral("0")));
    QCOMPARE(rows(db, QStringLiteral("SELECT OPTIONAL03 FROM ANIME WHERE ANIMEID = 'A0001'")),
             QStringList(valuesKept ? QStringLiteral("Calm") : QString()));
    // The look-up's field names follow.
    QCOMPARE(CatalogueFields[11].display, name.trimmed());
}

void TestOptionalFields::tooFewRowsFailTheLoad()
{
    ScriptedAnswerer answers;
    // Removing field 10's row leaves nine. The load fails with a single report naming
    // frmFields.Form_Load.
    runSql(m_fixture->db(), QStringLiteral("DELETE FROM OPTIONAL WHERE OPTIONAL = 9"));
    frmOptionalFields dialog;
    QVERIFY(!dialog.isLoaded());
    QCOMPARE(answers.shown().size(), 1);
    QVERIFY2(answers.lastText().endsWith(QStringLiteral("Procedure: frmFields.Form_Load")),
             qPrintable(answers.lastText()));
    // While the row is still missing, openOptionalFields also returns false, here with a null
    // parent.
    QVERIFY(!openOptionalFields(nullptr)); // never shown
}

void TestOptionalFields::failedSaveChangesNothing_data()
{
    QTest::addColumn<bool>("tooLong");
    QTest::newRow("name longer than the column") << true;
    QTest::newRow("write fails midway") << false;
}

void TestOptionalFields::failedSaveChangesNothing()
{
    QFETCH(bool, tooLong);
    ScriptedAnswerer answers;
    const QStringList before = storedState(m_fixture->db());
    frmOptionalFields dialog;
    QVERIFY(showActive(dialog));
    auto *grid = child<Pavlane>(dialog, "elvwField");
    // Clearing Mood's name makes the save ask about erasing values, and the save then reaches the
    // failing write.
    grid->setCellText(3, 1, QString());
    if (tooLong)
        grid->setCellText(8, 1, QString(256, u'n'));
    else
        failWrites(m_fixture->db(), QStringLiteral("OPTIONAL"), QStringLiteral("INSERT"),
                   QStringLiteral("NEW.OPTIONAL = 7"));
    QTest::mouseClick(child<QPushButton>(dialog, "cmdSave"), Qt::LeftButton);

    QCOMPARE(answers.shown().size(), 2); // whether to erase the values (Yes), then the report
    QVERIFY2(answers.lastText().endsWith(QStringLiteral("Procedure: frmFields.cmdSave_Click")),
             qPrintable(answers.lastText()));
    QVERIFY(dialog.isVisible());
    // OPTIONAL, OPTIONALVALUE and the titles are all unchanged, and the grid keeps the cleared
    // name with its Selection type.
    QCOMPARE(storedState(m_fixture->db()), before);
    QCOMPARE(gridLine(dialog, 3), QStringLiteral("3||Selection"));
}

void TestOptionalFields::savingAsksBeforeErasingValues_data()
{
    QTest::addColumn<bool>("nameField5");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("question"); // "" when nothing is asked

    const QString tail = QStringLiteral("\r\n\r\nSaving erases these values and cannot be undone. Do you want to save?");
    // Mood and the unnamed field 5 both lose their values. The unnamed field is called 'Optional
    // field 5', and each line counts the two titles.
    const QString both = QStringLiteral("2 titles hold a value in 'Mood'.\r\n"
                                        "2 titles hold a value in 'Optional field 5'.")
        + tail;
    QTest::newRow("Yes erases") << false << QMessageBox::Yes << both;
    QTest::newRow("No writes nothing") << false << QMessageBox::No << both;
    // Naming field 5 "Notes" keeps its stale value, so only Mood is listed.
    QTest::newRow("one field") << true << QMessageBox::No << QString(QStringLiteral("2 titles hold a value in 'Mood'.") + tail);
}

void TestOptionalFields::savingAsksBeforeErasingValues()
{
    QFETCH(bool, nameField5);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, question);
    ScriptedAnswerer answers;
    answers.queueButton(answer);
    const QStringList before = storedState(m_fixture->db());
    frmOptionalFields dialog;
    QVERIFY(showActive(dialog));
    auto *grid = child<Pavlane>(dialog, "elvwField");
    grid->setCellText(3, 1, QString());
    grid->setCellText(3, 2, QString());
    if (nameField5)
        grid->setCellText(5, 1, QStringLiteral("Notes"));
    QTest::mouseClick(child<QPushButton>(dialog, "cmdSave"), Qt::LeftButton);

    QCOMPARE(answers.shown().size(), 1);
    QCOMPARE(answers.lastText(), question);
    QCOMPARE(answers.shown().constFirst().icon, QMessageBox::Question);
    QCOMPARE(answers.shown().constFirst().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(answers.shown().constFirst().defaultButton, QMessageBox::No);
    // No keeps the dialog open with nothing written, and the grid still shows the cleared line.
    if (answer == QMessageBox::No) {
        QVERIFY(dialog.isVisible());
        QCOMPARE(storedState(m_fixture->db()), before);
        QCOMPARE(gridLine(dialog, 3), QStringLiteral("3||"));
    } else {
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // Yes empties fields 3 and 5 in every title, so the only distinct pair left is "|".
        QCOMPARE(rows(m_fixture->db(), QStringLiteral("SELECT DISTINCT OPTIONAL03 || '|' || OPTIONAL05 FROM ANIME")),
                 QStringList(QStringLiteral("|")));
    }
}

// A static instance hands a new TestOptionalFields to RegisterTest during static initialisation.
static RegisterTest registered(new TestOptionalFields);
#include "tst_optionalfields.moc"
