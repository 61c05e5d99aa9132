/*
 * Drives the Pavlane grid inside small dialogs and checks how it numbers, selects and removes
 * lines, hands cell edits to a host editor, passes keys to its host and moves focus. Host builds
 * the usual arrangement: a grid with a hidden, fixed Number column and two editable ones, a
 * QLineEdit that the lvEdit handler places over the cell from the twips it receives, and a default
 * OK button. attachEditor registers that editor together with a commit callback that writes its
 * text back into the selected line, and gotFocus hides the editor. Tests that click or type first
 * make their window active through showActive, since focus and input depend on it.
 */
#include "appglobals.h"
#include "failure.h"
#include "pavlane.h"

#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

namespace {

// Holds the last lvEdit arguments as received, for comparison; twips is the cell's position within
// the host together with its size.
struct EditRequest
{
    int row = 0;
    int column = 0;
    QString text;
    QRect twips; // left, top, width, height
};

// A window with a grid of three columns (a hidden number column and two editable ones), a text-box
// editor over its cells and a button, shaped like the program's grid windows.
class Host : public QDialog
{
public:
    // Column widths are given in twips; columnsHideAndSize expects column 0 hidden and fixed after
    // these calls, and columns 1 and 2 editable.
    Host()
    {
        resize(500, 300);
        grid = new Pavlane(this);
        grid->setGeometry(10, 20, 400, 160);
        grid->addColumn(QStringLiteral("Number"), 0);
        grid->addColumn(QStringLiteral("Title"), 2600);
        grid->addColumn(QStringLiteral("Singer"), 1500);
        grid->setEditableColumn(1);
        grid->setEditableColumn(2);
        grid->setColumnSizable(0, false);
        editor = new QLineEdit(this);
        editor->hide();
        button = new QPushButton(QStringLiteral("OK"), this);
        button->setGeometry(420, 250, 70, 30);
        button->setDefault(true);

        // lvEdit passes height before left, top and width; the handler stores them as a QRect and
        // converts each back to pixels so the editor covers the cell, as
        // editCellReportsTheCellInTwips checks.
        connect(grid, &Pavlane::lvEdit, this,
                [this](int row, int column, const QString &text, int height, int left, int top, int width) {
                    last = {row, column, text, QRect(left, top, width, height)};
                    editor->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                                        twipsToPixels(height));
                    editor->setText(text);
                    editor->show();
                    editor->setFocus();
                    // Remembered so the commit callback writes into the column that was actually
                    // edited.
                    editedColumn = column;
                });
        // The events list records order, so focusOnTheGridCommitsTheEditorFirst can check that the
        // commit runs before this handler.
        connect(grid, &Pavlane::gotFocus, this, [this] {
            events << QStringLiteral("gotFocus");
            editor->hide();
        });
        // The commit writes into grid->selectedIndex(), so it relies on running before a click
        // moves the selection.
        grid->attachEditor(editor, [this] {
            events << QStringLiteral("commit");
            grid->setCellText(grid->selectedIndex(), editedColumn, editor->text());
            editor->hide();
        });
    }

    void addLines(int count)
    {
        for (int i = 1; i <= count; ++i) {
            const int index = grid->addLine(QString::number(i));
            grid->setCellText(index, 1, QStringLiteral("title %1").arg(i));
        }
    }

    Pavlane *grid;
    QLineEdit *editor;
    QPushButton *button;
    EditRequest last;
    int editedColumn = 1;
    QStringList events;
};

// Returns false if the window does not become active, which callers turn into a test failure
// through QVERIFY.
bool showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

}

class TestPavlane : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void columnsHideAndSize();
    void linesAreCountedFromOne();
    void removalSelectsTheLineInItsPlace_data();
    void removalSelectsTheLineInItsPlace();
    void selectedLineSurvivesClicks();
    void indexesOutsideTheGridFail();
    void editCellReportsTheCellInTwips();
    void clickOnEditableCellStartsEditing();
    void hostKeysReachTheHost_data();
    void hostKeysReachTheHost();
    void hostCanCancelAKey();
    void focusOnTheGridCommitsTheEditorFirst();
    void editorCommitsOnlyWhenFocusLeavesForThisWindow();
    void scrollingEndsTheEdit();
    void tabLeavesTheGridAndItsEditor_data();
    void tabLeavesTheGridAndItsEditor();
    void cutCellTextShowsAsToolTip();
};

void TestPavlane::columnsHideAndSize()
{
    Host host;
    QVERIFY(host.grid->isColumnHidden(0));
    QCOMPARE(host.grid->columnWidth(1), twipsToPixels(2600));
    QCOMPARE(host.grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QCOMPARE(host.grid->horizontalHeaderItem(2)->text(), QStringLiteral("Singer"));
    QVERIFY(host.grid->isColumnEditable(1));
    QVERIFY(!host.grid->isColumnEditable(0));
}

void TestPavlane::linesAreCountedFromOne()
{
    Host host;
    Pavlane &grid = *host.grid;
    // Line indexes start at 1; 0 means no line is selected, as on this empty grid.
    QCOMPARE(grid.selectedIndex(), 0);
    QCOMPARE(grid.addLine(QStringLiteral("a")), 1);
    QCOMPARE(grid.selectedIndex(), 1); // the first line of an empty grid is selected at once
    QCOMPARE(grid.addLine(QStringLiteral("c")), 2);
    // The second argument is the line to insert before, so "b" lands at 2 and "c" moves to 3.
    QCOMPARE(grid.addLine(QStringLiteral("b"), 2), 2); // inserted before line 2
    QCOMPARE(grid.lineCount(), 3);
    QCOMPARE(grid.cellText(2, 0), QStringLiteral("b"));
    QCOMPARE(grid.cellText(3, 0), QStringLiteral("c"));
    QCOMPARE(grid.cellText(2, 1), QString());

    grid.setCellText(3, 2, QStringLiteral("singer"));
    grid.setLineKey(3, QStringLiteral("field 7"));
    grid.addLine(QStringLiteral("first"), 1);
    QCOMPARE(grid.cellText(4, 2), QStringLiteral("singer"));
    QCOMPARE(grid.lineKey(4), QStringLiteral("field 7"));

    grid.clearLines();
    QCOMPARE(grid.lineCount(), 0);
    QCOMPARE(grid.selectedIndex(), 0);
}

void TestPavlane::removalSelectsTheLineInItsPlace_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("removed");
    QTest::addColumn<int>("expected");
    // Removing the selected line selects whatever now sits in its place; removing the last line
    // selects the new last (3 to 2); removing the only line leaves 0.
    QTest::newRow("middle line") << 2 << 2 << 2;
    QTest::newRow("last line") << 3 << 3 << 2;
    QTest::newRow("first line") << 1 << 1 << 1;
    QTest::newRow("only line") << 1 << 1 << 0;
}

void TestPavlane::removalSelectsTheLineInItsPlace()
{
    QFETCH(int, selected);
    QFETCH(int, removed);
    QFETCH(int, expected);
    Host host;
    // The "only line" row needs a single line so that its removal empties the grid.
    host.addLines(QByteArray(QTest::currentDataTag()) == "only line" ? 1 : 3);
    host.grid->selectLine(selected);
    host.grid->removeLine(removed);
    QCOMPARE(host.grid->selectedIndex(), expected);
    // selectedIndex counts from 1 while selection-model rows count from 0, hence expected - 1.
    if (expected > 0)
        QVERIFY(host.grid->selectionModel()->isRowSelected(expected - 1, QModelIndex()));
}

void TestPavlane::selectedLineSurvivesClicks()
{
    Host host;
    QVERIFY(showActive(host));
    host.addLines(2);
    host.grid->selectLine(2);
    const QRect cell = host.grid->visualRect(host.grid->model()->index(1, 0));
    // A Control-click on the line that is already selected must not deselect it.
    QTest::mouseClick(host.grid->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      host.grid->visualRect(host.grid->model()->index(1, 2)).center());
    QCOMPARE(host.grid->selectedIndex(), 2);
    QVERIFY(host.grid->selectionModel()->isRowSelected(1, QModelIndex()));
    // Below the last line there is nothing to select; the line stays selected.
    QTest::mouseClick(host.grid->viewport(), Qt::LeftButton, {}, QPoint(5, cell.bottom() + 40));
    QCOMPARE(host.grid->selectedIndex(), 2);
}

void TestPavlane::indexesOutsideTheGridFail()
{
    Host host;
    host.addLines(1);
    QVERIFY_THROWS_EXCEPTION(Failure, host.grid->cellText(2, 0));
    QVERIFY_THROWS_EXCEPTION(Failure, host.grid->cellText(0, 0));
    QVERIFY_THROWS_EXCEPTION(Failure, host.grid->setCellText(1, 3, QStringLiteral("x")));
    QVERIFY_THROWS_EXCEPTION(Failure, host.grid->removeLine(2));
    QVERIFY_THROWS_EXCEPTION(Failure, host.grid->editCell(1, 1));
}

void TestPavlane::editCellReportsTheCellInTwips()
{
    Host host;
    QVERIFY(showActive(host));
    host.addLines(3);
    QSignalSpy edits(host.grid, &Pavlane::lvEdit);
    host.grid->editCell(1, 2);
    QCOMPARE(edits.count(), 1);
    QCOMPARE(host.last.row, 2);
    QCOMPARE(host.last.column, 2);
    QCOMPARE(host.grid->selectedIndex(), 2);

    // The expected twips come from the cell's viewport rectangle mapped into host coordinates, so
    // they include the grid's position and its header.
    const QRect cell = host.grid->visualRect(host.grid->model()->index(1, 2));
    const QPoint inHost = host.grid->viewport()->mapTo(&host, cell.topLeft());
    QCOMPARE(host.last.twips, QRect(pixelsToTwips(inHost.x()), pixelsToTwips(inHost.y()),
                                    pixelsToTwips(cell.width()), pixelsToTwips(cell.height())));
    QCOMPARE(host.editor->geometry(), QRect(inHost, cell.size())); // the editor lies exactly over the cell
}

void TestPavlane::clickOnEditableCellStartsEditing()
{
    Host host;
    QVERIFY(showActive(host));
    host.addLines(2);
    QSignalSpy edits(host.grid, &Pavlane::lvEdit);
    QTest::mouseClick(host.grid->viewport(), Qt::LeftButton, {},
                      host.grid->visualRect(host.grid->model()->index(1, 1)).center());
    QCOMPARE(edits.count(), 1);
    QCOMPARE(host.last.row, 2);
    // lvEdit carries the cell's current text to the editor.
    QCOMPARE(host.last.text, QStringLiteral("title 2"));
    QVERIFY(host.editor->hasFocus());

    // A column that is not editable only selects its line.
    host.grid->setEditableColumn(2, false);
    host.grid->setFocus();
    QTest::mouseClick(host.grid->viewport(), Qt::LeftButton, {},
                      host.grid->visualRect(host.grid->model()->index(0, 2)).center());
    QCOMPARE(edits.count(), 1);
    QCOMPARE(host.grid->selectedIndex(), 1);
}

void TestPavlane::hostKeysReachTheHost_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("code");
    // Enter and keypad Enter both reach the host as code 13.
    QTest::newRow("Enter") << int(Qt::Key_Return) << 13;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << 13;
    QTest::newRow("Insert") << int(Qt::Key_Insert) << 45;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 46;
}

void TestPavlane::hostKeysReachTheHost()
{
    QFETCH(int, key);
    QFETCH(int, code);
    Host host;
    QVERIFY(showActive(host));
    host.grid->setFocus();
    QSignalSpy accepted(&host, &QDialog::accepted);
    QList<int> codes;
    // keyDown passes the key code and shift by reference, so a handler can change them.
    connect(host.grid, &Pavlane::keyDown, &host, [&](int &keyCode, int &) { codes << keyCode; });
    QTest::keyClick(host.grid, Qt::Key(key));
    QCOMPARE(codes, QList<int>{code});
    QCOMPARE(accepted.count(), 0); // the dialog's default button stays out of it
}

void TestPavlane::hostCanCancelAKey()
{
    Host host;
    QVERIFY(showActive(host));
    host.addLines(3);
    host.grid->setFocus();
    QTest::keyClick(host.grid, Qt::Key_Down);
    QCOMPARE(host.grid->selectedIndex(), 2);
    connect(host.grid, &Pavlane::keyDown, &host, [](int &keyCode, int &shift) {
        if (keyCode == 40 && shift == 0)
            keyCode = 0;
    });
    QTest::keyClick(host.grid, Qt::Key_Down);
    QCOMPARE(host.grid->selectedIndex(), 2);
}

void TestPavlane::focusOnTheGridCommitsTheEditorFirst()
{
    Host host;
    QVERIFY(showActive(host));
    host.addLines(2);
    host.grid->editCell(0, 1);
    QVERIFY(host.editor->hasFocus());
    host.editor->setText(QStringLiteral("typed"));
    host.events.clear();
    // Clicking another line: the commit still writes into the line being edited, before the click moves on.
    QTest::mouseClick(host.grid->viewport(), Qt::LeftButton, {},
                      host.grid->visualRect(host.grid->model()->index(1, 0)).center());
    // Only the first two events are compared; the commit has to come before gotFocus.
    QCOMPARE(host.events.mid(0, 2), (QStringList{QStringLiteral("commit"), QStringLiteral("gotFocus")}));
    QCOMPARE(host.grid->cellText(1, 1), QStringLiteral("typed"));
    QCOMPARE(host.grid->cellText(2, 1), QStringLiteral("title 2"));
}

void TestPavlane::editorCommitsOnlyWhenFocusLeavesForThisWindow()
{
    Host host;
    QVERIFY(showActive(host));
    host.addLines(1);
    host.grid->editCell(0, 1);
    host.events.clear();

    // Another window taking the focus is not a commit.
    QWidget other;
    QVERIFY(showActive(other));
    QVERIFY(host.events.isEmpty());
    QVERIFY(showActive(host));
    host.editor->setFocus();

    // Another control of the window is.
    host.editor->setText(QStringLiteral("by button"));
    host.button->setFocus(Qt::TabFocusReason);
    QCOMPARE(host.events, QStringList{QStringLiteral("commit")});
    QCOMPARE(host.grid->cellText(1, 1), QStringLiteral("by button"));

    // A closed editor is not committed again.
    host.events.clear();
    host.grid->setFocus();
    QCOMPARE(host.events, QStringList{QStringLiteral("gotFocus")});
}

void TestPavlane::scrollingEndsTheEdit()
{
    Host host;
    QVERIFY(showActive(host));
    host.addLines(30);
    QSignalSpy ends(host.grid, &Pavlane::lvEndEdit);
    host.grid->verticalScrollBar()->setValue(3);
    QCOMPARE(ends.count(), 0); // nothing was being edited

    host.grid->editCell(10, 1);
    host.grid->verticalScrollBar()->setValue(host.grid->verticalScrollBar()->value() + 4);
    QCOMPARE(ends.count(), 1);
    host.grid->verticalScrollBar()->setValue(0);
    QCOMPARE(ends.count(), 1);

    // A host removing lines while it commits is not asked to commit again.
    host.grid->editCell(10, 1);
    host.grid->removeLine(11);
    host.grid->clearLines();
    QCOMPARE(ends.count(), 1);
}

void TestPavlane::tabLeavesTheGridAndItsEditor_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("reached");

    QTest::newRow("grid, Tab") << false << true << QStringLiteral("after");
    QTest::newRow("grid, Shift+Tab") << false << false << QStringLiteral("before");
    QTest::newRow("editor, Tab") << true << true << QStringLiteral("after");
    // Shift+Tab from the editor returns to the grid instead of going past it, while Tab from the
    // editor goes on to the button after a commit.
    QTest::newRow("editor, Shift+Tab") << true << false << QStringLiteral("grid");
}

void TestPavlane::tabLeavesTheGridAndItsEditor()
{
    QFETCH(bool, editing);
    QFETCH(bool, forward);
    QFETCH(QString, reached);

    // A composite editor made last, as the windows make theirs: a text box that takes the focus given to it.
    QDialog window;
    auto *before = new QLineEdit(&window);
    before->setObjectName(QStringLiteral("before"));
    auto *grid = new Pavlane(&window);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setGeometry(0, 30, 300, 120);
    grid->addColumn(QStringLiteral("Number"), 0);
    grid->addColumn(QStringLiteral("Title"), 2600);
    grid->setEditableColumn(1);
    grid->addLine(QStringLiteral("1"));
    auto *after = new QPushButton(QStringLiteral("OK"), &window);
    after->setObjectName(QStringLiteral("after"));
    after->move(0, 160);
    // A plain QWidget with its QLineEdit as focus proxy, so focus given to editor ends in text,
    // which is what start is compared with.
    auto *editor = new QWidget(&window);
    auto *text = new QLineEdit(editor);
    editor->setFocusPolicy(Qt::StrongFocus);
    editor->setFocusProxy(text);
    editor->hide();
    // The callback counts commits and hides the editor; it writes no text into the grid.
    int commits = 0;
    grid->attachEditor(editor, [&] {
        ++commits;
        editor->hide();
    });
    connect(grid, &Pavlane::lvEdit, editor, [editor] {
        editor->show();
        editor->setFocus();
    });
    QVERIFY(showActive(window));
    // Focus starts on the grid; editCell then moves it into the editor through the lvEdit
    // connection.
    grid->setFocus();
    if (editing)
        grid->editCell(0, 1);
    QWidget *start = QApplication::focusWidget();
    QCOMPARE(start, editing ? static_cast<QWidget *>(text) : grid);

    if (forward)
        QTest::keyClick(start, Qt::Key_Tab);
    else
        QTest::keyClick(start, Qt::Key_Backtab, Qt::ShiftModifier);

    QCOMPARE(QApplication::focusWidget()->objectName(), reached);
    // Leaving the editor with either key commits exactly once; leaving the grid itself commits
    // nothing.
    QCOMPARE(commits, editing ? 1 : 0);
}

void TestPavlane::cutCellTextShowsAsToolTip()
{
    Host host;
    QVERIFY(showActive(host));
    const QString title = QStringLiteral("A song title far too long for its narrow column");
    host.grid->setCellText(host.grid->addLine(QStringLiteral("1")), 1, title);
    // Column widths here are in pixels, the same unit columnWidth is compared in, so 40 pixels
    // cuts the title short.
    host.grid->setColumnWidth(1, 40);
    const QPoint inCell = host.grid->visualRect(host.grid->model()->index(0, 1)).center();
    // A ToolTip help event sent straight to the viewport at the cell's center takes the place of a
    // real hover; the tip must show the full cell text.
    QHelpEvent help(QEvent::ToolTip, inCell, host.grid->viewport()->mapToGlobal(inCell));
    QApplication::sendEvent(host.grid->viewport(), &help);
    // QTRY_VERIFY keeps polling for a while, as the tooltip can show after a delay.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), title);
    // Hidden so it does not linger after the test.
    QToolTip::hideText();
}

QTEST_MAIN(TestPavlane)
#include "tst_pavlane.moc"
