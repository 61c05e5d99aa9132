/*
 * GUI tests of frmCustomValues, the dialog that edits lists of values, each run against a fresh
 * CatalogueFixture database. A test shows the dialog, picks a list in the cboField chooser, edits
 * the elvwValue grid with keys and the txtField editor, and saves with cmdSave. It then reads the
 * tables back through rows or scalar. ScriptedAnswerer answers message boxes from a queue and
 * records each one shown, which lets a test check that a save asked exactly once or that a failure
 * showed an error naming its procedure.
 */
#include "cataloguefixture.h"
#include "frmcustomvalues.h"
#include "pavlane.h"
#include "scriptedanswerer.h"
#include "setuphelpers.h"
#include "sql.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// Chooses a field chooser entry by its position, as a click in its list does.
void choose(frmCustomValues &dialog, int entry)
{
    auto *chooser = child<QComboBox>(dialog, "cboField");
    chooser->setCurrentIndex(entry);
    // Emitting activated again, even for the current entry, is how choosingAListAgainKeepsEdits
    // picks the same list twice.
    Q_EMIT chooser->activated(entry);
}

QStringList gridLines(const frmCustomValues &dialog)
{
    const Pavlane *grid = child<Pavlane>(dialog, "elvwValue");
    QStringList lines;
    // Grid lines are numbered from 1 to lineCount, with column 0 holding the key and column 1 the
    // value, so each line compares as "key|value".
    for (int line = 1; line <= grid->lineCount(); ++line)
        lines << grid->cellText(line, 0) + u'|' + grid->cellText(line, 1);
    return lines;
}

// Edits the selected line's value with the keyboard: Enter, the text, Enter.
void typeValue(frmCustomValues &dialog, const QString &text)
{
    child<Pavlane>(dialog, "elvwValue")->setFocus();
    // Enter on the grid opens the line editor; a QVERIFY failure inside this helper returns only
    // from the helper, not from the calling test.
    press(Qt::Key_Return);
    auto *editor = child<QLineEdit>(dialog, "txtField");
    QVERIFY(editor->hasFocus());
    // Clearing first makes the typed text replace the old value, so typing an empty string empties
    // the line.
    editor->clear();
    // Qt's test keys type ASCII only; other text arrives as an input method would put it.
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(editor, text);
    else
        editor->insert(text);
    // The second Enter commits the edit and hides the editor.
    press(Qt::Key_Return);
    QVERIFY(!editor->isVisible());
}

void save(frmCustomValues &dialog)
{
    QTest::mouseClick(child<QPushButton>(dialog, "cmdSave"), Qt::LeftButton);
}

// Both selects give "key|description" in key order, the same shape as gridLines.
const QString kStatusRows = QStringLiteral("SELECT STATUS || '|' || DESCRIPTION FROM STATUS ORDER BY STATUS");
const QString kCategoryRows = QStringLiteral("SELECT CATEGORY || '|' || DESCRIPTION FROM CATEGORY ORDER BY CATEGORY");

}

class TestCustomValues : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void insertingBetweenLinesMovesKeys();
    void emptyLines();
    void keysWaitForAList();
    void deleteKeepsEveryOtherValuesKey_data();
    void deleteKeepsEveryOtherValuesKey();
    void choosingAListAgainKeepsEdits();
    void valuesStoredAsTyped_data();
    void valuesStoredAsTyped();
    void selectionFieldsEditTheirOwnValues();
    void failedSaveChangesNothing_data();
    void failedSaveChangesNothing();
    void failedListLeavesNothingToSave();
    void closingRefillsTheMainList_data();
    void closingRefillsTheMainList();

private:
    // Because init and cleanup run around every test function and every data row, each of them
    // starts from an untouched database.
    std::unique_ptr<CatalogueFixture> m_fixture;
};

void TestCustomValues::init()
{
    m_fixture = std::make_unique<CatalogueFixture>();
    QVERIFY(m_fixture->isValid());
}

void TestCustomValues::cleanup()
{
    m_fixture.reset();
}

void TestCustomValues::insertingBetweenLinesMovesKeys()
{
    frmCustomValues dialog;
    QVERIFY(dialog.isLoaded());
    QVERIFY(showActive(dialog));
    // At first no list is chosen; entry 3 is Status, after Category, Genre and Music Type.
    QCOMPARE(child<QComboBox>(dialog, "cboField")->currentIndex(), -1);
    choose(dialog, 3);
    QCOMPARE(dialog.strField(), QStringLiteral("Status"));
    QVERIFY(child<QPushButton>(dialog, "cmdSave")->isEnabled());

    auto *grid = child<Pavlane>(dialog, "elvwValue");
    grid->selectLine(1);
    grid->setFocus();
    press(Qt::Key_Insert);
    QCOMPARE(grid->selectedIndex(), 2);
    typeValue(dialog, QStringLiteral("On hold"));
    QCOMPARE(gridLines(dialog), QStringList({QStringLiteral("0|Completed"), QStringLiteral("1|On hold"),
                                             QStringLiteral("2|Incomplete"), QStringLiteral("3|Still downloading")}));
    save(dialog);
    QCOMPARE(rows(m_fixture->db(), kStatusRows),
             QStringList({QStringLiteral("0|Completed"), QStringLiteral("1|On hold"), QStringLiteral("2|Incomplete"),
                          QStringLiteral("3|Still downloading")}));

    // Saved: the list stays shown as stored, ready for the next edit.
    QCOMPARE(child<QComboBox>(dialog, "cboField")->currentIndex(), 3);
    QVERIFY(child<QPushButton>(dialog, "cmdSave")->isEnabled());
    QCOMPARE(dialog.strField(), QStringLiteral("Status"));
    // Choosing the list again reloads it from the database, still four lines.
    choose(dialog, 3);
    QCOMPARE(grid->lineCount(), 4);
}

void TestCustomValues::emptyLines()
{
    frmCustomValues dialog;
    QVERIFY(showActive(dialog));
    choose(dialog, 0);
    auto *grid = child<Pavlane>(dialog, "elvwValue");

    // An emptied value keeps its line, and no second empty line is inserted beside it.
    grid->selectLine(2);
    typeValue(dialog, QString());
    // Insert beside the line that was just emptied adds nothing.
    press(Qt::Key_Insert);
    QCOMPARE(gridLines(dialog), QStringList({QStringLiteral("0|TV Series"), QStringLiteral("1|"),
                                             QStringLiteral("2|Movie"), QStringLiteral("3|Special")}));

    // A new line left empty goes again.
    grid->selectLine(4);
    press(Qt::Key_Insert);
    QCOMPARE(grid->lineCount(), 5);
    typeValue(dialog, QString());
    QCOMPARE(grid->lineCount(), 4);
    QCOMPARE(grid->selectedIndex(), 4);

    // The gap stays in the keys: titles of category 2 are still Movies.
    save(dialog);
    // The emptied key 1 is saved as no row at all, while keys 2 and 3 are left where they were.
    QCOMPARE(rows(m_fixture->db(), kCategoryRows),
             QStringList({QStringLiteral("0|TV Series"), QStringLiteral("2|Movie"), QStringLiteral("3|Special")}));
    // Shown again at their keys, the gap as an empty line.
    frmCustomValues reopened;
    choose(reopened, 0);
    QCOMPARE(gridLines(reopened), QStringList({QStringLiteral("0|TV Series"), QStringLiteral("1|"),
                                               QStringLiteral("2|Movie"), QStringLiteral("3|Special")}));
}

void TestCustomValues::keysWaitForAList()
{
    ScriptedAnswerer answers;
    // Field 3 becomes a selection field with no values; it is entry 4, the first entry after the
    // four fixed lists.
    defineOptionalField(m_fixture->db(), 3, QStringLiteral("Mood"), 2);
    frmCustomValues dialog;
    QVERIFY(showActive(dialog));
    auto *grid = child<Pavlane>(dialog, "elvwValue");
    grid->setFocus();
    // With no list chosen, Insert, Enter and Delete all leave the grid empty, and Save stays
    // disabled.
    for (Qt::Key key : {Qt::Key_Insert, Qt::Key_Return, Qt::Key_Delete})
        press(key);
    QCOMPARE(grid->lineCount(), 0);
    QVERIFY(!child<QPushButton>(dialog, "cmdSave")->isEnabled());

    // Enter on an empty list starts it with line 0.
    choose(dialog, 4);
    QCOMPARE(grid->lineCount(), 0);
    grid->setFocus();
    press(Qt::Key_Return);
    QCOMPARE(gridLines(dialog), QStringList(QStringLiteral("0|")));
    QCOMPARE(grid->selectedIndex(), 1);

    // Delete asks nothing, and Close writes nothing.
    choose(dialog, 1);
    grid->setFocus();
    press(Qt::Key_Delete);
    QCOMPARE(grid->lineCount(), 20);
    QCOMPARE(grid->cellText(1, 1), QStringLiteral("Adventure"));
    QCOMPARE(grid->cellText(20, 0), QStringLiteral("19"));
    QVERIFY(answers.shown().isEmpty());
    QTest::mouseClick(child<QPushButton>(dialog, "cmdClose"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    // GENRE 0 is still Action after Delete and Close, which shows that nothing was written.
    QCOMPARE(scalar(m_fixture->db(), QStringLiteral("SELECT DESCRIPTION FROM GENRE WHERE GENRE = 0")).toString(),
             QStringLiteral("Action"));
}

void TestCustomValues::deleteKeepsEveryOtherValuesKey_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("shown");  // the grid's first lines after Delete
    QTest::addColumn<bool>("asked");         // whether the save asks about titles losing the value
    QTest::addColumn<QStringList>("titles"); // each title with its value's name after the save

    // One title of each status, category and song type: A has the first value, B the second, C the third.
    QTest::newRow("status, a middle line: a gap") << 3 << 2
        << QStringList{QStringLiteral("0|Completed"), QStringLiteral("1|"), QStringLiteral("2|Still downloading")}
        << true << QStringList{QStringLiteral("A|Completed"), QStringLiteral("B|"), QStringLiteral("C|Still downloading")};
    // Emptying the first line leaves a gap at key 0, so title A shows no category name.
    QTest::newRow("category, the first line: a gap") << 0 << 1
        << QStringList{QStringLiteral("0|"), QStringLiteral("1|OVA"), QStringLiteral("2|Movie"), QStringLiteral("3|Special")}
        << true << QStringList{QStringLiteral("A|"), QStringLiteral("B|OVA"), QStringLiteral("C|Movie")};
    QTest::newRow("song type, a middle line: a gap") << 2 << 2
        << QStringList{QStringLiteral("0|Opening"), QStringLiteral("1|"), QStringLiteral("2|Others")}
        << true << QStringList{QStringLiteral("A|Opening"), QStringLiteral("B|"), QStringLiteral("C|Others")};
    // Nothing follows the last line, so it goes: no key moves.
    QTest::newRow("status, the last line: removed") << 3 << 3
        << QStringList{QStringLiteral("0|Completed"), QStringLiteral("1|Incomplete")}
        << true << QStringList{QStringLiteral("A|Completed"), QStringLiteral("B|Incomplete"), QStringLiteral("C|")};
}

void TestCustomValues::deleteKeepsEveryOtherValuesKey()
{
    QFETCH(int, entry);
    QFETCH(int, line);
    QFETCH(QStringList, shown);
    QFETCH(bool, asked);
    QFETCH(QStringList, titles);
    const QSqlDatabase db = m_fixture->db();
    // A, B and C are given keys 0, 1 and 2, so they hold the first, second and third values of
    // each list.
    m_fixture->addTitle(QStringLiteral("A0001"), QStringLiteral("A"), 0, 0);
    m_fixture->addTitle(QStringLiteral("B0001"), QStringLiteral("B"), 1, 1);
    m_fixture->addTitle(QStringLiteral("C0001"), QStringLiteral("C"), 2, 2);
    for (const auto &[id, type] : {std::pair{"A0001", 0}, std::pair{"B0001", 1}, std::pair{"C0001", 2}})
        runSql(db, QStringLiteral("INSERT INTO MUSIC(ANIMEID, LINENUM, MUSIC, SINGER, TYPE) "
                                  "VALUES(?, '00001', 'Song', '', ?)"),
               {QString::fromLatin1(id), type});
    ScriptedAnswerer answers;
    // The Yes answers the single question the save asks about titles losing their value.
    answers.queueButton(QMessageBox::Yes);

    frmCustomValues dialog;
    QVERIFY(showActive(dialog));
    choose(dialog, entry);
    auto *grid = child<Pavlane>(dialog, "elvwValue");
    grid->selectLine(line);
    grid->setFocus();
    press(Qt::Key_Delete);
    QCOMPARE(gridLines(dialog), shown);
    // Delete itself shows no box; only the save asks.
    QVERIFY(answers.shown().isEmpty());
    save(dialog);
    QCOMPARE(answers.shown().size(), asked ? 1 : 0);

    // Entry 3 reads status, entry 0 category and any other entry song type; LEFT JOIN with IFNULL
    // prints a title whose key has no value as, for example, "B|".
    const QString select = entry == 3 ? QStringLiteral("SELECT ANIMETITLE || '|' || IFNULL(DESCRIPTION, '') FROM ANIME "
                                                       "LEFT JOIN STATUS ON STATUS.STATUS = ANIME.STATUS ORDER BY 1")
        : entry == 0 ? QStringLiteral("SELECT ANIMETITLE || '|' || IFNULL(DESCRIPTION, '') FROM ANIME "
                                      "LEFT JOIN CATEGORY ON CATEGORY.CATEGORY = ANIME.ANIMECATG ORDER BY 1")
                     : QStringLiteral("SELECT ANIMETITLE || '|' || IFNULL(DESCRIPTION, '') FROM ANIME "
                                      "JOIN MUSIC ON MUSIC.ANIMEID = ANIME.ANIMEID "
                                      "LEFT JOIN MUSICTYPE ON MUSICTYPE.MUSICTYPE = MUSIC.TYPE ORDER BY 1");
    QCOMPARE(rows(db, select), titles);
}

void TestCustomValues::choosingAListAgainKeepsEdits()
{
    ScriptedAnswerer answers;
    answers.queueButton(QMessageBox::No); // asked when another list is chosen: the edits are dropped
    frmCustomValues dialog;
    QVERIFY(showActive(dialog));
    choose(dialog, 2);
    typeValue(dialog, QStringLiteral("Insert Song"));
    // Choosing the same list again keeps the edit and asks nothing.
    choose(dialog, 2);
    QCOMPARE(child<Pavlane>(dialog, "elvwValue")->cellText(1, 1), QStringLiteral("Insert Song"));
    // Choosing another list asks about the edits, the queued No drops them, and the list comes
    // back from the database.
    choose(dialog, 0);
    choose(dialog, 2);
    QCOMPARE(child<Pavlane>(dialog, "elvwValue")->cellText(1, 1), QStringLiteral("Opening"));
}

void TestCustomValues::valuesStoredAsTyped_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("select");

    // Music types hold keys 0 to 2, so a line appended after the last one gets key 3; field 2 is
    // OPTIONAL 1, which already has "Happy" at LINENUM 0, so the new value takes LINENUM 1.
    const QString musicType = QStringLiteral("SELECT DESCRIPTION FROM MUSICTYPE WHERE MUSICTYPE = 3");
    const QString selection = QStringLiteral("SELECT DESCRIPTION FROM OPTIONALVALUE WHERE OPTIONAL = 1 AND LINENUM = 1");
    QTest::newRow("apostrophe") << 2 << QStringLiteral("Director's cut") << QStringLiteral("Director's cut") << musicType;
    // The % and _ wildcards and the apostrophes are stored exactly as typed, while the surrounding
    // blanks are trimmed.
    QTest::newRow("wildcards") << 2 << QStringLiteral("100% _done") << QStringLiteral("100% _done") << musicType;
    QTest::newRow("trimmed") << 2 << QStringLiteral("  Insert Song ") << QStringLiteral("Insert Song") << musicType;
    QTest::newRow("selection apostrophe") << 4 << QStringLiteral("Don't know") << QStringLiteral("Don't know")
                                          << selection;
    // The accented value travels the insert path in typeValue instead of simulated keys.
    QTest::newRow("selection accents") << 4 << QStringLiteral("Pokémon") << QStringLiteral("Pokémon") << selection;
}

void TestCustomValues::valuesStoredAsTyped()
{
    QFETCH(int, entry);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, select);
    // The apostrophe in the field's own name is there as well.
    defineOptionalField(m_fixture->db(), 2, QStringLiteral("It's a mood"), 2, {QStringLiteral("Happy")});

    frmCustomValues dialog;
    QVERIFY(showActive(dialog));
    choose(dialog, entry);
    auto *grid = child<Pavlane>(dialog, "elvwValue");
    // Selecting the last line makes Insert append the new line at the end.
    grid->selectLine(grid->lineCount());
    grid->setFocus();
    press(Qt::Key_Insert);
    typeValue(dialog, typed);
    save(dialog);
    QCOMPARE(rows(m_fixture->db(), select), QStringList(stored));
}

void TestCustomValues::selectionFieldsEditTheirOwnValues()
{
    const QSqlDatabase db = m_fixture->db();
    // Field 3 reuses the name Status and is offered beside the fixed Status list, field 7 is of
    // type Text and is not offered, and fields 5 and 6 share a name.
    defineOptionalField(db, 3, QStringLiteral("Status"), 2, {QStringLiteral("Yes"), QStringLiteral("No")});
    defineOptionalField(db, 5, QStringLiteral("Mood"), 2, {QStringLiteral("Calm")});
    defineOptionalField(db, 6, QStringLiteral("Mood"), 2, {QStringLiteral("Sad")});
    defineOptionalField(db, 7, QStringLiteral("Studio"), 0);

    frmCustomValues dialog;
    QVERIFY(showActive(dialog));
    auto *chooser = child<QComboBox>(dialog, "cboField");
    QStringList offered;
    for (int entry = 0; entry < chooser->count(); ++entry)
        offered << chooser->itemText(entry);
    QCOMPARE(offered, QStringList({QStringLiteral("Category"), QStringLiteral("Genre"), QStringLiteral("Music Type"),
                                   QStringLiteral("Status"), QStringLiteral("Status"), QStringLiteral("Mood"),
                                   QStringLiteral("Mood")}));

    choose(dialog, 4);
    QCOMPARE(gridLines(dialog), QStringList({QStringLiteral("0|Yes"), QStringLiteral("1|No")}));
    child<Pavlane>(dialog, "elvwValue")->selectLine(2);
    typeValue(dialog, QStringLiteral("Maybe"));
    save(dialog);
    // Entry 4 is field 3, stored as OPTIONAL 2, and its save leaves the three STATUS rows alone.
    QCOMPARE(rows(db, QStringLiteral("SELECT LINENUM || '|' || DESCRIPTION FROM OPTIONALVALUE WHERE OPTIONAL = 2 "
                                     "ORDER BY LINENUM")),
             QStringList({QStringLiteral("0|Yes"), QStringLiteral("1|Maybe")}));
    QCOMPARE(rows(db, kStatusRows).size(), 3);

    // Each Mood entry shows its own field's values, even though the names are the same.
    choose(dialog, 6);
    QCOMPARE(gridLines(dialog), QStringList(QStringLiteral("0|Sad")));
    choose(dialog, 5);
    QCOMPARE(gridLines(dialog), QStringList(QStringLiteral("0|Calm")));
}

void TestCustomValues::failedSaveChangesNothing_data()
{
    QTest::addColumn<bool>("tooLong");
    QTest::newRow("value longer than the column") << true;
    QTest::newRow("write fails midway") << false;
}

void TestCustomValues::failedSaveChangesNothing()
{
    QFETCH(bool, tooLong);
    ScriptedAnswerer answers;
    const QStringList before = rows(m_fixture->db(), kCategoryRows);
    frmCustomValues dialog;
    QVERIFY(showActive(dialog));
    choose(dialog, 0);
    auto *grid = child<Pavlane>(dialog, "elvwValue");
    if (tooLong)
        grid->setCellText(3, 1, QString(256, u'x'));
    else
        failWrites(m_fixture->db(), QStringLiteral("CATEGORY"), QStringLiteral("INSERT"), QStringLiteral("NEW.CATEGORY = 2"));
    grid->selectLine(1);
    typeValue(dialog, QStringLiteral("Television"));
    const QStringList lines = gridLines(dialog);

    save(dialog);
    // A single Critical box names the failed procedure.
    QCOMPARE(answers.shown().size(), 1);
    QCOMPARE(answers.shown().constFirst().icon, QMessageBox::Critical);
    QVERIFY2(answers.lastText().endsWith(QStringLiteral("Procedure: frmValues.cmdSave_Click")),
             qPrintable(answers.lastText()));
    // The CATEGORY rows match what they were before the save, so no partial write remains; the
    // grid keeps its edits and Save stays enabled for another try.
    QCOMPARE(rows(m_fixture->db(), kCategoryRows), before);
    QCOMPARE(gridLines(dialog), lines);
    QVERIFY(child<QPushButton>(dialog, "cmdSave")->isEnabled());
}

void TestCustomValues::failedListLeavesNothingToSave()
{
    ScriptedAnswerer answers;
    defineOptionalField(m_fixture->db(), 1, QStringLiteral("Mood"), 2, {QStringLiteral("Calm")});
    frmCustomValues dialog;
    QVERIFY(showActive(dialog));
    choose(dialog, 0);
    // The table is renamed after a first list has loaded, so loading the next selection list
    // fails.
    runSql(m_fixture->db(), QStringLiteral("ALTER TABLE OPTIONALVALUE RENAME TO OPTIONALVALUE_GONE"));
    choose(dialog, 4);
    QCOMPARE(answers.shown().size(), 1);
    QVERIFY2(answers.lastText().endsWith(QStringLiteral("Procedure: frmValues.cboField_Click")),
             qPrintable(answers.lastText()));
    // The failure leaves no list chosen, an empty grid and Save disabled.
    QCOMPARE(child<Pavlane>(dialog, "elvwValue")->lineCount(), 0);
    QVERIFY(!child<QPushButton>(dialog, "cmdSave")->isEnabled());
    QCOMPARE(dialog.strField(), QString());
    QCOMPARE(child<QComboBox>(dialog, "cboField")->currentIndex(), -1);
    // Any entry, the one shown before included, can be chosen again.
    choose(dialog, 0);
    QCOMPARE(child<Pavlane>(dialog, "elvwValue")->lineCount(), 4);
}

void TestCustomValues::closingRefillsTheMainList_data()
{
    QTest::addColumn<bool>("loads");
    QTest::newRow("closed by the user") << true;
    QTest::newRow("load fails") << false;
}

void TestCustomValues::closingRefillsTheMainList()
{
    QFETCH(bool, loads);
    ScriptedAnswerer answers;
    if (loads) {
        // The dialog runs its own event loop; the click comes once it is up.
        QTimer::singleShot(0, [] {
            if (auto *dialog = qobject_cast<frmCustomValues *>(QApplication::activeModalWidget()))
                QTest::mouseClick(child<QPushButton>(*dialog, "cmdClose"), Qt::LeftButton);
        });
    } else {
        // With OPTIONAL gone, loading the dialog fails and reports Form_Load.
        runSql(m_fixture->db(), QStringLiteral("ALTER TABLE OPTIONAL RENAME TO OPTIONAL_GONE"));
    }
    int refills = 0;
    // Whether the dialog closes normally or fails to load, openCustomValues calls the refill
    // callback exactly once.
    openCustomValues(nullptr, [&refills] { ++refills; });
    QCOMPARE(refills, 1);
    QCOMPARE(answers.shown().size(), loads ? 0 : 1);
    if (!loads)
        QVERIFY(answers.lastText().endsWith(QStringLiteral("Procedure: frmValues.Form_Load")));
}

// The static registration adds this class to the ones that runRegisteredTests runs from main.
static RegisterTest registered(new TestCustomValues);
#include "tst_customvalues.moc"
