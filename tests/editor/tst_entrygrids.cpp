/*
 * A Qt Test suite that drives the entry window frmKanvoroData by keyboard and mouse over its song,
 * web-site and other-name grids and checks what ends up in their cells. Each test builds a fresh
 * OpenEditor, which loads and shows a new entry and looks up the grids and their cell editors by
 * object name. Tests then send keys to whichever widget holds the focus and read lines back
 * through songLines or cellText. initTestCase creates one CatalogueFixture for the whole run. The
 * web-site test swaps in a recording link opener through a static hook and clears it again, and
 * the Escape checks queue a No on a ScriptedAnswerer before the window asks.
 */
#include "brannic.h"
#include "cataloguefixture.h"
#include "editorhelpers.h"
#include "entryeditor.h"
#include "frmkanvorodata.h"
#include "pavlane.h"
#include "quorvel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include "scriptedanswerer.h"

#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <memory>

namespace {

// A new entry, shown and active, with its song and web-site grids at hand.
struct OpenEditor
{
    // loaded is true only when Form_Load succeeds and the window is shown active; && skips
    // showActive if loading fails. The child lookups run either way, so tests check loaded first.
    OpenEditor()
    {
        loaded = editor->Form_Load() && showActive(*editor);
        songs = child<Pavlane>(*editor, "elvwMusic");
        sites = child<Pavlane>(*editor, "elvwWebSite");
        txtMusic = child<QLineEdit>(*editor, "txtMusic");
        txtSinger = child<QLineEdit>(*editor, "txtSinger");
        cboMusicType = child<Brannic>(*editor, "cboMusicType");
        hlWebSite = child<Quorvel>(*editor, "hlWebSite");
    }

    // Each inner list holds title, singer and type for columns 1 to 3, and value() turns missing
    // cells into empty text; column 0 gets the running number lineCount()+1, so {{"a","x"}} on an
    // empty grid yields "1|a|x|".
    void addSongs(const QList<QStringList> &lines)
    {
        for (const QStringList &cells : lines) {
            const int index = songs->addLine(QString::number(songs->lineCount() + 1));
            for (int column = 1; column <= 3; ++column)
                songs->setCellText(index, column, cells.value(column - 1));
        }
    }

    // Lines count from 1 here, and the four columns are joined with '|', so a line with only the
    // title "a" reads "1|a||" and an empty grid gives an empty list.
    QStringList songLines() const
    {
        QStringList lines;
        for (int index = 1; index <= songs->lineCount(); ++index)
            lines << QStringList{songs->cellText(index, 0), songs->cellText(index, 1), songs->cellText(index, 2),
                                 songs->cellText(index, 3)}
                         .join(u'|');
        return lines;
    }

    // Declared before the pointers, so the window exists when the constructor body looks up its
    // children; the default EntryRequest makes it a new entry.
    std::unique_ptr<frmKanvoroData> editor = std::make_unique<frmKanvoroData>(EntryRequest{});
    bool loaded = false;
    Pavlane *songs = nullptr;
    Pavlane *sites = nullptr;
    QLineEdit *txtMusic = nullptr;
    QLineEdit *txtSinger = nullptr;
    Brannic *cboMusicType = nullptr;
    Quorvel *hlWebSite = nullptr;
};

// Keys go to the current focus widget, so a sequence of presses follows the focus as the editors
// open and close.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// Returns the tool button named "Web" inside the field, or null if it has none.
QToolButton *webButton(Quorvel *field)
{
    return field->findChild<QToolButton *>(QStringLiteral("Web"));
}

}

// Each private slot is one test case; a slot ending in _data supplies the rows for the test of the
// same name.
class TestEntryGrids : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void enterMovesFromTitleToSingerToType();
    void insertAddsOneEmptyLineAfterTheSelected();
    void emptiedLineIsRemovedAndEnterStops();
    void escapeKeepsTheTypedText();
    void deleteRemovesTheSelectedLine();
    void clickingAwayCommitsIntoTheEditedLine();
    void webSiteLinesAreEditedOpenedAndRemoved();
    void tabLeavesTheGridsAndTheirEditors_data();
    void tabLeavesTheGridsAndTheirEditors();
    void otherNamesAreTypedAndTheirKindChosen();
    void songTypeListByKeyboard_data();
    void songTypeListByKeyboard();

private:
    std::unique_ptr<CatalogueFixture> m_fixture;
};

void TestEntryGrids::initTestCase()
{
    // Created once and kept for every test; a failed check here stops the whole run.
    m_fixture = std::make_unique<CatalogueFixture>();
    QVERIFY(m_fixture->isValid());
}

void TestEntryGrids::enterMovesFromTitleToSingerToType()
{
    OpenEditor open;
    QVERIFY(open.loaded);
    open.songs->setFocus();
    press(Qt::Key_Return); // an empty grid gets its first line, no editing yet
    QCOMPARE(open.songLines(), QStringList{QStringLiteral("1|||")});
    // A hidden title field means the first Return only added the line and opened no editor.
    QVERIFY(!open.txtMusic->isVisible());

    // With a line present, Return now opens the title editor.
    press(Qt::Key_Return);
    QVERIFY(open.txtMusic->hasFocus());
    QTest::keyClicks(open.txtMusic, QStringLiteral("Tank!"));
    // Return in the title commits it and moves the edit on to the singer.
    press(Qt::Key_Return);
    QVERIFY(!open.txtMusic->isVisible());
    QVERIFY(open.txtSinger->hasFocus());
    QTest::keyClicks(open.txtSinger, QStringLiteral("Seatbelts"));
    press(Qt::Key_Return);
    QVERIFY(open.cboMusicType->isVisible());
    // The type control is a composite, so the focus sits in one of its children rather than on it.
    QVERIFY(open.cboMusicType->isAncestorOf(QApplication::focusWidget()));

    // The type list is filled when it is asked for, and a pick is taken in with Enter.
    QTest::mouseClick(open.cboMusicType->findChild<QPushButton *>(), Qt::LeftButton);
    auto *list = open.cboMusicType->findChild<QComboBox *>();
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->itemText(1), QStringLiteral("Ending"));
    list->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, so the signal is sent by hand as a user pick
    // would send it.
    Q_EMIT list->activated(1);
    list->hidePopup();
    QCOMPARE(open.cboMusicType->text(), QStringLiteral("Ending"));
    press(Qt::Key_Return);
    QVERIFY(open.songs->hasFocus());
    QVERIFY(!open.cboMusicType->isVisible());
    QCOMPARE(open.songLines(), QStringList{QStringLiteral("1|Tank!|Seatbelts|Ending")});
    // The window stays open after all these Returns.
    QVERIFY(open.editor->isVisible());
}

void TestEntryGrids::insertAddsOneEmptyLineAfterTheSelected()
{
    OpenEditor open;
    QVERIFY(open.loaded);
    open.addSongs({{QStringLiteral("a")}, {QStringLiteral("b")}, {QStringLiteral("c")}});
    open.songs->selectLine(1);
    open.songs->setFocus();
    press(Qt::Key_Insert);
    QCOMPARE(open.songLines(), (QStringList{QStringLiteral("1|a||"), QStringLiteral("2|||"), QStringLiteral("3|b||"),
                                            QStringLiteral("4|c||")}));
    QCOMPARE(open.songs->selectedIndex(), 2);
    press(Qt::Key_Insert); // no second empty line
    QCOMPARE(open.songs->lineCount(), 4);

    open.songs->selectLine(4);
    press(Qt::Key_Insert);
    QCOMPARE(open.songs->lineCount(), 5);
    QCOMPARE(open.songs->selectedIndex(), 5);
}

void TestEntryGrids::emptiedLineIsRemovedAndEnterStops()
{
    OpenEditor open;
    QVERIFY(open.loaded);
    open.addSongs({{QStringLiteral("a"), QStringLiteral("x")}, {QStringLiteral("b")}, {QStringLiteral("c")}});
    open.songs->setFocus();
    open.songs->editCell(1, 1);
    open.txtMusic->clear();
    press(Qt::Key_Return);
    QCOMPARE(open.songLines(), (QStringList{QStringLiteral("1|a|x|"), QStringLiteral("2|c||")}));
    QVERIFY(!open.txtSinger->isVisible());

    // Until a line is inserted again, Enter in the title commits without moving on.
    open.songs->editCell(0, 1);
    QTest::keyClicks(open.txtMusic, QStringLiteral("A"));
    press(Qt::Key_Return);
    QCOMPARE(open.songs->cellText(1, 1), QStringLiteral("A")); // the edit starts with the text selected
    QVERIFY(!open.txtSinger->isVisible());

    // A title emptied on a line that still has a singer only clears the title.
    open.songs->editCell(0, 1);
    open.txtMusic->clear();
    press(Qt::Key_Return);
    // The line stays because its singer "x" is still there.
    QCOMPARE(open.songLines().first(), QStringLiteral("1||x|"));

    open.songs->setFocus();
    // The inserted line re-enables moving on, so after the title the edit goes on to the singer
    // again.
    press(Qt::Key_Insert);
    press(Qt::Key_Return);
    QTest::keyClicks(open.txtMusic, QStringLiteral("new"));
    press(Qt::Key_Return);
    QVERIFY(open.txtSinger->hasFocus());
}

void TestEntryGrids::escapeKeepsTheTypedText()
{
    OpenEditor open;
    QVERIFY(open.loaded);
    open.addSongs({{QStringLiteral("old")}});
    open.songs->setFocus();
    press(Qt::Key_Return);
    QVERIFY(open.txtMusic->hasFocus());
    // Selecting all makes the typed text replace "old" rather than join it.
    open.txtMusic->selectAll();
    QTest::keyClicks(open.txtMusic, QStringLiteral("typed"));
    // Escape closes the editor but keeps what was typed in the cell.
    press(Qt::Key_Escape);
    QVERIFY(open.songs->hasFocus());
    QVERIFY(!open.txtMusic->isVisible());
    QCOMPARE(open.songs->cellText(1, 1), QStringLiteral("typed"));
    // Escape on the grid is the window's Cancel: it asks before the changed entry is thrown away, and No keeps it.
    ScriptedAnswerer answers;
    answers.queueButton(QMessageBox::No);
    press(Qt::Key_Escape);
    QVERIFY(open.editor->isVisible());
    // Exactly one question is shown, and its default button is No.
    QCOMPARE(answers.shown().size(), 1);
    QCOMPARE(answers.shown().constFirst().defaultButton, QMessageBox::No);
}

void TestEntryGrids::deleteRemovesTheSelectedLine()
{
    OpenEditor open;
    QVERIFY(open.loaded);
    open.addSongs({{QStringLiteral("a")}, {QStringLiteral("b")}, {QStringLiteral("c")}});
    open.songs->selectLine(2);
    open.songs->setFocus();
    press(Qt::Key_Delete);
    QCOMPARE(open.songLines(), (QStringList{QStringLiteral("1|a||"), QStringLiteral("2|c||")}));
    QCOMPARE(open.songs->selectedIndex(), 2);
    // Three Deletes on two lines: the last one finds the grid empty and must leave it so.
    press(Qt::Key_Delete);
    press(Qt::Key_Delete);
    press(Qt::Key_Delete); // nothing left to remove
    QCOMPARE(open.songs->lineCount(), 0);
}

void TestEntryGrids::clickingAwayCommitsIntoTheEditedLine()
{
    OpenEditor open;
    QVERIFY(open.loaded);
    open.addSongs({{QStringLiteral("a")}, {QStringLiteral("b")}});
    open.songs->setFocus();
    // Opens the singer cell of the first line (zero-based row 0).
    open.songs->editCell(0, 2);
    QTest::keyClicks(open.txtSinger, QStringLiteral("singer"));
    QTest::mouseClick(open.songs->viewport(), Qt::LeftButton, {},
                      open.songs->visualRect(open.songs->model()->index(1, 0)).center());
    QCOMPARE(open.songLines(), (QStringList{QStringLiteral("1|a|singer|"), QStringLiteral("2|b||")}));

    // Pressing Save while a cell is open takes the typed text along.
    open.songs->editCell(1, 2);
    QTest::keyClicks(open.txtSinger, QStringLiteral("other"));
    QTest::mouseClick(child<QPushButton>(*open.editor, "cmdCancel"), Qt::LeftButton);
    QCOMPARE(open.songs->cellText(2, 2), QStringLiteral("other"));
}

void TestEntryGrids::webSiteLinesAreEditedOpenedAndRemoved()
{
    QStringList opened;
    // The lambda holds opened by reference, so the hook must be cleared before opened goes out of
    // scope, as the last line of this test does.
    Quorvel::setLinkOpener([&](const QString &link) {
        opened << link;
        return true;
    });
    OpenEditor open;
    QVERIFY(open.loaded);
    open.sites->setFocus();
    // Return on the empty grid adds its first line without opening an editor.
    press(Qt::Key_Return);
    QCOMPARE(open.sites->lineCount(), 1);
    press(Qt::Key_Insert); // refused on an empty line
    QCOMPARE(open.sites->lineCount(), 1);
    // The second Return opens the address editor on that line.
    press(Qt::Key_Return);
    QVERIFY(open.hlWebSite->isVisible());
    // Typing goes to the focused inner field of the address editor.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("anime.example.org"));
    // The web button both commits the address into the cell and passes it to the opener.
    QTest::mouseClick(webButton(open.hlWebSite), Qt::LeftButton);
    QCOMPARE(open.sites->cellText(1, 1), QStringLiteral("anime.example.org"));
    QCOMPARE(opened, QStringList{QStringLiteral("anime.example.org")});

    open.sites->setFocus();
    press(Qt::Key_Insert);
    press(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("second.example.org"));
    press(Qt::Key_Return);
    QVERIFY(open.sites->hasFocus());
    QCOMPARE(open.sites->cellText(2, 0), QStringLiteral("2"));
    QCOMPARE(open.sites->cellText(2, 1), QStringLiteral("second.example.org"));

    // An emptied address removes its line, and the web button then opens nothing.
    open.sites->selectLine(1);
    press(Qt::Key_Return);
    open.hlWebSite->setText(QString());
    QTest::mouseClick(webButton(open.hlWebSite), Qt::LeftButton);
    QCOMPARE(open.sites->lineCount(), 1);
    QCOMPARE(open.sites->cellText(1, 0), QStringLiteral("1"));
    QCOMPARE(open.sites->cellText(1, 1), QStringLiteral("second.example.org"));
    QCOMPARE(opened.size(), 1);
    Quorvel::setLinkOpener({});
}

namespace {

// The control of the window that holds the focus: a composite control's name rather than its inner text box's.
QString focusedControl(const QWidget &window)
{
    // Walks up from the focus widget until it meets a widget whose parent is the window and
    // returns that widget's name; with no focus, or a focus outside the window, the result is
    // empty.
    for (QWidget *widget = QApplication::focusWidget(); widget && widget != &window; widget = widget->parentWidget()) {
        if (widget->parentWidget() == &window)
            return widget->objectName();
    }
    return {};
}

}

void TestEntryGrids::tabLeavesTheGridsAndTheirEditors_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("editedColumn"); // 0: the grid itself has the focus
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("reached");

    // Shift+Tab from an open title or address editor closes it and leaves the focus on its own
    // grid, while Tab from an editor goes where Tab from its grid goes.
    QTest::newRow("song grid, Tab") << QStringLiteral("elvwMusic") << 0 << true << QStringLiteral("elvwWebSite");
    QTest::newRow("song grid, Shift+Tab") << QStringLiteral("elvwMusic") << 0 << false << QStringLiteral("txtComment");
    QTest::newRow("web-site grid, Tab") << QStringLiteral("elvwWebSite") << 0 << true
                                        << QStringLiteral("cmdOptionalFields");
    QTest::newRow("song title editor, Tab") << QStringLiteral("elvwMusic") << 1 << true << QStringLiteral("elvwWebSite");
    QTest::newRow("song title editor, Shift+Tab") << QStringLiteral("elvwMusic") << 1 << false
                                                  << QStringLiteral("elvwMusic");
    QTest::newRow("song type editor, Tab") << QStringLiteral("elvwMusic") << 3 << true << QStringLiteral("elvwWebSite");
    QTest::newRow("web-site editor, Tab") << QStringLiteral("elvwWebSite") << 1 << true
                                          << QStringLiteral("cmdOptionalFields");
    QTest::newRow("web-site editor, Shift+Tab") << QStringLiteral("elvwWebSite") << 1 << false
                                                << QStringLiteral("elvwWebSite");
}

void TestEntryGrids::tabLeavesTheGridsAndTheirEditors()
{
    QFETCH(QString, grid);
    QFETCH(int, editedColumn);
    QFETCH(bool, forward);
    QFETCH(QString, reached);
    OpenEditor open;
    QVERIFY(open.loaded);
    // One line in each grid, so the editors opened below have text to keep.
    open.addSongs({{QStringLiteral("Tank!"), QStringLiteral("Seatbelts"), QStringLiteral("Opening")}});
    open.sites->setCellText(open.sites->addLine(QStringLiteral("1")), 1, QStringLiteral("bebop.example.org"));
    Pavlane *start = open.editor->findChild<Pavlane *>(grid);
    start->setFocus();
    // Column numbers above 0 open that editor on the first line, zero-based row 0.
    if (editedColumn > 0)
        start->editCell(0, editedColumn);

    if (forward)
        press(Qt::Key_Tab);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);

    QCOMPARE(focusedControl(*open.editor), reached);
    // Leaving an editor commits it, and no editor stays open over its cell.
    for (QWidget *editor : QList<QWidget *>{open.txtMusic, open.txtSinger, open.cboMusicType, open.hlWebSite})
        QVERIFY(!editor->isVisible());
    // Tabbing away must leave both grids' text as it was set.
    QCOMPARE(open.songLines(), QStringList{QStringLiteral("1|Tank!|Seatbelts|Opening")});
    QCOMPARE(open.sites->cellText(1, 1), QStringLiteral("bebop.example.org"));
}

void TestEntryGrids::otherNamesAreTypedAndTheirKindChosen()
{
    OpenEditor open;
    QVERIFY(open.loaded);
    auto *names = child<Pavlane>(*open.editor, "elvwOtherNames");
    auto *txtOtherName = child<QLineEdit>(*open.editor, "txtOtherName");
    auto *cboNameKind = child<Brannic>(*open.editor, "cboNameKind");
    // The label's access key reaches the grid.
    QTest::keyClick(open.editor.get(), Qt::Key_N, Qt::AltModifier);
    QVERIFY(names->hasFocus());
    // The first line starts with the kind "Own" in column 2.
    press(Qt::Key_Return); // a first line, the user's own name until told otherwise
    QCOMPARE(names->lineCount(), 1);
    QCOMPARE(names->cellText(1, 2), QStringLiteral("Own"));
    press(Qt::Key_Return);
    QVERIFY(txtOtherName->hasFocus());
    QTest::keyClicks(txtOtherName, QStringLiteral("Kauboi Bibappu"));
    press(Qt::Key_Return); // on to the kind
    QVERIFY(cboNameKind->isVisible());
    QTest::mouseClick(cboNameKind->findChild<QPushButton *>(), Qt::LeftButton);
    auto *list = cboNameKind->findChild<QComboBox *>();
    // Five kinds are offered once the list is opened.
    QCOMPARE(list->count(), 5);
    // Every kind offered shows whole in its column, beside the margins a cell keeps around its text.
    const int margins = 2 * (names->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, names) + 1);
    for (int kind = 0; kind < list->count(); ++kind)
        QVERIFY2(names->fontMetrics().horizontalAdvance(list->itemText(kind)) + margins <= names->columnWidth(2),
                 qPrintable(list->itemText(kind)));
    list->setCurrentIndex(1);
    Q_EMIT list->activated(1);
    list->hidePopup();
    press(Qt::Key_Return);
    QVERIFY(names->hasFocus());
    QCOMPARE(names->cellText(1, 1), QStringLiteral("Kauboi Bibappu"));
    // Index 1 of the kind list is "Romaji".
    QCOMPARE(names->cellText(1, 2), QStringLiteral("Romaji"));

    // A name emptied takes its line with it.
    press(Qt::Key_Return);
    // With the title editor open on the only line, clearing the name and pressing Return removes
    // the line.
    txtOtherName->clear();
    press(Qt::Key_Return);
    QCOMPARE(names->lineCount(), 0);
}

void TestEntryGrids::songTypeListByKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

    // The key goes through the data table as an int and is cast back to Qt::Key in the test.
    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier);
    QTest::newRow("F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers();
}

void TestEntryGrids::songTypeListByKeyboard()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    OpenEditor open;
    QVERIFY(open.loaded);
    open.addSongs({{QStringLiteral("Tank!"), QStringLiteral("Seatbelts")}});
    open.songs->setFocus();
    // Opens the type editor on the first line, whose title and singer are already filled.
    open.songs->editCell(0, 3);
    QVERIFY(open.cboMusicType->isAncestorOf(QApplication::focusWidget()));
    auto *list = open.cboMusicType->findChild<QComboBox *>(QStringLiteral("cboField"));
    // The popup's visibility is read from the window holding the list view, not from the combo
    // box.
    QWidget *popup = list->view()->window();

    // Opened and closed with Escape: still editing the cell, the focus in the type field.
    press(Qt::Key(key), modifiers);
    // QTRY_VERIFY polls until the popup shows or the timeout runs out, since opening it need not
    // be immediate.
    QTRY_VERIFY(popup->isVisible());
    // Escape goes to the list view, so it closes only the popup and not the cell editor.
    QTest::keyClick(list->view(), Qt::Key_Escape);
    QTRY_VERIFY(!popup->isVisible());
    QVERIFY(open.cboMusicType->isVisible());
    // Closing the popup returns the focus to the inner text field named txtField.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtField"));
    QVERIFY(open.cboMusicType->isAncestorOf(QApplication::focusWidget()));

    // Opened again, the first Down picks the first type; Enter takes it into the cell and back to the grid.
    press(Qt::Key(key), modifiers);
    QTRY_VERIFY(popup->isVisible());
    QTest::keyClick(list->view(), Qt::Key_Down);
    QTest::keyClick(list->view(), Qt::Key_Return);
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(open.cboMusicType->text(), QStringLiteral("Opening"));
    QVERIFY(open.cboMusicType->isAncestorOf(QApplication::focusWidget()));
    press(Qt::Key_Return);
    QVERIFY(open.songs->hasFocus());
    QVERIFY(!open.cboMusicType->isVisible());
    QCOMPARE(open.songLines(), QStringList{QStringLiteral("1|Tank!|Seatbelts|Opening")});

    // Escape on the grid asks before the changed entry is thrown away; No keeps it open.
    ScriptedAnswerer answers;
    answers.queueButton(QMessageBox::No);
    press(Qt::Key_Escape);
    QVERIFY(open.editor->isVisible());
    // One question is shown before the window would close.
    QCOMPARE(answers.shown().size(), 1);
}

static RegisterTest registered(new TestEntryGrids);
#include "tst_entrygrids.moc"
