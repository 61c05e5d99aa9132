/*
 * Drives the Brannic control through Qt Test. It reaches the control's text box, drop-down button
 * and combo box by their object names and checks layout, list filling, item picks, key signals,
 * index checks, the property bag, accessible names and focus. Most tests build a Host, wait for
 * its window to become active, then send clicks or keys to the inner widgets. A handler connected
 * to viewList stands in for the host program: it clears and refills the list each time the list is
 * asked to open, and the control then selects an item and drops the list. The popup may show after
 * the triggering event returns, so visibility checks poll with QTRY_VERIFY.
 */
#include <brannic.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A window holding the control and a second field to take the focus away from it.
struct Host
{
    // Both children are made before the window is shown. The spare field sits at y 200, clear of
    // the control at (10, 10), so the two do not overlap at any size the tests give the control.
    Host()
    {
        window.setFixedSize(400, 300);
        other = new QLineEdit(&window);
        other->setGeometry(0, 200, 100, 20);
        control = new Brannic(&window);
        control->move(10, 10);
        window.show();
        window.activateWindow();
    }

    // Focus and key tests call this first, because QApplication::focusWidget has nothing to report
    // for a window that is not active.
    bool ready() { return QTest::qWaitForWindowActive(&window); }
    // The inner widgets are looked up by object name on each call, so the names txtField, cmdDown
    // and cboField are part of what every test here relies on.
    QLineEdit *field() const { return control->findChild<QLineEdit *>(u"txtField"_s); }
    QPushButton *button() const { return control->findChild<QPushButton *>(u"cmdDown"_s); }
    QComboBox *list() const { return control->findChild<QComboBox *>(u"cboField"_s); }
    // Reads the combo box texts in index order, so QCOMPARE can match the whole list against an
    // expected QStringList in one step.
    QStringList items() const
    {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts.append(list()->itemText(i));
        return texts;
    }

    // Owns both children, so other and control are deleted with it when the Host goes out of
    // scope.
    QWidget window;
    QLineEdit *other = nullptr;
    Brannic *control = nullptr;
};

using Edit = std::function<void(Brannic &)>;

} // namespace

// Registers the Edit function type so that addColumn<Edit> and QFETCH can carry lambdas as test
// data.
Q_DECLARE_METATYPE(Edit)

class TestBrannic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each slot ending in _data fills the table for the slot of the same name without that ending,
    // and QTest runs that slot once per row.
    void layout_data();
    void layout();
    void openingFillsThenSelectsAndDrops_data();
    void openingFillsThenSelectsAndDrops();
    void pickCopiesItemAndFocusesText_data();
    void pickCopiesItemAndFocusesText();
    void hostChangesKeys_data();
    void hostChangesKeys();
    void itemsByIndex();
    void badIndexThrowsAndKeepsList_data();
    void badIndexThrowsAndKeepsList();
    void textAndListAreIndependent();
    void maxLengthLimitsTypingOnly();
    void focusLandsInTextBox();
    void propertyBagOrderAndRoundTrip();
    void textBoxIsNamedAfterTheControl();
    void keyboardOpensTheList_data();
    void keyboardOpensTheList();
    void closingTheListLeavesFocusInTheField_data();
    void closingTheListLeavesFocusInTheField();
    void firstDownMovesFromTheHighlightedItem_data();
    void firstDownMovesFromTheHighlightedItem();
    void tabPassesOverTheControlInOneStep();
};

// The button is a square as tall as the control, set flush with its right edge, so buttonLeft is
// width minus height: 133 - 20 = 113, 89 - 25 = 64 and 100 - 40 = 60.
void TestBrannic::layout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("buttonLeft");

    // In pixels, fifteen twips each; 2000 twips come to 133 whole pixels.
    QTest::newRow("2000 x 300 twips") << QSize(133, 20) << 113;
    QTest::newRow("new control 1335 x 375 twips") << QSize(89, 25) << 64;
    // A control taller than the combo box checks that the button and the text margin follow the
    // control's height, not the combo box's.
    QTest::newRow("taller than the combo box") << QSize(100, 40) << 60;
}

void TestBrannic::layout()
{
    QFETCH(QSize, size);
    QFETCH(int, buttonLeft);

    Host host;
    QVERIFY(host.ready());
    // The checks read geometry straight after the resize, with no event loop run in between, so
    // the children must be placed during the resize itself.
    host.control->resize(size);

    QCOMPARE(host.field()->geometry(), QRect(QPoint(0, 0), size));
    QCOMPARE(host.button()->geometry(), QRect(buttonLeft, 0, size.height(), size.height()));
    // The right text margin equals the button's width, so typed text stops short of the button
    // that covers the field's right end.
    QCOMPARE(host.field()->textMargins().right(), size.height());
    // The combo box lies behind the text box at its full width. For a 20-pixel-high control, top
    // plus height comes to 21.
    const QRect list = host.list()->geometry();
    QCOMPARE(list.width(), size.width());
    // The combo box's bottom edge lies 15 twips (one pixel) below the text box's.
    QCOMPARE(list.top() + list.height(), size.height() + 1);
    QCOMPARE(list.left(), 0);
}

// Each row gives the items the viewList handler adds, the text in the box before the click, and
// the index the control must select once the handler returns: the last item equal to the text,
// compared exactly, or -1.
void TestBrannic::openingFillsThenSelectsAndDrops_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selected");

    QTest::newRow("empty text") << QStringList{u"Drama"_s, u"Comedy"_s} << QString() << -1;
    QTest::newRow("equal to one item") << QStringList{u"Drama"_s, u"Comedy"_s} << u"Comedy"_s << 1;
    // With Drama at 0 and at 2, the later one wins, so the expected index is 2.
    QTest::newRow("last of two equal items") << QStringList{u"Drama"_s, u"Comedy"_s, u"Drama"_s} << u"Drama"_s << 2;
    QTest::newRow("letter case differs") << QStringList{u"Drama"_s, u"Comedy"_s} << u"drama"_s << -1;
    QTest::newRow("trailing blank differs") << QStringList{u"Drama"_s, u"Comedy"_s} << u"Drama "_s << -1;
    // Even with no items added, the popup is still expected to show, with nothing selected.
    QTest::newRow("handler leaves the list empty") << QStringList() << u"Drama"_s << -1;
    QTest::newRow("an item wider than the control")
        << QStringList{u"OP"_s, u"Insert song of the second season's final episode"_s} << u"OP"_s << 0;
}

void TestBrannic::openingFillsThenSelectsAndDrops()
{
    QFETCH(QStringList, items);
    QFETCH(QString, text);
    QFETCH(int, selected);

    Host host;
    QVERIFY(host.ready());
    // A list left from an earlier opening, with a selection the handler's Clear removes.
    host.control->addItem(u"stale"_s);
    host.control->setText(text);
    host.field()->setFocus();

    // Records which widget held the focus each time viewList fired. This proves the handler runs
    // once, and runs before the combo box takes the focus.
    QList<QWidget *> focusAtEvent;
    connect(host.control, &Brannic::viewList, this, [&] {
        focusAtEvent.append(QApplication::focusWidget());
        host.control->clear();
        for (const QString &item : items)
            host.control->addItem(item);
    });

    // The button click raises viewList. Selecting and dropping happen only after the handler has
    // refilled the list.
    QTest::mouseClick(host.button(), Qt::LeftButton);

    QCOMPARE(focusAtEvent.size(), 1);
    QVERIFY(focusAtEvent.first() != host.list());
    QCOMPARE(host.items(), items);
    QCOMPARE(host.list()->currentIndex(), selected);
    // Opening the list leaves the text as it was, whether or not an item matched it.
    QCOMPARE(host.control->text(), text);
    // The popup is the top-level window of the combo box's view. It may show after the click
    // returns, hence the polling check.
    QWidget *popup = host.list()->view()->window();
    QTRY_VERIFY(popup->isVisible());
    // The list drops beneath the text box rather than over it.
    QVERIFY(popup->geometry().top() >= host.control->mapToGlobal(QPoint(0, host.control->height())).y());
    // However narrow the control, every item shows whole.
    for (const QString &item : items)
        QVERIFY2(host.list()->view()->viewport()->width() >= host.list()->view()->fontMetrics().horizontalAdvance(item),
                 qPrintable(item));
    host.list()->hidePopup();
    // Closed, the list leaves the focus where the user can see it: in the text box, not in the combo box
    // hidden behind it.
    QCOMPARE(QApplication::focusWidget(), host.field());
}

// Both rows end the same way, so a pick from the list still sets the text of a locked control even
// though typing is blocked.
void TestBrannic::pickCopiesItemAndFocusesText_data()
{
    QTest::addColumn<bool>("locked");

    QTest::newRow("unlocked") << false;
    QTest::newRow("locked") << true;
}

void TestBrannic::pickCopiesItemAndFocusesText()
{
    QFETCH(bool, locked);

    Host host;
    QVERIFY(host.ready());
    host.control->setLocked(locked);
    host.control->setText(u"Drama"_s);
    connect(host.control, &Brannic::viewList, this, [&host] {
        host.control->clear();
        for (const QString &item : {u"Comedy"_s, u"Drama"_s, u"Romance"_s})
            host.control->addItem(item);
    });
    host.field()->setFocus();
    // Text set by program leaves the caret at its start. An unlocked field therefore reads xDrama
    // after one key, while a locked one still reads Drama.
    QTest::keyClicks(host.field(), u"x"_s);
    QCOMPARE(host.control->text(), locked ? u"Drama"_s : u"xDrama"_s);
    // Puts the text back so both rows open the list from the same state, with Drama selected at
    // index 1.
    host.control->setText(u"Drama"_s);

    QTest::mouseClick(host.button(), Qt::LeftButton);
    QAbstractItemView *view = host.list()->view();
    QTRY_VERIFY(view->window()->isVisible());
    // Down moves from the selected Drama at index 1 to Romance at 2, and Return picks it into the
    // text box with the caret at the start.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);

    QCOMPARE(host.control->text(), u"Romance"_s);
    QCOMPARE(host.field()->cursorPosition(), 0);
    QTRY_VERIFY(!view->window()->isVisible());
    // Focus returning to the field after a pick means the user can go on typing without clicking
    // the text box first.
    QCOMPARE(QApplication::focusWidget(), host.field());
}

void TestBrannic::hostChangesKeys_data()
{
    // keyCode is the code keyDown and keyUp must report. For the A key that is 65, the upper-case
    // letter, though the event's text is a lower-case a.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("keyText");
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<QString>("expectedText");

    // The host drops Enter and Escape in KeyPress and turns "a" into "B"; text set by program
    // leaves the caret at its start.
    QTest::newRow("Enter dropped") << int(Qt::Key_Return) << u"\r"_s << 13 << u"abc"_s;
    QTest::newRow("Escape dropped") << int(Qt::Key_Escape) << u"\x1b"_s << 27 << u"abc"_s;
    // B replaces a and goes in at the caret, which setText left at the start: B plus abc gives
    // Babc.
    QTest::newRow("character changed") << int(Qt::Key_A) << u"a"_s << 65 << u"Babc"_s;
    QTest::newRow("character untouched") << int(Qt::Key_X) << u"x"_s << 88 << u"xabc"_s;
}

void TestBrannic::hostChangesKeys()
{
    QFETCH(int, key);
    QFETCH(QString, keyText);
    QFETCH(int, keyCode);
    QFETCH(QString, expectedText);

    // In a dialog, so a key that escaped the control would press OK or close the dialog.
    QDialog dialog;
    // OK is the dialog's default button, so a Return reaching the dialog would click it. An Escape
    // reaching it would reject and hide the dialog.
    auto *control = new Brannic(&dialog);
    auto *ok = new QPushButton(u"OK"_s, &dialog);
    ok->setDefault(true);
    ok->move(0, 40);
    QSignalSpy okClicks(ok, &QPushButton::clicked);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    QList<int> downCodes;
    QList<int> upCodes;
    // keyDown and keyUp hand over the code and a second int by reference. These handlers only
    // record the code and change nothing.
    connect(control, &Brannic::keyDown, this, [&downCodes](int &code, int &) { downCodes.append(code); });
    connect(control, &Brannic::keyUp, this, [&upCodes](int &code, int &) { upCodes.append(code); });
    // keyPress hands over the character code by reference. Writing 0 swallows the key; writing
    // another code makes the control insert that character instead.
    connect(control, &Brannic::keyPress, this, [](int &ascii) {
        if (ascii == 13 || ascii == 27)
            ascii = 0;
        else if (ascii == 'a')
            ascii = 'B';
    });
    control->setText(u"abc"_s);
    auto *field = control->findChild<QLineEdit *>(u"txtField"_s);
    field->setFocus();

    // Press and release go to the field as two separate events, so keyDown and keyUp should each
    // fire exactly once for the one key.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, keyText);
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, keyText);
    QApplication::sendEvent(field, &release);

    QCOMPARE(control->text(), expectedText);
    QCOMPARE(downCodes, QList<int>{keyCode});
    QCOMPARE(upCodes, QList<int>{keyCode});
    // With no click on OK and the dialog still shown, a key dropped in keyPress went no further
    // than the control.
    QCOMPARE(okClicks.count(), 0);
    QVERIFY(dialog.isVisible());
}

// Without an index an item goes at the end; with one it goes in before the item at that index, and
// an index equal to the count appends. So b,d becomes a,b,d, then a,b,c,d, then a,b,c,d,e, and
// removing index 4 and then index 0 leaves b,c,d.
void TestBrannic::itemsByIndex()
{
    Host host;
    host.control->addItem(u"b"_s);
    host.control->addItem(u"d"_s);
    host.control->addItem(u"a"_s, 0);
    host.control->addItem(u"c"_s, 2);
    host.control->addItem(u"e"_s, 4);
    QCOMPARE(host.items(), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}));

    host.control->removeItem(4);
    host.control->removeItem(0);
    QCOMPARE(host.items(), (QStringList{u"b"_s, u"c"_s, u"d"_s}));
}

// With two items, insertion indexes 0 to 2 and removal indexes 0 to 1 are valid. Each row steps
// just outside one end.
void TestBrannic::badIndexThrowsAndKeepsList_data()
{
    QTest::addColumn<Edit>("edit");

    // The list holds two items.
    QTest::newRow("AddItem before the start") << Edit([](Brannic &b) { b.addItem(u"x"_s, -1); });
    QTest::newRow("AddItem past the end") << Edit([](Brannic &b) { b.addItem(u"x"_s, 3); });
    QTest::newRow("RemoveItem before the start") << Edit([](Brannic &b) { b.removeItem(-1); });
    QTest::newRow("RemoveItem at the count") << Edit([](Brannic &b) { b.removeItem(2); });
}

void TestBrannic::badIndexThrowsAndKeepsList()
{
    QFETCH(Edit, edit);

    Host host;
    host.control->addItem(u"one"_s);
    host.control->addItem(u"two"_s);

    // The failure is a std::out_of_range. Afterwards the list must still hold the same two items
    // in the same order.
    QVERIFY_THROWS_EXCEPTION(std::out_of_range, edit(*host.control));

    QCOMPARE(host.items(), (QStringList{u"one"_s, u"two"_s}));
}

// Opening with the text two selects index 1. Setting other text later neither refills the list nor
// moves the selection, and clear empties the list without touching the text.
void TestBrannic::textAndListAreIndependent()
{
    Host host;
    QVERIFY(host.ready());
    host.control->setText(u"two"_s);
    connect(host.control, &Brannic::viewList, this, [&host] {
        host.control->clear();
        host.control->addItem(u"one"_s);
        host.control->addItem(u"two"_s);
    });
    QTest::mouseClick(host.button(), Qt::LeftButton);
    host.list()->hidePopup();
    QCOMPARE(host.list()->currentIndex(), 1);

    host.control->setText(u"other"_s);
    QCOMPARE(host.items(), (QStringList{u"one"_s, u"two"_s}));
    QCOMPARE(host.list()->currentIndex(), 1);

    host.control->clear();
    QCOMPARE(host.list()->count(), 0);
    QCOMPARE(host.control->text(), u"other"_s);
}

void TestBrannic::maxLengthLimitsTypingOnly()
{
    Host host;
    QVERIFY(host.ready());
    // The limit applies to typing alone. A fourth typed character is dropped, yet setText stores a
    // longer string whole. A negative limit throws std::invalid_argument and leaves the limit at
    // 3.
    host.control->setMaxLength(3);
    host.field()->setFocus();

    QTest::keyClicks(host.field(), u"abcd"_s);
    QCOMPARE(host.control->text(), u"abc"_s);

    host.control->setText(u"longer than three"_s);
    QCOMPARE(host.control->text(), u"longer than three"_s);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, host.control->setMaxLength(-1));
    QCOMPARE(host.control->maxLength(), 3);
}

void TestBrannic::focusLandsInTextBox()
{
    Host host;
    QVERIFY(host.ready());
    // Focus is first moved to the spare field, so the later check can only pass through the
    // setFocus call on the control. The polling waits for the move to take effect.
    host.other->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), host.other);

    // Focus given to the control itself must end up in its text box.
    host.control->setFocus();

    QCOMPARE(QApplication::focusWidget(), host.field());
}

void TestBrannic::propertyBagOrderAndRoundTrip()
{
    Brannic saved;
    // A control at its defaults writes an empty list. With all three values set, the list holds
    // them in the order Text, Locked, MaxLength.
    QCOMPARE(saved.writeProperties(), Brannic::PropertyList());
    saved.setText(u"Drama"_s);
    saved.setLocked(true);
    saved.setMaxLength(20);

    const Brannic::PropertyList bag = saved.writeProperties();
    QCOMPARE(bag, (Brannic::PropertyList{{u"Text"_s, u"Drama"_s}, {u"Locked"_s, true}, {u"MaxLength"_s, 20}}));

    // QVariantMap sorts its keys, so the round trip shows that writeProperties keeps its own order
    // rather than that of the map it was read from.
    QVariantMap map;
    for (const auto &[key, value] : bag)
        map.insert(key, value);
    Brannic restored;
    restored.readProperties(map);
    QCOMPARE(restored.writeProperties(), bag);

    // Keys left out fall back to their defaults.
    restored.readProperties({});
    QCOMPARE(restored.text(), QString());
    QVERIFY(!restored.isLocked());
    QCOMPARE(restored.maxLength(), 0);
}

// Through the buddy link, the label's text with its & marker dropped becomes the text box's
// accessible name. A name set on the control itself is passed on as given. Waiting for exposure is
// enough here, as no focus is needed.
void TestBrannic::textBoxIsNamedAfterTheControl()
{
    QWidget window;
    auto *label = new QLabel(u"&Category"_s, &window);
    auto *control = new Brannic(&window);
    control->move(0, 30);
    label->setBuddy(control);
    auto *named = new Brannic(&window);
    named->move(0, 60);
    named->setAccessibleName(u"Type"_s);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(control->findChild<QLineEdit *>(u"txtField"_s)->accessibleName(), u"Category"_s);
    QCOMPARE(named->findChild<QLineEdit *>(u"txtField"_s)->accessibleName(), u"Type"_s);
}

namespace {

// The control is the context object, so the connection goes when the control does. Each opening
// clears the list and adds Opening, Ending and Others, in that order.
void fillWithSongTypes(Host &host)
{
    QObject::connect(host.control, &Brannic::viewList, host.control, [&host] {
        host.control->clear();
        for (const QString &item : {u"Opening"_s, u"Ending"_s, u"Others"_s})
            host.control->addItem(item);
    });
}

} // namespace

// keyCode is what keyDown reports: 40 for Down and 115 for F4. Alt+Down and F4 open the list, Down
// alone does not, and a handler that sets the code to 0 keeps F4 from opening it.
void TestBrannic::keyboardOpensTheList_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("hostCancels");
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<bool>("opens");

    QTest::newRow("Alt+Down") << int(Qt::Key_Down) << Qt::KeyboardModifiers(Qt::AltModifier) << false << 40 << true;
    QTest::newRow("F4") << int(Qt::Key_F4) << Qt::KeyboardModifiers() << false << 115 << true;
    QTest::newRow("Down alone") << int(Qt::Key_Down) << Qt::KeyboardModifiers() << false << 40 << false;
    QTest::newRow("F4 the host cancels") << int(Qt::Key_F4) << Qt::KeyboardModifiers() << true << 115 << false;
}

void TestBrannic::keyboardOpensTheList()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, hostCancels);
    QFETCH(int, keyCode);
    QFETCH(bool, opens);

    Host host;
    QVERIFY(host.ready());
    // Locked, to show that a control blocking typing still opens its list from the keyboard.
    host.control->setLocked(true);
    fillWithSongTypes(host);
    QSignalSpy requests(host.control, &Brannic::viewList);
    QList<int> seen;
    connect(host.control, &Brannic::keyDown, this, [&](int &code, int &) {
        seen.append(code);
        if (hostCancels)
            code = 0;
    });
    host.field()->setFocus();

    QTest::keyClick(host.field(), Qt::Key(key), modifiers);

    // The host hears the key first, as every key of the text box.
    QVERIFY(!seen.isEmpty());
    // Only the last code is checked, since a click with Alt may report the Alt key before Down.
    QCOMPARE(seen.constLast(), keyCode);
    // The spy counts viewList, so a key that does not open the list must not ask the handler to
    // fill it either.
    QCOMPARE(requests.count(), opens ? 1 : 0);
    QCOMPARE(host.list()->view()->window()->isVisible(), opens);
    // Closes the popup this row opened before the Host is torn down.
    if (opens)
        host.list()->hidePopup();
}

// Escape closes the list without a pick, keeping Ending. Down then Return moves from the
// highlighted Ending to Others and picks it.
void TestBrannic::closingTheListLeavesFocusInTheField_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("text");

    QTest::newRow("Escape") << QList<int>{Qt::Key_Escape} << u"Ending"_s;
    QTest::newRow("a pick with Enter") << QList<int>{Qt::Key_Down, Qt::Key_Return} << u"Others"_s;
}

void TestBrannic::closingTheListLeavesFocusInTheField()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, text);

    Host host;
    QVERIFY(host.ready());
    host.control->setLocked(true);
    host.control->setText(u"Ending"_s);
    fillWithSongTypes(host);
    host.field()->setFocus();
    // F4 opens the list, and Ending is highlighted because it equals the text.
    QTest::keyClick(host.field(), Qt::Key_F4);
    QAbstractItemView *view = host.list()->view();
    QTRY_VERIFY(view->window()->isVisible());

    for (int key : keys)
        QTest::keyClick(view, Qt::Key(key));

    QTRY_VERIFY(!view->window()->isVisible());
    QCOMPARE(QApplication::focusWidget(), host.field());
    QCOMPARE(host.control->text(), text);
    // From the text box the keyboard opens the list again.
    QTest::keyClick(host.field(), Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(view->window()->isVisible());
    host.list()->hidePopup();
}

// The list opens with the item equal to the text highlighted, and the first Down moves on from
// there. Opening goes to Ending, and Others stays put as the last item. With nothing highlighted,
// Down lands on the first item, Opening.
void TestBrannic::firstDownMovesFromTheHighlightedItem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("picked");

    QTest::newRow("an item highlighted") << u"Opening"_s << u"Ending"_s;
    QTest::newRow("the last item highlighted") << u"Others"_s << u"Others"_s;
    QTest::newRow("nothing highlighted") << QString() << u"Opening"_s;
}

void TestBrannic::firstDownMovesFromTheHighlightedItem()
{
    QFETCH(QString, text);
    QFETCH(QString, picked);

    Host host;
    QVERIFY(host.ready());
    host.control->setLocked(true);
    host.control->setText(text);
    fillWithSongTypes(host);
    host.field()->setFocus();
    QTest::keyClick(host.field(), Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView *view = host.list()->view();
    QTRY_VERIFY(view->window()->isVisible());

    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);

    QCOMPARE(host.control->text(), picked);
}

// One Tab from before lands in the text box, and the next goes on to after; Shift+Tab retraces
// both steps. So the button and the combo box take no tab stop of their own in either direction.
void TestBrannic::tabPassesOverTheControlInOneStep()
{
    QWidget window;
    auto *before = new QLineEdit(&window);
    auto *control = new Brannic(&window);
    control->move(0, 30);
    auto *after = new QLineEdit(&window);
    after->move(0, 60);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *field = control->findChild<QLineEdit *>(u"txtField"_s);

    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), after);
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), before);
}

QTEST_MAIN(TestBrannic)
#include "tst_brannic.moc"
