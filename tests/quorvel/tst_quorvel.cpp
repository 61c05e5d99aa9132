/*
 * Checks the Quorvel widget through its public setters, its signals, and the child widgets it
 * names txtField, tbrHyperlink, Web and Email, which the tests find by object name. Most tests
 * build a Host window so that focus, visibility and mouse or key events act as they would on
 * screen. They then check geometry in twips, which signals fire, and what text() holds. Key
 * handling is tested by connecting to the by-reference keyDown and keyPress signals and changing
 * or zeroing the values they carry. Link opening is tested by installing a static opener through
 * setLinkOpener, which cleanup clears after every test function. Property-bag tests compare
 * writeProperties lists before and after readProperties.
 */
#include <quorvel.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Layout expectations are written in twips and converted with this factor, so 3000 twips become
// 200 pixels. Every twips value in the layout table is a multiple of 15, so the conversion in
// either direction loses nothing.
constexpr int kTwipsPerPixel = 15;

// A window holding the control and a second field to take the focus away from it.
struct Host
{
    // Both children are parented to window, so they die with the Host. The line edit gives the
    // tests a second place to move focus to and away from.
    Host()
    {
        window.setFixedSize(400, 200);
        other = new QLineEdit(&window);
        other->setGeometry(0, 100, 100, 20);
        control = new Quorvel(&window);
        control->move(0, 0);
        window.show();
        // Activation is asynchronous, so each test calls ready() before it relies on focus or
        // visibility.
        window.activateWindow();
    }

    // Returns false if the window does not become active within QTest's default wait. Tests wrap
    // it in QVERIFY, so a window that never activates fails here rather than at a later focus
    // comparison.
    bool ready() { return QTest::qWaitForWindowActive(&window); }
    // These lookups return null when no child has the name, and the tests dereference the result
    // directly.
    QLineEdit *field() const { return control->findChild<QLineEdit *>(u"txtField"_s); }
    QWidget *toolBar() const { return control->findChild<QWidget *>(u"tbrHyperlink"_s); }
    // key is the object name of one of the link buttons, "Web" or "Email".
    QToolButton *button(const QString &key) const { return control->findChild<QToolButton *>(key); }

    // Declared before the pointers, yet it owns both children through the parent-child tree; the
    // pointers are only views into it.
    QWidget window;
    QLineEdit *other = nullptr;
    Quorvel *control = nullptr;
};

using Setter = std::function<void(Quorvel &)>;

} // namespace

// QTest data columns need a registered metatype, so this lets rejectedValueKeepsProperty put a
// std::function in a column.
Q_DECLARE_METATYPE(Setter)

class TestQuorvel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void layout_data();
    void layout();
    void linkTypeShowsOneButton_data();
    void linkTypeShowsOneButton();
    void unknownLinkTypeLeavesButtons();
    void buttonClickFocusesTextThenRaises_data();
    void buttonClickFocusesTextThenRaises();
    void keysPressShownButton_data();
    void keysPressShownButton();
    void tabReachesShownButton();
    void openLink_data();
    void openLink();
    void enabledBlocksTypingAndButton();
    void lockedStillRaisesClick();
    void hostChangesKeys_data();
    void hostChangesKeys();
    void maxLengthLimitsTypingOnly();
    void passwordCharMasksText();
    void textByProgramRaisesChangeAndShowsStart();
    void focusLandsInTextBox();
    void rejectedValueKeepsProperty_data();
    void rejectedValueKeepsProperty();
    void propertyBagOrderAndRoundTrip();
    void propertyBagMissingKeysGiveDefaults();
};

// The openLink test installs an opener that captures a local list by reference. Clearing the
// opener after every test function keeps a later openLink call from reaching a finished test's
// lambda.
void TestQuorvel::cleanup()
{
    Quorvel::setLinkOpener({});
}

void TestQuorvel::layout_data()
{
    // The size applied to the control, in twips.
    QTest::addColumn<QSize>("sizeTwips");
    // The text box size expected after that resize, also in twips.
    QTest::addColumn<QSize>("fieldTwips");
    QTest::addColumn<int>("toolBarLeftTwips");

    // Every row starts from 3000 x 300, so a step that cannot be taken shows the earlier result.
    QTest::newRow("3000 x 300") << QSize(3000, 300) << QSize(2640, 300) << 2655;
    // 2790 x 375 twips is 186 x 25 px. The field is 2430 twips (162 px), which is the width less
    // 360 twips: the 345-twip toolbar plus a 15-twip gap. The toolbar then starts 15 twips after
    // the field.
    QTest::newRow("new control 2790 x 375") << QSize(2790, 375) << QSize(2430, 375) << 2445;
    // At exactly 360 twips (24 px) the field shrinks to zero width and the toolbar sits at 15
    // twips, which is 1 px.
    QTest::newRow("just the toolbar and gap") << QSize(360, 300) << QSize(0, 300) << 15;
    // 300 twips is less than the 360 the toolbar and gap need, so the field keeps the 2640-twip
    // width from the first resize and only its height follows the new 450 twips.
    QTest::newRow("narrower than the toolbar") << QSize(300, 450) << QSize(2640, 450) << 2655;
}

void TestQuorvel::layout()
{
    QFETCH(QSize, sizeTwips);
    QFETCH(QSize, fieldTwips);
    QFETCH(int, toolBarLeftTwips);

    Host host;
    QVERIFY(host.ready());
    // Every row first goes through this same size, so a row that cannot fit shows the 3000-twip
    // layout rather than the layout the control had at construction.
    host.control->resize(3000 / kTwipsPerPixel, 300 / kTwipsPerPixel);
    host.control->resize(sizeTwips / kTwipsPerPixel);

    const QRect field = host.field()->geometry();
    QCOMPARE(field.topLeft(), QPoint(0, 0));
    QCOMPARE(field.size() * kTwipsPerPixel, fieldTwips);
    const QRect toolBar = host.toolBar()->geometry();
    QCOMPARE(toolBar.left() * kTwipsPerPixel, toolBarLeftTwips);
    QCOMPARE(toolBar.top(), 0);
    // The toolbar is expected at 23 x 21 px and at the top edge whatever the control's height, as
    // the 450-twip row shows.
    QCOMPARE(toolBar.size() * kTwipsPerPixel, QSize(345, 315));
}

void TestQuorvel::linkTypeShowsOneButton_data()
{
    QTest::addColumn<Quorvel::LINKTYPE>("type");
    QTest::addColumn<QString>("shownKey");
    QTest::addColumn<QString>("hiddenKey");
    // The tooltip text names both keyboard shortcuts that keysPressShownButton exercises.
    QTest::addColumn<QString>("toolTip");

    QTest::newRow("web") << Quorvel::LINK_WEB << u"Web"_s << u"Email"_s << u"Open web link (F3 or Ctrl+Enter)"_s;
    QTest::newRow("e-mail") << Quorvel::LINK_EMAIL << u"Email"_s << u"Web"_s
                            << u"Open e-mail link (F3 or Ctrl+Enter)"_s;
}

void TestQuorvel::linkTypeShowsOneButton()
{
    QFETCH(Quorvel::LINKTYPE, type);
    QFETCH(QString, shownKey);
    QFETCH(QString, hiddenKey);
    QFETCH(QString, toolTip);

    Host host;
    QVERIFY(host.ready());
    // Switched on a visible control, without a resize.
    host.control->setHyperlinkType(type == Quorvel::LINK_WEB ? Quorvel::LINK_EMAIL : Quorvel::LINK_WEB);
    host.control->setHyperlinkType(type);

    QToolButton *shown = host.button(shownKey);
    QToolButton *hidden = host.button(hiddenKey);
    QVERIFY(shown->isVisible());
    QVERIFY(shown->isEnabled());
    QCOMPARE(shown->toolTip(), toolTip);
    // The position is relative to the toolbar, so whichever button is shown sits at the toolbar's
    // start in both rows.
    QCOMPARE(shown->pos(), QPoint(0, 0));
    QCOMPARE(shown->iconSize(), QSize(15, 15));
    QVERIFY(!shown->icon().isNull());
    // The hidden button is expected to be both invisible and disabled, not merely hidden.
    QVERIFY(!hidden->isVisible());
    QVERIFY(!hidden->isEnabled());
}

void TestQuorvel::unknownLinkTypeLeavesButtons()
{
    Host host;
    QVERIFY(host.ready());
    host.control->setHyperlinkType(Quorvel::LINK_EMAIL);
    // An out-of-list value is stored and returned as is, but the buttons keep the e-mail layout
    // from the previous call.
    host.control->setHyperlinkType(Quorvel::LINKTYPE(7));

    QCOMPARE(host.control->hyperlinkType(), Quorvel::LINKTYPE(7));
    QVERIFY(host.button(u"Email"_s)->isVisible());
    QVERIFY(!host.button(u"Web"_s)->isVisible());
}

void TestQuorvel::buttonClickFocusesTextThenRaises_data()
{
    QTest::addColumn<Quorvel::LINKTYPE>("type");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("webClicks");
    QTest::addColumn<int>("emailClicks");

    QTest::newRow("web") << Quorvel::LINK_WEB << u"Web"_s << 1 << 0;
    QTest::newRow("e-mail") << Quorvel::LINK_EMAIL << u"Email"_s << 0 << 1;
}

void TestQuorvel::buttonClickFocusesTextThenRaises()
{
    QFETCH(Quorvel::LINKTYPE, type);
    QFETCH(QString, key);
    QFETCH(int, webClicks);
    QFETCH(int, emailClicks);

    Host host;
    QVERIFY(host.ready());
    host.control->setHyperlinkType(type);
    // Focus starts outside the control, so the test can tell that the click itself moved focus
    // into the text box. QTRY_COMPARE waits because focus changes can arrive late.
    host.other->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), host.other);

    QList<QWidget *> focusAtEvent;
    // Both connections are direct, so record runs during the emission and captures focus at the
    // moment the signal fires, not after mouseClick returns.
    const auto record = [&focusAtEvent] { focusAtEvent.append(QApplication::focusWidget()); };
    connect(host.control, &Quorvel::webClick, this, record);
    connect(host.control, &Quorvel::emailClick, this, record);
    QSignalSpy web(host.control, &Quorvel::webClick);
    QSignalSpy email(host.control, &Quorvel::emailClick);

    QTest::mouseClick(host.button(key), Qt::LeftButton);

    QCOMPARE(web.count(), webClicks);
    QCOMPARE(email.count(), emailClicks);
    // A one-element list also shows that exactly one of the two signals fired in total, and that
    // the text box already had focus when it did.
    QCOMPARE(focusAtEvent, QList<QWidget *>{host.field()});
}

void TestQuorvel::keysPressShownButton_data()
{
    QTest::addColumn<Quorvel::LINKTYPE>("type");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // When true, the keyDown handler zeroes the key code, which should stop the shortcut.
    QTest::addColumn<bool>("hostCancels");
    QTest::addColumn<int>("webClicks");
    QTest::addColumn<int>("emailClicks");

    QTest::newRow("F3 on a web link") << Quorvel::LINK_WEB << int(Qt::Key_F3) << 0 << false << 1 << 0;
    QTest::newRow("Ctrl+Enter on an e-mail link") << Quorvel::LINK_EMAIL << int(Qt::Key_Return)
                                                  << int(Qt::ControlModifier) << false << 0 << 1;
    // Enter without Ctrl raises neither click.
    QTest::newRow("plain Enter types on") << Quorvel::LINK_WEB << int(Qt::Key_Return) << 0 << false << 0 << 0;
    QTest::newRow("Shift+F3 is not the key") << Quorvel::LINK_WEB << int(Qt::Key_F3) << int(Qt::ShiftModifier)
                                             << false << 0 << 0;
    // Zeroing the code in keyDown stops F3, so keyDown has to run before the shortcut is checked.
    QTest::newRow("host cancels F3") << Quorvel::LINK_WEB << int(Qt::Key_F3) << 0 << true << 0 << 0;
}

void TestQuorvel::keysPressShownButton()
{
    QFETCH(Quorvel::LINKTYPE, type);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, hostCancels);
    QFETCH(int, webClicks);
    QFETCH(int, emailClicks);

    Host host;
    QVERIFY(host.ready());
    host.control->setHyperlinkType(type);
    host.control->setFocus();
    // Both arguments arrive by reference; this handler writes back only the key code.
    connect(host.control, &Quorvel::keyDown, this, [hostCancels](int &keyCode, int &) {
        if (hostCancels)
            keyCode = 0;
    });
    QSignalSpy web(host.control, &Quorvel::webClick);
    QSignalSpy email(host.control, &Quorvel::emailClick);

    // The key goes to the text box, so the shortcut must work while the box has focus.
    QTest::keyClick(host.field(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(web.count(), webClicks);
    QCOMPARE(email.count(), emailClicks);
}

void TestQuorvel::tabReachesShownButton()
{
    Host host;
    QVERIFY(host.ready());
    host.control->setFocus();
    // Calling setFocus on the control puts focus in txtField at once; no waiting is needed after
    // ready().
    QCOMPARE(QApplication::focusWidget(), host.field());
    QSignalSpy web(host.control, &Quorvel::webClick);

    // No type is set, so the Web button is the one shown. Tab from the text box is expected to
    // reach it, and Space presses the focused tool button.
    QTest::keyClick(host.field(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), host.button(u"Web"_s));
    QTest::keyClick(host.button(u"Web"_s), Qt::Key_Space);

    QCOMPARE(web.count(), 1);
    // A click leaves the focus where it was, as a toolbar's does.
    host.other->setFocus();
    QTest::mouseClick(host.button(u"Web"_s), Qt::LeftButton);
    // The click raises webClick even though focus started in the other field.
    QCOMPARE(web.count(), 2);
}

void TestQuorvel::openLink_data()
{
    QTest::addColumn<Quorvel::LINKTYPE>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("opened");

    QTest::newRow("web address") << Quorvel::LINK_WEB << u"http://example.com/a?b=1"_s
                                 << QStringList{u"http://example.com/a?b=1"_s};
    // A bare host name reaches the opener with no scheme added.
    QTest::newRow("bare host name gets no scheme") << Quorvel::LINK_WEB << u"www.example.com"_s
                                                   << QStringList{u"www.example.com"_s};
    // Leading and trailing blanks reach the opener unchanged.
    QTest::newRow("blanks are not trimmed") << Quorvel::LINK_WEB << u" www.example.com "_s
                                            << QStringList{u" www.example.com "_s};
    // Only e-mail text gets the mailto: prefix.
    QTest::newRow("e-mail address") << Quorvel::LINK_EMAIL << u"someone@example.com"_s
                                    << QStringList{u"mailto:someone@example.com"_s};
    // Empty text calls no opener at all, whichever the type.
    QTest::newRow("empty web") << Quorvel::LINK_WEB << QString() << QStringList();
    QTest::newRow("empty e-mail") << Quorvel::LINK_EMAIL << QString() << QStringList();
    // An unknown type hands nothing over, even with text present.
    QTest::newRow("unknown type") << Quorvel::LINKTYPE(2) << u"www.example.com"_s << QStringList();
}

void TestQuorvel::openLink()
{
    QFETCH(Quorvel::LINKTYPE, type);
    QFETCH(QString, text);
    QFETCH(QStringList, opened);

    QStringList handed;
    // The opener reports failure: the control must take that silently.
    Quorvel::setLinkOpener([&handed](const QString &link) {
        handed.append(link);
        return false;
    });
    // openLink is called directly, so this control is never shown.
    Quorvel control;
    control.setHyperlinkType(type);
    control.setText(text);

    control.openLink();

    QCOMPARE(handed, opened);
    // The text itself is unchanged, so the mailto: prefix exists only in what the opener received.
    QCOMPARE(control.text(), text);
}

void TestQuorvel::enabledBlocksTypingAndButton()
{
    Host host;
    QVERIFY(host.ready());
    host.control->setText(u"abc"_s);
    QSignalSpy web(host.control, &Quorvel::webClick);

    // Disabled by name through QObject::setProperty, and read back the same way after re-enabling.
    host.control->setProperty("Enabled", false);
    // keyClicks delivers to the box even without focus, so only the disabled state keeps "x" out.
    QTest::keyClicks(host.field(), u"x"_s);
    QTest::mouseClick(host.button(u"Web"_s), Qt::LeftButton);
    QCOMPARE(host.control->text(), u"abc"_s);
    QCOMPARE(web.count(), 0);
    QVERIFY(!host.field()->isEnabled());
    // The whole toolbar is expected to be disabled, not just the text box.
    QVERIFY(!host.toolBar()->isEnabled());
    // A layout while disabled shows the other button but cannot make it pressable.
    host.control->setHyperlinkType(Quorvel::LINK_EMAIL);
    QVERIFY(!host.button(u"Email"_s)->isEnabled());

    host.control->setProperty("Enabled", true);
    QCOMPARE(host.control->property("Enabled"), QVariant(true));
    host.control->setHyperlinkType(Quorvel::LINK_WEB);
    host.field()->setFocus();
    // setText leaves the caret at position 0, so the typed "x" lands before "abc" and gives
    // "xabc".
    QTest::keyClicks(host.field(), u"x"_s);
    QTest::mouseClick(host.button(u"Web"_s), Qt::LeftButton);
    QCOMPARE(host.control->text(), u"xabc"_s);
    QCOMPARE(web.count(), 1);
}

void TestQuorvel::lockedStillRaisesClick()
{
    Host host;
    QVERIFY(host.ready());
    host.control->setText(u"abc"_s);
    // Locked blocks typing but, unlike disabling, leaves the web button able to raise webClick.
    host.control->setLocked(true);
    QSignalSpy web(host.control, &Quorvel::webClick);

    QTest::keyClicks(host.field(), u"x"_s);
    QTest::mouseClick(host.button(u"Web"_s), Qt::LeftButton);

    QCOMPARE(host.control->text(), u"abc"_s);
    QCOMPARE(web.count(), 1);
}

void TestQuorvel::hostChangesKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("keyText");
    // The code keyDown is expected to report for the key, before any handler changes it.
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<QString>("expectedText");

    // The host drops Enter and Escape in KeyPress, turns "a" into "B" and cancels Delete in
    // KeyDown; the caret starts after "ab".
    QTest::newRow("Enter dropped") << int(Qt::Key_Return) << u"\r"_s << 13 << u"abc"_s;
    QTest::newRow("Escape dropped") << int(Qt::Key_Escape) << u"\x1b"_s << 27 << u"abc"_s;
    // The caret is after "ab", so the 'B' that replaces 'a' goes in at index 2, giving "abBc".
    // keyDown still saw 65.
    QTest::newRow("character changed") << int(Qt::Key_A) << u"a"_s << 65 << u"abBc"_s;
    // Cancelling code 46 in keyDown keeps Delete from removing the "c" after the caret.
    QTest::newRow("Delete cancelled") << int(Qt::Key_Delete) << QString() << 46 << u"abc"_s;
    // Backspace removes the "b" before the caret, giving "ac".
    QTest::newRow("Backspace untouched") << int(Qt::Key_Backspace) << u"\b"_s << 8 << u"ac"_s;
    QTest::newRow("character untouched") << int(Qt::Key_X) << u"x"_s << 88 << u"abxc"_s;
}

void TestQuorvel::hostChangesKeys()
{
    QFETCH(int, key);
    QFETCH(QString, keyText);
    QFETCH(int, keyCode);
    QFETCH(QString, expectedText);

    // In a dialog, so a key that escaped the control would press OK or close the dialog.
    QDialog dialog;
    auto *control = new Quorvel(&dialog);
    auto *ok = new QPushButton(u"OK"_s, &dialog);
    // As the default button, OK would be clicked by an Enter that escaped the control, and
    // okClicks counts that.
    ok->setDefault(true);
    ok->move(0, 40);
    QSignalSpy okClicks(ok, &QPushButton::clicked);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    QList<int> downCodes;
    // The code is recorded before the cancel check, so downCodes holds what the control reported.
    // A one-element list shows that one keyDown was raised per key.
    connect(control, &Quorvel::keyDown, this, [&downCodes](int &code, int &) {
        downCodes.append(code);
        if (code == 46)
            code = 0;
    });
    // keyPress carries the character by reference. Setting it to 0 drops the character; setting it
    // to 'B' replaces it.
    connect(control, &Quorvel::keyPress, this, [](int &ascii) {
        if (ascii == 13 || ascii == 27)
            ascii = 0;
        else if (ascii == 'a')
            ascii = 'B';
    });
    control->setText(u"abc"_s);
    // The caret is placed after setText, because setText moves it to the start.
    control->setSelStart(2);
    auto *field = control->findChild<QLineEdit *>(u"txtField"_s);
    field->setFocus();

    // Built by hand so each row fixes both key and text exactly; Delete carries no text.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, keyText);
    QApplication::sendEvent(field, &press);

    QCOMPARE(control->text(), expectedText);
    QCOMPARE(downCodes, QList<int>{keyCode});
    QCOMPARE(okClicks.count(), 0);
    // An Escape that escaped the control would reject the dialog and hide it.
    QVERIFY(dialog.isVisible());
}

void TestQuorvel::maxLengthLimitsTypingOnly()
{
    Host host;
    QVERIFY(host.ready());
    host.control->setMaxLength(3);
    host.field()->setFocus();

    // The fourth character is refused once three are in the box.
    QTest::keyClicks(host.field(), u"abcd"_s);
    QCOMPARE(host.control->text(), u"abc"_s);

    // Text set by program is not cut to MaxLength.
    host.control->setText(u"longer than three"_s);
    QCOMPARE(host.control->text(), u"longer than three"_s);
}

void TestQuorvel::passwordCharMasksText()
{
    Quorvel control;
    control.setText(u"secret"_s);

    control.setPasswordChar(u"#"_s);
    // Each of the six characters displays as '#', while text() still returns the real value.
    QCOMPARE(control.findChild<QLineEdit *>(u"txtField"_s)->displayText(), u"######"_s);
    QCOMPARE(control.text(), u"secret"_s);

    // An empty string turns masking off again.
    control.setPasswordChar(QString());
    QCOMPARE(control.findChild<QLineEdit *>(u"txtField"_s)->displayText(), u"secret"_s);
}

void TestQuorvel::textByProgramRaisesChangeAndShowsStart()
{
    Host host;
    QVERIFY(host.ready());
    QSignalSpy change(host.control, &Quorvel::change);

    QTest::keyClicks(host.field(), u"a"_s);
    host.control->setText(u"set by program"_s);

    // The typed character and the setText call each raise change once, so the count is 2.
    QCOMPARE(change.count(), 2);
    // After setText the caret is at the start.
    QCOMPARE(host.control->selStart(), 0);
}

void TestQuorvel::focusLandsInTextBox()
{
    Host host;
    QVERIFY(host.ready());
    host.other->setFocus();
    // QTRY_COMPARE because focus events can arrive late.
    QTRY_COMPARE(QApplication::focusWidget(), host.other);

    host.control->setFocus();

    // Plain QCOMPARE: the control hands focus to the text box at once.
    QCOMPARE(QApplication::focusWidget(), host.field());
}

void TestQuorvel::rejectedValueKeepsProperty_data()
{
    // Each row is one setter call that should throw.
    QTest::addColumn<Setter>("setter");

    QTest::newRow("negative MaxLength") << Setter([](Quorvel &q) { q.setMaxLength(-1); });
    QTest::newRow("negative SelStart") << Setter([](Quorvel &q) { q.setSelStart(-1); });
    QTest::newRow("negative SelLength") << Setter([](Quorvel &q) { q.setSelLength(-1); });
    QTest::newRow("unknown Alignment") << Setter([](Quorvel &q) { q.setAlignment(Quorvel::ALIGNTYPE(3)); });
    QTest::newRow("unknown Appearance") << Setter([](Quorvel &q) { q.setAppearance(Quorvel::APPEARTYPE(2)); });
    QTest::newRow("unknown BorderStyle") << Setter([](Quorvel &q) { q.setBorderStyle(Quorvel::BORDERTYPE(2)); });
}

void TestQuorvel::rejectedValueKeepsProperty()
{
    QFETCH(Setter, setter);

    Quorvel control;
    // Every property gets a non-default value first, so a setter that reset a value before
    // throwing would change the bag.
    control.setText(u"hello"_s);
    control.setMaxLength(10);
    control.setAlignment(Quorvel::ALIGNMENT_CENTER);
    control.setAppearance(Quorvel::APPEARANCE_FLAT);
    control.setBorderStyle(Quorvel::BORDER_NONE);
    control.setSelStart(1);
    control.setSelLength(2);
    const Quorvel::PropertyList before = control.writeProperties();

    // Passes only if std::invalid_argument, or a type derived from it, is thrown.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, setter(control));

    // Equal bags show that no property moved.
    QCOMPARE(control.writeProperties(), before);
}

void TestQuorvel::propertyBagOrderAndRoundTrip()
{
    // A non-default family, size and weight, so the Font entry has to carry all three.
    QFont font(u"DejaVu Sans"_s, 13);
    font.setBold(true);

    Quorvel saved;
    saved.setAlignment(Quorvel::ALIGNMENT_RIGHT);
    saved.setAppearance(Quorvel::APPEARANCE_FLAT);
    saved.setBackColor(Qt::yellow);
    saved.setBorderStyle(Quorvel::BORDER_NONE);
    saved.setEnabled(false);
    saved.setFont(font);
    saved.setForeColor(Qt::darkBlue);
    saved.setLocked(true);
    saved.setMaxLength(255);
    saved.setPasswordChar(u"*"_s);
    saved.setText(u"hello world"_s);
    // Start 6 with length 5 selects "world" in "hello world", which is where the SelText entry
    // comes from.
    saved.setSelStart(6);
    saved.setSelLength(5);
    saved.setHyperlinkType(Quorvel::LINK_EMAIL);

    // The list keeps the order of writing; the map is built only for lookup.
    const Quorvel::PropertyList bag = saved.writeProperties();
    QStringList keys;
    QVariantMap map;
    for (const auto &[key, value] : bag) {
        keys.append(key);
        map.insert(key, value);
    }
    // The keys are alphabetical except HyperlinkType, which comes last.
    QCOMPARE(keys, (QStringList{u"Alignment"_s, u"Appearance"_s, u"BackColor"_s, u"BorderStyle"_s,
                                u"Enabled"_s, u"Font"_s, u"ForeColor"_s, u"Locked"_s, u"MaxLength"_s,
                                u"PasswordChar"_s, u"SelLength"_s, u"SelStart"_s, u"SelText"_s, u"Text"_s,
                                u"HyperlinkType"_s}));
    QCOMPARE(map.value(u"SelText"_s), QVariant(u"world"_s));

    Quorvel restored;
    // readProperties takes a keyed map, so the order checked above applies only to writing.
    restored.readProperties(map);

    QCOMPARE(restored.alignment(), Quorvel::ALIGNMENT_RIGHT);
    QCOMPARE(restored.appearance(), Quorvel::APPEARANCE_FLAT);
    QCOMPARE(restored.backColor(), QColor(Qt::yellow));
    QCOMPARE(restored.borderStyle(), Quorvel::BORDER_NONE);
    QVERIFY(!restored.isEnabled());
    QCOMPARE(restored.font(), font);
    QCOMPARE(restored.foreColor(), QColor(Qt::darkBlue));
    QVERIFY(restored.isLocked());
    QCOMPARE(restored.maxLength(), 255);
    QCOMPARE(restored.passwordChar(), u"*"_s);
    // The text is read after the selection keys, so it is what the text box finally holds.
    QCOMPARE(restored.text(), u"hello world"_s);
    QCOMPARE(restored.hyperlinkType(), Quorvel::LINK_EMAIL);
}

void TestQuorvel::propertyBagMissingKeysGiveDefaults()
{
    Quorvel control;
    // A fresh control writes an empty list, so only values that differ from the defaults are
    // written.
    QCOMPARE(control.writeProperties(), Quorvel::PropertyList());
    // The default back colour is captured rather than written out, because it comes from the
    // system.
    const QColor systemBack = control.backColor();

    control.setAlignment(Quorvel::ALIGNMENT_CENTER);
    control.setBackColor(Qt::red);
    control.setEnabled(false);
    control.setFont(QFont(u"DejaVu Serif"_s, 20));
    control.setText(u"title"_s);
    control.setHyperlinkType(Quorvel::LINK_EMAIL);
    // An empty map resets every property set above to its default rather than leaving it.
    control.readProperties({});

    QCOMPARE(control.writeProperties(), Quorvel::PropertyList());
    QCOMPARE(control.backColor(), systemBack);
    // The default font is the application font.
    QCOMPARE(control.font(), QApplication::font());
}

QTEST_MAIN(TestQuorvel)
#include "tst_quorvel.moc"
