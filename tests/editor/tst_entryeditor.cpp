/*
 * Tests for the frmKanvoroData entry dialog, run against a fresh CatalogueFixture database in each
 * test. Each test loads the editor in one of the EntryMode values, drives its child widgets by
 * object name, and then presses cmdSave or a key. It checks the shown texts, the message boxes
 * that ScriptedAnswerer records and answers from a queue, and the rows written. Several tests
 * touch shared global state: OptionalValues, rsGenre and the main-list refresher. Any test that
 * installs a refresher resets it before it returns. Tests whose name ends in _data only supply
 * rows, and the test of the same name runs once per row.
 */
#include "cataloguefixture.h"
#include "catalogue.h"
#include "editorhelpers.h"
#include "entryeditor.h"
#include "frmkanvorodata.h"
#include "optionalvalues.h"
#include "othernames.h"
#include "pavlane.h"
#include "quorvel.h"
#include "scriptedanswerer.h"
#include "sql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// Builds the dialog from an EntryRequest of mode, key, title and episode, then runs Form_Load.
// When Form_Load reports failure the editor is discarded and nullptr is returned, so every caller
// checks the pointer with QVERIFY before using it.
std::unique_ptr<frmKanvoroData> loadedEditor(EntryMode mode, const QString &id = {}, const QString &title = {},
                                             const QString &episode = {})
{
    auto editor = std::make_unique<frmKanvoroData>(EntryRequest{mode, id, title, episode});
    if (!editor->Form_Load())
        return nullptr;
    return editor;
}

// Tries the named child as each widget kind in turn, and the first kind that child finds wins. A
// name that matches no kind gives "<no name>". A misspelt name therefore shows up as a readable
// QCOMPARE mismatch rather than a null dereference.
QString text(const frmKanvoroData &editor, const char *name)
{
    if (auto *box = child<QLineEdit>(editor, name))
        return box->text();
    if (auto *link = child<Quorvel>(editor, name))
        return link->text();
    if (auto *combo = child<QComboBox>(editor, name))
        return combo->currentText();
    if (auto *plain = child<QPlainTextEdit>(editor, name))
        return plain->toPlainText();
    return QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
}

// A title stored with every kind of value the editor shows.
QString storeFullTitle(CatalogueFixture &fixture)
{
    // The returned key is the one the updates below, the list rows and the editor all use.
    const QString id = fixture.addTitle(QStringLiteral("C0001"), QStringLiteral("Cowboy Bebop"), 1, 1, 0, 0);
    // Sets the stored counts to total 26, downloaded 20 and copied 12, and the genre positions to
    // "0, 2". OPTIONAL02 is stored with spaces around it, and editShowsTheStoredTitle expects
    // "1998", so loading must trim it.
    runSql(fixture.db(),
           QStringLiteral("UPDATE ANIME SET EPITOTAL = 26, EPIDL = 20, EPICOPIED = 12, ANIMEGENRE = '0, 2', "
                          "COMMENT = 'Jazz', OPTIONAL02 = ' 1998 ' WHERE ANIMEID = ?"),
           {id});
    addSong(fixture.db(), id, 2, QStringLiteral("Real Folk Blues"), QStringLiteral("Mai Yamane"), 1);
    addSong(fixture.db(), id, 1, QStringLiteral("Tank!"), QStringLiteral("Seatbelts"), 0);
    addWebSite(fixture.db(), id, 1, QStringLiteral("bebop.example.org"));
    return id;
}

}

// One object, registered at the end of the file, holds every editor test. None of the tests keeps
// members; each builds its own fixture and editor.
class TestEntryEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyFieldHasItsLabel();
    void newEntryIsEmptyEachTime();
    void releaseModePresetsTitleAndCounts();
    void editShowsTheStoredTitle();
    void genresCountInDescriptionOrder();
    void releaseUpdateRaisesTheCounts_data();
    void releaseUpdateRaisesTheCounts();
    void completedStatusAsksAtLoad_data();
    void completedStatusAsksAtLoad();
    void loadFailureIsReportedAndNothingOpens();
    void episodeBoxesTakeDigitsOnly();
    void upDownStepsWithinItsRange();
    void savingANewTitleRefreshesTheList();
    void duplicateTitleKeepsTheEditorOpen();
    void aNameOfAnotherTitleKeepsTheEditorOpen();
    void emptyEpisodeBoxIsRefusedByName();
    void editingSavesUnderTheSameKey();
    void codeWithoutItsRowShowsNoChoiceAndIsKept();
    void episodeBoxArrowKeysStep_data();
    void episodeBoxArrowKeysStep();
    void clickOnAGenreTextTicksIt();
    void incompleteSongLineIsNamedBeforeSaving_data();
    void incompleteSongLineIsNamedBeforeSaving();
    void escapeClosesAsCancel_data();
    void escapeClosesAsCancel();
};

// Checks the labels before Form_Load runs, on a bare dialog, and checks the accessible names only
// after it has loaded and been shown.
void TestEntryEditor::everyFieldHasItsLabel()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    frmKanvoroData editor{EntryRequest{}};
    // Each label is paired with the field that must be its buddy, so its access key moves focus to
    // that field.
    const QList<QPair<const char *, const char *>> pairs = {
        {"lblTitle", "txtTitle"},          {"lblFav", "chkFav"},
        {"lblRating", "cboRating"},        {"lblTotalEpisodes", "txtTotalEpisodes"},
        {"lblDLEpisodes", "txtDLEpisodes"}, {"lblCopiedEpisodes", "txtCopiedEpisodes"},
        {"lblCategory", "cboCategory"},    {"lblStatus", "cboStatus"},
        {"lblGenre", "lstGenre"},          {"lblComment", "txtComment"}};
    for (const auto &[label, field] : pairs) {
        const QLabel *lbl = child<QLabel>(editor, label);
        QVERIFY2(lbl, label);
        // The buddy is tested for null first, so a missing buddy fails this check instead of
        // crashing on objectName().
        QVERIFY2(lbl->buddy() && lbl->buddy()->objectName() == QString::fromLatin1(field), label);
        // The caption fits its label, measured as shown: the access key's marker takes no room.
        QVERIFY2(lbl->fontMetrics().size(Qt::TextShowMnemonic, lbl->text()).width() <= lbl->width(), label);
    }
    QCOMPARE(editor.windowTitle(), QStringLiteral("Kanvoro Data"));

    // A screen reader names the text box inside the link field after its label, and the genre list.
    QVERIFY(editor.Form_Load());
    QVERIFY(showActive(editor));
    // The title field is a Quorvel; the name is read from the first QLineEdit inside it, because
    // that inner box is what a screen reader reaches.
    const auto *titleBox = child<Quorvel>(editor, "txtTitle")->findChild<QLineEdit *>();
    QVERIFY(titleBox);
    QCOMPARE(titleBox->accessibleName(), QStringLiteral("Title"));
    QCOMPARE(child<QListWidget>(editor, "lstGenre")->accessibleName(), QStringLiteral("Genre"));
}

// Runs two rounds so that a second New editor is shown not to inherit anything from the first,
// either through the widgets or through the shared OptionalValues.
void TestEntryEditor::newEntryIsEmptyEachTime()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    for (int round = 0; round < 2; ++round) {
        // OptionalValues is written before each load so that the check at the end of the round
        // proves that New mode empties the shared optional values.
        OptionalValues[4] = QStringLiteral("left over");
        auto editor = loadedEditor(EntryMode::New);
        QVERIFY(editor);
        QCOMPARE(text(*editor, "txtTitle"), QString());
        QCOMPARE(text(*editor, "txtTotalEpisodes"), QStringLiteral("0"));
        QCOMPARE(text(*editor, "txtDLEpisodes"), QStringLiteral("0"));
        QCOMPARE(text(*editor, "txtCopiedEpisodes"), QStringLiteral("0"));
        QCOMPARE(text(*editor, "cboRating"), QStringLiteral("0"));
        QCOMPARE(text(*editor, "cboStatus"), QStringLiteral("Completed"));
        QCOMPARE(text(*editor, "cboCategory"), QStringLiteral("TV Series"));
        QCOMPARE(text(*editor, "txtGenre"), QString());
        QVERIFY(!child<QCheckBox>(*editor, "chkFav")->isChecked());
        QCOMPARE(child<Pavlane>(*editor, "elvwMusic")->lineCount(), 0);
        QCOMPARE(child<Pavlane>(*editor, "elvwWebSite")->lineCount(), 0);
        // Six rating choices, and 21 genres from the fixture's GENRE table;
        // genresCountInDescriptionOrder adds a 22nd to its own database.
        QCOMPARE(child<QComboBox>(*editor, "cboRating")->count(), 6);
        QCOMPARE(child<QListWidget>(*editor, "lstGenre")->count(), 21);
        QCOMPARE(OptionalValues[4], QString());
    }
}

void TestEntryEditor::releaseModePresetsTitleAndCounts()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    // In this mode the release's episode number fills both the total and the downloaded boxes,
    // while copied stays at 0.
    auto editor = loadedEditor(EntryMode::NewFromRelease, {}, QStringLiteral("Mushishi"), QStringLiteral("7"));
    QVERIFY(editor);
    QCOMPARE(text(*editor, "txtTitle"), QStringLiteral("Mushishi"));
    QCOMPARE(text(*editor, "txtTotalEpisodes"), QStringLiteral("7"));
    QCOMPARE(text(*editor, "txtDLEpisodes"), QStringLiteral("7"));
    QCOMPARE(text(*editor, "txtCopiedEpisodes"), QStringLiteral("0"));
}

void TestEntryEditor::editShowsTheStoredTitle()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    const QString id = storeFullTitle(fixture);
    auto editor = loadedEditor(EntryMode::Edit, id);
    QVERIFY(editor);
    QCOMPARE(text(*editor, "txtTitle"), QStringLiteral("Cowboy Bebop"));
    QVERIFY(child<QCheckBox>(*editor, "chkFav")->isChecked());
    QCOMPARE(text(*editor, "cboRating"), QStringLiteral("5"));
    QCOMPARE(text(*editor, "txtTotalEpisodes"), QStringLiteral("26"));
    QCOMPARE(text(*editor, "txtDLEpisodes"), QStringLiteral("20"));
    QCOMPARE(text(*editor, "txtCopiedEpisodes"), QStringLiteral("12"));
    QCOMPARE(text(*editor, "cboCategory"), QStringLiteral("OVA"));
    QCOMPARE(text(*editor, "cboStatus"), QStringLiteral("Incomplete"));
    QCOMPARE(text(*editor, "txtComment"), QStringLiteral("Jazz"));
    // The genre text lists the names at the stored positions, joined by ", ". genreTag keeps the
    // positions themselves, exactly as stored.
    QCOMPARE(text(*editor, "txtGenre"), QStringLiteral("Action, Comedy"));
    QCOMPARE(editor->genreTag(), QStringLiteral("0, 2"));
    QCOMPARE(OptionalValues[2], QStringLiteral("1998"));

    const Pavlane *songs = child<Pavlane>(*editor, "elvwMusic");
    QCOMPARE(songs->lineCount(), 2);
    // Lines are numbered from 1. Column 0 shows the line number without the five-digit padding it
    // has in the table, so stored "00001" shows as "1".
    QCOMPARE(songs->cellText(1, 0), QStringLiteral("1"));
    QCOMPARE(songs->cellText(1, 1), QStringLiteral("Tank!"));
    QCOMPARE(songs->cellText(2, 2), QStringLiteral("Mai Yamane"));
    QCOMPARE(songs->cellText(2, 3), QStringLiteral("Ending"));
    const Pavlane *sites = child<Pavlane>(*editor, "elvwWebSite");
    QCOMPARE(sites->lineCount(), 1);
    QCOMPARE(sites->cellText(1, 1), QStringLiteral("bebop.example.org"));
    // The web-site grid hides its line-number column but still fills it.
    QVERIFY(sites->isColumnHidden(0));

    // Unchecking every genre empties both the text and the index list.
    auto *genres = child<QListWidget>(*editor, "lstGenre");
    // Unticking position 0 leaves "2" in the tag. Unticking position 2 then empties both the tag
    // and the genre text.
    genres->item(0)->setCheckState(Qt::Unchecked);
    QCOMPARE(editor->genreTag(), QStringLiteral("2"));
    genres->item(2)->setCheckState(Qt::Unchecked);
    QCOMPARE(text(*editor, "txtGenre"), QString());
    QCOMPARE(editor->genreTag(), QString());
}

// Genre positions count in the order of the descriptions, not of the codes. Adding 'Aardvarks',
// which sorts first, shifts every other genre up by one. Stored position 0 then names Aardvarks,
// and position 3 names Comedy, which was position 2 in editShowsTheStoredTitle.
void TestEntryEditor::genresCountInDescriptionOrder()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    runSql(fixture.db(), QStringLiteral("INSERT INTO GENRE(GENRE, DESCRIPTION) VALUES(21, 'Aardvarks')"));
    const QString id = fixture.addTitle(QStringLiteral("A0001"), QStringLiteral("Azumanga"));
    runSql(fixture.db(), QStringLiteral("UPDATE ANIME SET ANIMEGENRE = '0, 3' WHERE ANIMEID = ?"), {id});
    {
        auto editor = loadedEditor(EntryMode::Edit, id);
        QVERIFY(editor);
        QCOMPARE(text(*editor, "txtGenre"), QStringLiteral("Aardvarks, Comedy"));
        // The shared genre list keeps its code order for every other window.
        QCOMPARE(rsGenre.sort(), QString());
        // reject() runs inside the block and the editor is destroyed at the brace, so the second
        // check covers the state after destruction.
        editor->reject();
    }
    QCOMPARE(rsGenre.sort(), QString());
}

void TestEntryEditor::releaseUpdateRaisesTheCounts_data()
{
    QTest::addColumn<QString>("episode");
    QTest::addColumn<QStringList>("expected"); // total, downloaded, copied
    // The stored counts are 26, 20 and 12. Total and downloaded are each raised to the episode
    // number only when they are below it, and copied never changes. So 30 gives 30/30, 22 raises
    // only downloaded, and 3 changes nothing.
    QTest::newRow("higher than both") << QStringLiteral("30") << QStringList{QStringLiteral("30"), QStringLiteral("30"), QStringLiteral("12")};
    QTest::newRow("between") << QStringLiteral("22") << QStringList{QStringLiteral("26"), QStringLiteral("22"), QStringLiteral("12")};
    QTest::newRow("lower") << QStringLiteral("3") << QStringList{QStringLiteral("26"), QStringLiteral("20"), QStringLiteral("12")};
}

void TestEntryEditor::releaseUpdateRaisesTheCounts()
{
    QFETCH(QString, episode);
    QFETCH(QStringList, expected);
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    const QString id = storeFullTitle(fixture);
    auto editor = loadedEditor(EntryMode::UpdateFromRelease, id, {}, episode);
    QVERIFY(editor);
    QCOMPARE((QStringList{text(*editor, "txtTotalEpisodes"), text(*editor, "txtDLEpisodes"),
                          text(*editor, "txtCopiedEpisodes")}),
             expected);
}

void TestEntryEditor::completedStatusAsksAtLoad_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("downloaded");
    // Loading a title stored as Completed whose downloaded and copied counts differ from its total
    // asks once. Yes sets both counts to the total, 26. No keeps 20 and 12 and still shows
    // Completed.
    QTest::newRow("yes copies the total") << int(QMessageBox::Yes) << QStringLiteral("26");
    QTest::newRow("no keeps the counts") << int(QMessageBox::No) << QStringLiteral("20");
}

void TestEntryEditor::completedStatusAsksAtLoad()
{
    QFETCH(int, answer);
    QFETCH(QString, downloaded);
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    const QString id = storeFullTitle(fixture);
    // Stored status 0 is the one the editor shows as "Completed", as the check on cboStatus below
    // confirms.
    runSql(fixture.db(), QStringLiteral("UPDATE ANIME SET STATUS = 0 WHERE ANIMEID = ?"), {id});
    ScriptedAnswerer answers;
    // The answer is queued before the load, because the question is asked inside Form_Load.
    answers.queueButton(QMessageBox::StandardButton(answer));
    auto editor = loadedEditor(EntryMode::Edit, id);
    QVERIFY(editor);
    QCOMPARE(answers.shown().size(), 1);
    QCOMPARE(answers.shown().first().icon, QMessageBox::Question);
    QCOMPARE(answers.shown().first().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(answers.lastText(), QStringLiteral("You have selected Completed status. This will change the values of "
                                                "Downloaded Episodes and Copied Episodes to be same as Total Episodes."
                                                "\r\n\r\nDo you want to continue?"));
    QCOMPARE(text(*editor, "txtDLEpisodes"), downloaded);
    // Copied follows downloaded to 26 only on Yes; otherwise it keeps its stored 12.
    QCOMPARE(text(*editor, "txtCopiedEpisodes"), downloaded == QStringLiteral("26") ? downloaded : QStringLiteral("12"));
    QCOMPARE(text(*editor, "cboStatus"), QStringLiteral("Completed"));

    // With the counts equal the user is not asked again.
    answers.clear();
    // With both counts set equal to the total, choosing Completed again is not a change that needs
    // the question.
    child<QLineEdit>(*editor, "txtDLEpisodes")->setText(QStringLiteral("26"));
    child<QLineEdit>(*editor, "txtCopiedEpisodes")->setText(QStringLiteral("26"));
    QVERIFY(showActive(*editor));
    auto *status = child<QComboBox>(*editor, "cboStatus");
    // Emitting activated imitates a user picking the first status, the same path a real choice
    // takes.
    Q_EMIT status->activated(0);
    QVERIFY(answers.shown().isEmpty());
}

void TestEntryEditor::loadFailureIsReportedAndNothingOpens()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    ScriptedAnswerer answers;
    // A key with no stored title makes openEntryEditor return false and show a single critical box
    // naming Form_Load as the procedure. It opens no window and leaves rsGenre unsorted.
    QVERIFY(!openEntryEditor(nullptr, {EntryMode::Edit, QStringLiteral("Z0042"), {}, {}}));
    QCOMPARE(answers.shown().size(), 1);
    QCOMPARE(answers.shown().first().icon, QMessageBox::Critical);
    QVERIFY(answers.lastText().endsWith(QStringLiteral("Procedure: frmKanvoroData.Form_Load")));
    QCOMPARE(rsGenre.sort(), QString());

    // A genre position beyond the list fails the load the same way.
    answers.clear();
    const QString id = fixture.addTitle(QStringLiteral("G0001"), QStringLiteral("Gintama"));
    // Position 40 lies past the end of the genre list, so the load fails, and the reported message
    // mentions the bad position.
    runSql(fixture.db(), QStringLiteral("UPDATE ANIME SET ANIMEGENRE = '3, 40' WHERE ANIMEID = ?"), {id});
    QVERIFY(!loadedEditor(EntryMode::Edit, id));
    QVERIFY(answers.lastText().contains(QStringLiteral("40")));
}

void TestEntryEditor::episodeBoxesTakeDigitsOnly()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    auto editor = loadedEditor(EntryMode::New);
    QVERIFY(editor);
    QVERIFY(showActive(*editor));
    auto *total = child<QLineEdit>(*editor, "txtTotalEpisodes");
    total->setFocus();
    total->selectAll();
    // Letters and '-' are dropped as they are typed, so "1a2-3" leaves "123".
    QTest::keyClicks(total, QStringLiteral("1a2-3"));
    QCOMPARE(total->text(), QStringLiteral("123"));
    QTest::keyClick(total, Qt::Key_Backspace);
    QCOMPARE(total->text(), QStringLiteral("12"));
    QTest::keyClicks(total, QStringLiteral("3456"));
    // The box takes five characters at most, so only the first two of "3456" fit after "12".
    QCOMPARE(total->text(), QStringLiteral("12345")); // five characters at most
    QSignalSpy closed(editor.get(), &QDialog::finished);
    ScriptedAnswerer answers;
    answers.queueButton(QMessageBox::No); // Escape asks before the typed count is thrown away
    // Neither Return nor Escape closes the editor here. Escape asks first because the count was
    // changed, and the queued No keeps both the editor and the typed text.
    QTest::keyClick(total, Qt::Key_Return);
    QTest::keyClick(total, Qt::Key_Escape);
    QCOMPARE(total->text(), QStringLiteral("12345"));
    QCOMPARE(closed.count(), 0);
    QVERIFY(editor->isVisible());

    // Reached with Tab the whole count is selected, so typing replaces it.
    auto *downloaded = child<QLineEdit>(*editor, "txtDLEpisodes");
    downloaded->setText(QStringLiteral("14"));
    // Tab from total moves to the downloaded box and selects its whole text, so typing replaces
    // "14" rather than adding to it.
    QTest::keyClick(total, Qt::Key_Tab);
    QVERIFY(downloaded->hasFocus());
    QCOMPARE(downloaded->selectedText(), QStringLiteral("14"));
}

void TestEntryEditor::upDownStepsWithinItsRange()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    auto editor = loadedEditor(EntryMode::New);
    QVERIFY(editor);
    QVERIFY(showActive(*editor));
    auto *copied = child<QLineEdit>(*editor, "txtCopiedEpisodes");
    // The two arrow buttons are told apart by their arrowType, not by their order among udCopied's
    // children.
    const QList<QToolButton *> arrows = child<QWidget>(*editor, "udCopied")->findChildren<QToolButton *>();
    QCOMPARE(arrows.size(), 2);
    QToolButton *up = arrows.at(0)->arrowType() == Qt::UpArrow ? arrows.at(0) : arrows.at(1);
    QToolButton *down = up == arrows.at(0) ? arrows.at(1) : arrows.at(0);
    // The range is 0 to 9999. Down at 0 stays at 0, two Ups from 0 give 2, and Up at 9999 stays at
    // 9999.
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(copied->text(), QStringLiteral("0"));
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(copied->text(), QStringLiteral("2"));
    copied->setText(QStringLiteral("9999"));
    QTest::mouseClick(up, Qt::LeftButton);
    QCOMPARE(copied->text(), QStringLiteral("9999"));
    // A value typed past the top, 15000, is pulled back to 9999 by Down rather than stepped down
    // to 14999.
    copied->setText(QStringLiteral("15000"));
    QTest::mouseClick(down, Qt::LeftButton);
    QCOMPARE(copied->text(), QStringLiteral("9999"));
}

void TestEntryEditor::savingANewTitleRefreshesTheList()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    QStringList refreshed;
    // The lambda records each key the editor asks the main list to show, so the test can check
    // which title was refreshed.
    setMainListRefresher([&](const QString &id) { refreshed << id; });
    auto editor = loadedEditor(EntryMode::New);
    QVERIFY(editor);
    QVERIFY(showActive(*editor));
    // The surrounding spaces are trimmed before saving, and the expected key B0001 comes from the
    // title's first letter.
    child<Quorvel>(*editor, "txtTitle")->setText(QStringLiteral("  bokurano  "));
    child<QCheckBox>(*editor, "chkFav")->setChecked(true);
    child<QComboBox>(*editor, "cboRating")->setCurrentIndex(1);
    child<QComboBox>(*editor, "cboCategory")->setCurrentIndex(3);
    // Genres are ticked in the order 4 then 1, but they are stored as "1, 4".
    child<QListWidget>(*editor, "lstGenre")->item(4)->setCheckState(Qt::Checked);
    child<QListWidget>(*editor, "lstGenre")->item(1)->setCheckState(Qt::Checked);
    child<QPlainTextEdit>(*editor, "txtComment")->setPlainText(QStringLiteral("Mecha's darkest"));
    child<QLineEdit>(*editor, "txtTotalEpisodes")->setText(QStringLiteral("24"));
    OptionalValues[1] = QStringLiteral("Gonzo");
    auto *songs = child<Pavlane>(*editor, "elvwMusic");
    const int song = songs->addLine(QStringLiteral("1"));
    songs->setCellText(song, 1, QStringLiteral("Uninstall"));
    songs->setCellText(song, 2, QStringLiteral("Chiaki Ishikawa"));
    songs->setCellText(song, 3, QStringLiteral("Opening"));
    auto *sites = child<Pavlane>(*editor, "elvwWebSite");
    sites->setCellText(sites->addLine(QStringLiteral("1")), 1, QStringLiteral("bokurano.example.org"));

    QTest::mouseClick(child<QPushButton>(*editor, "cmdSave"), Qt::LeftButton);
    QCOMPARE(editor->result(), int(QDialog::Accepted));
    QVERIFY(!editor->isVisible());
    // Saving a new title refreshes the main list exactly once, with the new key.
    QCOMPARE(refreshed, QStringList{QStringLiteral("B0001")});
    QCOMPARE(rows(fixture.db(), QStringLiteral("SELECT ANIMETITLE, ANIMECATG, ANIMEGENRE, EPITOTAL, FAVOURITE, RATING, "
                                               "COMMENT, OPTIONAL01 FROM ANIME WHERE ANIMEID = 'B0001'")),
             QStringList{QStringLiteral("bokurano|3|1, 4|24|0|1|Mecha's darkest|Gonzo")});
    // The song typed as "Opening" is stored as type 0 on line "00001".
    QCOMPARE(rows(fixture.db(), QStringLiteral("SELECT LINENUM, MUSIC, TYPE FROM MUSIC")),
             QStringList{QStringLiteral("00001|Uninstall|0")});
    QCOMPARE(rows(fixture.db(), QStringLiteral("SELECT LINENUM, WEBSITE FROM WEBSITE")),
             QStringList{QStringLiteral("00001|bokurano.example.org")});
    // Clears the refresher, whose lambda holds a reference to this test's local list, so nothing
    // later calls into a destroyed variable.
    setMainListRefresher({});
}

void TestEntryEditor::duplicateTitleKeepsTheEditorOpen()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    fixture.addTitle(QStringLiteral("T0001"), QStringLiteral("Trigun"));
    ScriptedAnswerer answers;
    int refreshes = 0;
    setMainListRefresher([&](const QString &) { ++refreshes; });
    auto editor = loadedEditor(EntryMode::New);
    QVERIFY(editor);
    QVERIFY(showActive(*editor));
    // The duplicate check ignores case. "TRIGUN" is refused, the message quotes the stored
    // spelling "Trigun", and the editor keeps the typed text.
    child<Quorvel>(*editor, "txtTitle")->setText(QStringLiteral("TRIGUN"));
    QTest::mouseClick(child<QPushButton>(*editor, "cmdSave"), Qt::LeftButton);
    QCOMPARE(answers.shown().size(), 1);
    QCOMPARE(answers.shown().first().icon, QMessageBox::Warning);
    QCOMPARE(answers.lastText(), QStringLiteral("'Trigun' already exists."));
    QVERIFY(editor->isVisible());
    // A refused save neither closes the editor nor refreshes the main list.
    QCOMPARE(refreshes, 0);
    QCOMPARE(text(*editor, "txtTitle"), QStringLiteral("TRIGUN"));

    child<Quorvel>(*editor, "txtTitle")->setText(QStringLiteral("Trigun Maximum"));
    QTest::mouseClick(child<QPushButton>(*editor, "cmdSave"), Qt::LeftButton);
    QVERIFY(!editor->isVisible());
    // The next free number for the letter T gives T0002, after the existing T0001.
    QCOMPARE(rows(fixture.db(), QStringLiteral("SELECT ANIMEID FROM ANIME ORDER BY ANIMEID")),
             (QStringList{QStringLiteral("T0001"), QStringLiteral("T0002")}));
    setMainListRefresher({});
}

void TestEntryEditor::aNameOfAnotherTitleKeepsTheEditorOpen()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    fixture.addTitle(QStringLiteral("K0001"), QStringLiteral("Kaguya-sama wa Kokurasetai"));
    // Gives K0001 an English other name. The edited title L0001 will then try to take that name as
    // its own title.
    OtherNames::write(fixture.db(), QStringLiteral("K0001"),
                      {{QStringLiteral("Kaguya-sama: Love Is War"), OtherNames::english()}});
    const QString id = fixture.addTitle(QStringLiteral("L0001"), QStringLiteral("Love Live!"));
    ScriptedAnswerer answers;
    int refreshes = 0;
    setMainListRefresher([&](const QString &) { ++refreshes; });
    // Editing, where a title equal to another title is let through, a title equal to another's other name is not.
    auto editor = loadedEditor(EntryMode::Edit, id);
    QVERIFY(editor);
    QVERIFY(showActive(*editor));
    // The check ignores case, but the message quotes both names as they are stored.
    child<Quorvel>(*editor, "txtTitle")->setText(QStringLiteral("kaguya-sama: love is war"));
    QTest::mouseClick(child<QPushButton>(*editor, "cmdSave"), Qt::LeftButton);
    QCOMPARE(answers.shown().size(), 1);
    QCOMPARE(answers.shown().first().icon, QMessageBox::Warning);
    QCOMPARE(answers.lastText(), QStringLiteral("'Kaguya-sama: Love Is War' is already another name of "
                                                "'Kaguya-sama wa Kokurasetai'."));
    QVERIFY(editor->isVisible());
    QCOMPARE(refreshes, 0);
    // The refused edit leaves the stored title untouched.
    QCOMPARE(rows(fixture.db(), QStringLiteral("SELECT ANIMETITLE FROM ANIME WHERE ANIMEID = ?"), {id}),
             QStringList{QStringLiteral("Love Live!")});
    setMainListRefresher({});
}

void TestEntryEditor::emptyEpisodeBoxIsRefusedByName()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    ScriptedAnswerer answers;
    auto editor = loadedEditor(EntryMode::New);
    QVERIFY(editor);
    QVERIFY(showActive(*editor));
    child<Quorvel>(*editor, "txtTitle")->setText(QStringLiteral("Planetes"));
    // An emptied episode box is refused with a critical box that names the box ("Copied") and the
    // procedure cmdSave_Click. Nothing is inserted, and the typed title stays.
    child<QLineEdit>(*editor, "txtCopiedEpisodes")->clear();
    QTest::mouseClick(child<QPushButton>(*editor, "cmdSave"), Qt::LeftButton);
    QCOMPARE(answers.shown().size(), 1);
    QCOMPARE(answers.shown().first().icon, QMessageBox::Critical);
    QVERIFY(answers.lastText().contains(QStringLiteral("Description: Enter a number of episodes in Copied.")));
    QVERIFY(answers.lastText().endsWith(QStringLiteral("Procedure: frmKanvoroData.cmdSave_Click")));
    QVERIFY(editor->isVisible());
    QCOMPARE(text(*editor, "txtTitle"), QStringLiteral("Planetes"));
    QCOMPARE(rows(fixture.db(), QStringLiteral("SELECT count(*) FROM ANIME")), QStringList{QStringLiteral("0")});
}

void TestEntryEditor::editingSavesUnderTheSameKey()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    const QString id = storeFullTitle(fixture);
    QStringList refreshed;
    setMainListRefresher([&](const QString &key) { refreshed << key; });
    auto editor = loadedEditor(EntryMode::Edit, id);
    QVERIFY(editor);
    QVERIFY(showActive(*editor));
    child<Pavlane>(*editor, "elvwMusic")->setCellText(2, 1, QStringLiteral("The Real Folk Blues"));
    child<Pavlane>(*editor, "elvwWebSite")->clearLines();
    QTest::mouseClick(child<QPushButton>(*editor, "cmdSave"), Qt::LeftButton);
    // Saving an edit refreshes the main list with the same key, not a new one.
    QCOMPARE(refreshed, QStringList{id});
    // Fields the user did not touch are written back as loaded, and OPTIONAL02 is written back
    // trimmed as "1998".
    QCOMPARE(rows(fixture.db(), QStringLiteral("SELECT ANIMETITLE, ANIMEGENRE, EPIDL, FAVOURITE, OPTIONAL02 FROM ANIME")),
             QStringList{QStringLiteral("Cowboy Bebop|0, 2|20|0|1998")});
    QCOMPARE(rows(fixture.db(), QStringLiteral("SELECT LINENUM, MUSIC, TYPE FROM MUSIC ORDER BY LINENUM")),
             (QStringList{QStringLiteral("00001|Tank!|0"), QStringLiteral("00002|The Real Folk Blues|1")}));
    // Removing every grid line deletes the stored web-site rows.
    QCOMPARE(rows(fixture.db(), QStringLiteral("SELECT count(*) FROM WEBSITE")), QStringList{QStringLiteral("0")});
    setMainListRefresher({});
}

void TestEntryEditor::codeWithoutItsRowShowsNoChoiceAndIsKept()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    // From the stored row checked below, this title is stored with category 1 and status 2.
    const QString id = fixture.addTitle(QStringLiteral("T0001"), QStringLiteral("Texhnolyze"), 1, 2);
    // Deleting category 1 leaves the title with a code that has no row to show.
    runSql(fixture.db(), QStringLiteral("DELETE FROM CATEGORY WHERE CATEGORY = 1"));
    auto editor = loadedEditor(EntryMode::Edit, id);
    QVERIFY(editor);
    auto *category = child<QComboBox>(*editor, "cboCategory");
    // With no entry for the stored code, the box shows no choice (-1). The remaining codes still
    // get their entries, so "Movie" sits at index 1.
    QCOMPARE(category->currentIndex(), -1);
    QCOMPARE(category->findText(QStringLiteral("Movie")), 1); // the codes after the gap keep their entries
    QCOMPARE(child<QComboBox>(*editor, "cboStatus")->currentText(), QStringLiteral("Still downloading"));

    QTest::mouseClick(child<QPushButton>(*editor, "cmdSave"), Qt::LeftButton);
    // Saving without a choice keeps the stored category code 1 rather than clearing it.
    QCOMPARE(rows(fixture.db(), QStringLiteral("SELECT ANIMECATG, STATUS FROM ANIME")), QStringList{QStringLiteral("1|2")});

    // Picking a category replaces the stored code with the chosen one's.
    editor = loadedEditor(EntryMode::Edit, id);
    QVERIFY(editor);
    child<QComboBox>(*editor, "cboCategory")->setCurrentIndex(1);
    QTest::mouseClick(child<QPushButton>(*editor, "cmdSave"), Qt::LeftButton);
    // The entry at index 1 carries code 2, which replaces the kept 1.
    QCOMPARE(rows(fixture.db(), QStringLiteral("SELECT ANIMECATG FROM ANIME")), QStringList{QStringLiteral("2")});
}

void TestEntryEditor::episodeBoxArrowKeysStep_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("after");

    // Up and Down step by 1 and PageUp and PageDown step by 10, always held within 0 to 9999. So 5
    // becomes 15, 9995 stops at 9999, and 3 stops at 0.
    QTest::newRow("Up") << QStringLiteral("txtTotalEpisodes") << QStringLiteral("0") << int(Qt::Key_Up)
                        << QStringLiteral("1");
    QTest::newRow("Down at 0") << QStringLiteral("txtTotalEpisodes") << QStringLiteral("0") << int(Qt::Key_Down)
                               << QStringLiteral("0");
    QTest::newRow("Up at 9999") << QStringLiteral("txtDLEpisodes") << QStringLiteral("9999") << int(Qt::Key_Up)
                                << QStringLiteral("9999");
    QTest::newRow("Down from 9999") << QStringLiteral("txtDLEpisodes") << QStringLiteral("9999")
                                    << int(Qt::Key_Down) << QStringLiteral("9998");
    QTest::newRow("Page Up") << QStringLiteral("txtCopiedEpisodes") << QStringLiteral("5") << int(Qt::Key_PageUp)
                             << QStringLiteral("15");
    QTest::newRow("Page Up near 9999") << QStringLiteral("txtCopiedEpisodes") << QStringLiteral("9995")
                                       << int(Qt::Key_PageUp) << QStringLiteral("9999");
    QTest::newRow("Page Down near 0") << QStringLiteral("txtTotalEpisodes") << QStringLiteral("3")
                                      << int(Qt::Key_PageDown) << QStringLiteral("0");
    // A typed 12345 is above the range, and any step first pulls it back to 9999.
    QTest::newRow("typed past 9999") << QStringLiteral("txtTotalEpisodes") << QStringLiteral("12345")
                                     << int(Qt::Key_Down) << QStringLiteral("9999");
}

void TestEntryEditor::episodeBoxArrowKeysStep()
{
    QFETCH(QString, box);
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(QString, after);
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    auto editor = loadedEditor(EntryMode::New);
    QVERIFY(editor);
    QVERIFY(showActive(*editor));
    auto *field = editor->findChild<QLineEdit *>(box);
    field->setText(before);
    field->setFocus();

    QTest::keyClick(field, Qt::Key(key));

    QCOMPARE(field->text(), after);
    // Stepping does not move focus away from the box.
    QVERIFY(field->hasFocus());
}

void TestEntryEditor::clickOnAGenreTextTicksIt()
{
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    auto editor = loadedEditor(EntryMode::New);
    QVERIFY(editor);
    QVERIFY(showActive(*editor));
    auto *genres = child<QListWidget>(*editor, "lstGenre");
    const QRect second = genres->visualItemRect(genres->item(1));
    // The click lands 5 pixels inside the right edge of the second item, on its text and away from
    // its check box.
    const QPoint onText(second.right() - 5, second.center().y());

    QTest::mouseClick(genres->viewport(), Qt::LeftButton, {}, onText);
    // A click on the text ticks the item, puts its name in the genre text and its position in the
    // tag.
    QCOMPARE(genres->item(1)->checkState(), Qt::Checked);
    QCOMPARE(text(*editor, "txtGenre"), genres->item(1)->text());
    QCOMPARE(editor->genreTag(), QStringLiteral("1"));

    // A second click on the same spot unticks it and empties the tag.
    QTest::mouseClick(genres->viewport(), Qt::LeftButton, {}, onText);
    QCOMPARE(genres->item(1)->checkState(), Qt::Unchecked);
    QCOMPARE(editor->genreTag(), QString());
}

void TestEntryEditor::incompleteSongLineIsNamedBeforeSaving_data()
{
    QTest::addColumn<int>("answer");

    // Yes saves the title without the incomplete line. No returns to the editor to complete it.
    QTest::newRow("save without it") << int(QMessageBox::Yes);
    QTest::newRow("go back to complete it") << int(QMessageBox::No);
}

void TestEntryEditor::incompleteSongLineIsNamedBeforeSaving()
{
    QFETCH(int, answer);
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    ScriptedAnswerer answers;
    answers.queueButton(QMessageBox::StandardButton(answer));
    auto editor = loadedEditor(EntryMode::New);
    QVERIFY(editor);
    QVERIFY(showActive(*editor));
    child<Quorvel>(*editor, "txtTitle")->setText(QStringLiteral("Cowboy Bebop"));
    auto *songs = child<Pavlane>(*editor, "elvwMusic");
    const QList<QStringList> lines{{QStringLiteral("Tank!"), QStringLiteral("Seatbelts"), QStringLiteral("Opening")},
                                   {QStringLiteral("Rain"), QString(), QString()}};
    for (const QStringList &cells : lines) {
        // Each line's number is the count before it plus one, so the lines get "1" and "2".
        const int index = songs->addLine(QString::number(songs->lineCount() + 1));
        // Columns 1 to 3 take the title, the singer and the type, in that order.
        for (int column = 1; column <= 3; ++column)
            songs->setCellText(index, column, cells.at(column - 1));
    }

    QTest::mouseClick(child<QPushButton>(*editor, "cmdSave"), Qt::LeftButton);

    QCOMPARE(answers.shown().size(), 1);
    QCOMPARE(answers.shown().constFirst().buttons, QMessageBox::Yes | QMessageBox::No);
    // The question names the line by its number and title, and lists which of the singer and the
    // type are missing.
    QCOMPARE(answers.lastText(),
             QStringLiteral("Song line 2 (\"Rain\") has no singer and no type, so it will not be saved.\r\n\r\n"
                            "Do you want to save without it? Choose No to go back and complete it."));
    if (answer == QMessageBox::Yes) {
        QVERIFY(!editor->isVisible());
        // Only the complete first line is written, and the editor closes.
        QCOMPARE(rows(fixture.db(), QStringLiteral("SELECT LINENUM, MUSIC FROM MUSIC")),
                 QStringList{QStringLiteral("00001|Tank!")});
    } else {
        // Back in the editor, on the line, in its first empty cell; nothing written.
        QVERIFY(editor->isVisible());
        // The second line is selected, and the singer box, its first empty cell, is opened for
        // editing and holds focus.
        QCOMPARE(songs->selectedIndex(), 2);
        auto *singer = child<QLineEdit>(*editor, "txtSinger");
        QVERIFY(singer->isVisible());
        QVERIFY(singer->hasFocus());
        // No title row was written, because the save stopped at the question.
        QCOMPARE(rows(fixture.db(), QStringLiteral("SELECT count(*) FROM ANIME")), QStringList{QStringLiteral("0")});
    }
}

void TestEntryEditor::escapeClosesAsCancel_data()
{
    QTest::addColumn<QString>("comment"); // typed into the comment first, or nothing
    QTest::addColumn<int>("answer");      // to the question, when one is asked
    QTest::addColumn<bool>("closes");

    // Unchanged, Escape closes the editor without asking. Changed, it asks with No as the default:
    // No keeps the editor open, and Yes closes it as Rejected.
    QTest::newRow("nothing changed") << QString() << int(QMessageBox::NoButton) << true;
    QTest::newRow("changed, No keeps it") << QStringLiteral(" and blues") << int(QMessageBox::No) << false;
    QTest::newRow("changed, Yes throws it away") << QStringLiteral(" and blues") << int(QMessageBox::Yes) << true;
}

void TestEntryEditor::escapeClosesAsCancel()
{
    QFETCH(QString, comment);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    CatalogueFixture fixture;
    QVERIFY(fixture.isValid());
    const QString id = storeFullTitle(fixture);
    auto editor = loadedEditor(EntryMode::Edit, id);
    QVERIFY(editor);
    QVERIFY(showActive(*editor));
    auto *box = child<QPlainTextEdit>(*editor, "txtComment");
    box->setFocus();
    if (!comment.isEmpty()) {
        box->moveCursor(QTextCursor::End);
        QTest::keyClicks(box, comment);
    }
    ScriptedAnswerer answers;
    if (answer != QMessageBox::NoButton)
        answers.queueButton(QMessageBox::StandardButton(answer));
    QSignalSpy closed(editor.get(), &QDialog::finished);
    // Escape is sent to a different box from the one that was edited, so the change is detected
    // across the whole dialog.
    QTest::keyClick(child<QLineEdit>(*editor, "txtTotalEpisodes"), Qt::Key_Escape);

    QCOMPARE(answers.shown().size(), comment.isEmpty() ? 0 : 1);
    if (!comment.isEmpty())
        QCOMPARE(answers.shown().constFirst().defaultButton, QMessageBox::No);
    QCOMPARE(closed.count(), closes ? 1 : 0);
    // The argument of finished is the result code, which must be Rejected whenever the dialog
    // closes.
    if (closed.count() == 1)
        QCOMPARE(closed.constFirst().constFirst().toInt(), int(QDialog::Rejected));
    // Nothing is saved either way.
    QCOMPARE(scalar(fixture.db(), QStringLiteral("SELECT COMMENT FROM ANIME WHERE ANIMEID = ?"), {id}).toString(),
             QStringLiteral("Jazz"));
}

// Registers an instance so the shared test main runs it through runRegisteredTests.
static RegisterTest registered(new TestEntryEditor);
#include "tst_entryeditor.moc"
