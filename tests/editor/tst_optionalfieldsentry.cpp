/*
 * Drives the optional-fields dialog with real key presses and mouse clicks against a fresh
 * catalogue per test, then checks what reaches the global OptionalValues array. init defines four
 * fields: a text field, one with no description, a number field, and a selection field with three
 * values. It also fills all ten values, so each test can tell which stored values the dialog
 * touched. Each test loads the form with Form_Load and usually shows it active so keys follow
 * focus. It then edits cells of the Pavlane named elvwOptional and ends with OK, Cancel or Escape
 * before comparing the array.
 */
#include "brannic.h"
#include "cataloguefixture.h"
#include "editorhelpers.h"
#include "frmoptionalfieldsentry.h"
#include "optionalvalues.h"
#include "pavlane.h"
#include "scriptedanswerer.h"
#include "sql.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Sends the key to whatever widget holds focus, so each test checks where the dialog itself has
// moved focus rather than aiming at a chosen widget.
void press(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

}

class TestOptionalFieldsEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void linesBelongToTheirFields();
    void numberFieldsTakeDigitsOnly();
    void selectionFieldsOfferTheirValues();
    void deleteEmptiesAndOkStores();
    void cancelChangesNothing();
    void noFieldDefinedShowsAnEmptyGrid();
    void codesOutsideTheTenFieldsAreIgnored();
    void escapeEndsAnEditThenCancels();

private:
    // Rebuilt in init and dropped in cleanup, which QtTest calls around each test function, so no
    // catalogue rows carry over from one test to the next.
    std::unique_ptr<CatalogueFixture> m_fixture;
};

void TestOptionalFieldsEntry::init()
{
    m_fixture = std::make_unique<CatalogueFixture>();
    QVERIFY(m_fixture->isValid());
    const QSqlDatabase db = m_fixture->db();
    defineOptionalField(db, 1, QStringLiteral("Studio's name"), 0);
    // A field with an empty description gets no grid line, which is why three lines appear below
    // for four defined fields.
    defineOptionalField(db, 2, QString(), 0);
    defineOptionalField(db, 3, QStringLiteral("Year"), 1);
    defineOptionalField(db, 4, QStringLiteral("Director's cut"), 2,
                        {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Don't know")});
    // OptionalValues is global and shared by every test; refilling it with 'value n' here lets
    // each test tell its own changes from what it left alone.
    for (int n = 1; n <= 10; ++n)
        OptionalValues[n] = QStringLiteral("value %1").arg(n);
}

void TestOptionalFieldsEntry::cleanup()
{
    m_fixture.reset();
}

void TestOptionalFieldsEntry::linesBelongToTheirFields()
{
    frmOptionalFieldsEntry dialog;
    QVERIFY(dialog.Form_Load());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Kanvoro Data - Optional Fields"));
    const Pavlane *grid = child<Pavlane>(dialog, "elvwOptional");
    QCOMPARE(grid->lineCount(), 3);
    QCOMPARE(grid->cellText(1, 0), QStringLiteral("Studio's name"));
    QCOMPARE(grid->cellText(2, 0), QStringLiteral("Year"));
    QCOMPARE(grid->cellText(2, 1), QStringLiteral("value 3"));
    QCOMPARE(grid->cellText(3, 1), QStringLiteral("value 4"));

    QVERIFY(showActive(dialog));
    child<Pavlane>(dialog, "elvwOptional")->editCell(1, 1);
    auto *txtField = child<QLineEdit>(dialog, "txtField");
    QVERIFY(txtField->hasFocus());
    // The editor opens with the cell's whole text selected, so the typed digits replace 'value 3'
    // instead of being appended to it.
    QCOMPARE(txtField->selectedText(), QStringLiteral("value 3"));
    QTest::keyClicks(txtField, QStringLiteral("1998"));
    // Return commits the edit and hides the line edit again.
    press(Qt::Key_Return);
    QVERIFY(!txtField->isVisible());
    QTest::mouseClick(child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(OptionalValues[3], QStringLiteral("1998"));
    QCOMPARE(OptionalValues[2], QStringLiteral("value 2")); // no line, kept
}

void TestOptionalFieldsEntry::numberFieldsTakeDigitsOnly()
{
    frmOptionalFieldsEntry dialog;
    QVERIFY(dialog.Form_Load());
    QVERIFY(showActive(dialog));
    auto *grid = child<Pavlane>(dialog, "elvwOptional");
    auto *txtField = child<QLineEdit>(dialog, "txtField");

    grid->editCell(1, 1);
    // intType holds the type of the field being edited: 1 here for the number field, 0 for the
    // text field and 2 for the selection field in the next test.
    QCOMPARE(dialog.intType, 1);
    txtField->clear();
    // Letters and the minus sign are dropped as they are typed, so '19x9-8' leaves only its four
    // digits.
    QTest::keyClicks(txtField, QStringLiteral("19x9-8"));
    QCOMPARE(txtField->text(), QStringLiteral("1998"));
    press(Qt::Key_Escape); // ends the edit and keeps the value
    QCOMPARE(grid->cellText(2, 1), QStringLiteral("1998"));

    // A Text field takes anything, apostrophes too.
    grid->editCell(0, 1);
    QCOMPARE(dialog.intType, 0);
    txtField->clear();
    QTest::keyClicks(txtField, QStringLiteral("Madhouse's 2nd"));
    // Moving focus back to the grid ends the edit and keeps the typed text, with no key press at
    // all.
    grid->setFocus();
    QCOMPARE(grid->cellText(1, 1), QStringLiteral("Madhouse's 2nd"));
}

void TestOptionalFieldsEntry::selectionFieldsOfferTheirValues()
{
    // Records any message the dialog shows, so the last check can prove none appeared.
    ScriptedAnswerer answers;
    frmOptionalFieldsEntry dialog;
    QVERIFY(dialog.Form_Load());
    QVERIFY(showActive(dialog));
    auto *grid = child<Pavlane>(dialog, "elvwOptional");
    grid->selectLine(3);
    grid->setFocus();
    press(Qt::Key_Return);
    auto *cboCombo = child<Brannic>(dialog, "cboCombo");
    QVERIFY(cboCombo->isVisible());
    QCOMPARE(dialog.intType, 2);

    // The Brannic's button opens its list; the QComboBox inside holds the field's three defined
    // values in their defined order.
    QTest::mouseClick(cboCombo->findChild<QPushButton *>(), Qt::LeftButton);
    auto *list = cboCombo->findChild<QComboBox *>();
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->itemText(2), QStringLiteral("Don't know"));
    list->setCurrentIndex(2);
    // setCurrentIndex alone does not emit activated, which QComboBox sends only on a user's
    // choice, so the test emits it as a click in the list would.
    Q_EMIT list->activated(2);
    // The popup is closed so the following Return reaches the focused widget, which commits the
    // choice and hides the Brannic.
    list->hidePopup();
    press(Qt::Key_Return);
    QVERIFY(!cboCombo->isVisible());
    QCOMPARE(grid->cellText(3, 1), QStringLiteral("Don't know"));
    QVERIFY(answers.shown().isEmpty()); // labels with apostrophes work
}

void TestOptionalFieldsEntry::deleteEmptiesAndOkStores()
{
    frmOptionalFieldsEntry dialog;
    QVERIFY(dialog.Form_Load());
    QVERIFY(showActive(dialog));
    auto *grid = child<Pavlane>(dialog, "elvwOptional");
    grid->selectLine(1);
    grid->setFocus();
    // Delete clears the selected line's value but keeps the line itself, so the count stays at
    // three.
    press(Qt::Key_Delete);
    QCOMPARE(grid->lineCount(), 3);
    QCOMPARE(grid->cellText(1, 1), QString());
    // Blanks around a value are trimmed on OK: '  2004  ' is stored as '2004'.
    grid->setCellText(2, 1, QStringLiteral("  2004  "));
    QTest::mouseClick(child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    QCOMPARE(OptionalValues[1], QString());
    QCOMPARE(OptionalValues[3], QStringLiteral("2004"));
}

void TestOptionalFieldsEntry::cancelChangesNothing()
{
    frmOptionalFieldsEntry dialog;
    QVERIFY(dialog.Form_Load());
    QVERIFY(showActive(dialog));
    auto *grid = child<Pavlane>(dialog, "elvwOptional");
    grid->editCell(0, 1);
    // The edit is still open when Cancel is clicked; neither the typed text nor the unfinished
    // edit may reach OptionalValues.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("changed"));
    QTest::mouseClick(child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(OptionalValues[1], QStringLiteral("value 1"));
}

void TestOptionalFieldsEntry::noFieldDefinedShowsAnEmptyGrid()
{
    // With every description empty the grid has no line; Return and Delete on it must do nothing,
    // and OK must leave the stored values as they were.
    for (int n = 1; n <= 10; ++n)
        defineOptionalField(m_fixture->db(), n, QString(), 0);
    frmOptionalFieldsEntry dialog;
    QVERIFY(dialog.Form_Load());
    QVERIFY(showActive(dialog));
    child<Pavlane>(dialog, "elvwOptional")->setFocus();
    press(Qt::Key_Return);
    press(Qt::Key_Delete);
    QTest::mouseClick(child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    QCOMPARE(OptionalValues[4], QStringLiteral("value 4"));
}

void TestOptionalFieldsEntry::codesOutsideTheTenFieldsAreIgnored()
{
    // A catalogue edited by hand: a field under code 42 and one under -1 must never index past the ten values.
    runSql(m_fixture->db(), QStringLiteral("INSERT INTO OPTIONAL(OPTIONAL, DESCRIPTION, TYPE) VALUES(42, 'Stray', 2)"));
    runSql(m_fixture->db(), QStringLiteral("INSERT INTO OPTIONAL(OPTIONAL, DESCRIPTION, TYPE) VALUES(-1, 'Below', 0)"));
    runSql(m_fixture->db(), QStringLiteral("INSERT INTO OPTIONALVALUE(OPTIONAL, LINENUM, DESCRIPTION) VALUES(42, 1, 'x')"));
    frmOptionalFieldsEntry dialog;
    QVERIFY(dialog.Form_Load());
    const Pavlane *grid = child<Pavlane>(dialog, "elvwOptional");
    // Only the three described fields with codes from one to ten get lines; code 42, code -1 and
    // the value row for 42 add nothing.
    QCOMPARE(grid->lineCount(), 3);
    for (int line = 1; line <= grid->lineCount(); ++line) {
        QVERIFY(grid->cellText(line, 0) != QStringLiteral("Stray"));
        QVERIFY(grid->cellText(line, 0) != QStringLiteral("Below"));
    }
}

void TestOptionalFieldsEntry::escapeEndsAnEditThenCancels()
{
    frmOptionalFieldsEntry dialog;
    QVERIFY(dialog.Form_Load());
    QVERIFY(showActive(dialog));
    auto *grid = child<Pavlane>(dialog, "elvwOptional");
    auto *txtField = child<QLineEdit>(dialog, "txtField");
    grid->setFocus();
    press(Qt::Key_Return);
    QVERIFY(txtField->hasFocus());
    QTest::keyClicks(txtField, QStringLiteral("Bones"));

    press(Qt::Key_Escape); // the edit ends, the dialog stays
    QVERIFY(dialog.isVisible());
    QVERIFY(grid->hasFocus());
    // The first Escape ended the edit, kept 'Bones' in the grid and gave focus back to the grid.
    QCOMPARE(grid->cellText(1, 1), QStringLiteral("Bones"));

    press(Qt::Key_Escape); // on the grid it is Cancel
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The rejected dialog drops the grid's 'Bones', so field 1 keeps the value init gave it.
    QCOMPARE(OptionalValues[1], QStringLiteral("value 1"));
}

static RegisterTest registered(new TestOptionalFieldsEntry);
#include "tst_optionalfieldsentry.moc"
