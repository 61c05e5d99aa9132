/*
 * Tests how window places are kept: reading and writing a place as settings text in twips, judging
 * whether a place can be reached on a set of screens, centring a window over its parent, and the
 * WindowPlaces event filter at work on real dialogs. The pure functions are driven by data tables.
 * The widget tests install a WindowPlaces on qApp, mostly through PlacesFixture, then show, move
 * and close dialogs and read the WINDOWS section of the IniFile back. A place is stored under the
 * window's object name in capitals, so frmProbe is read back as FRMPROBE.
 */
#include "inifile.h"
#include "windowplaces.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

namespace {

// Settings section under which every window place is written and read.
const QString kWindows = QStringLiteral("WINDOWS");

// The places of one test run, kept in a settings file of its own and looked after for every window shown.
class PlacesFixture
{
public:
    PlacesFixture()
    {
        // Members are built in declaration order, so dir exists before its path is taken here, and
        // settings is bound to that file before the filter starts seeing windows.
        settings.setFile(dir.filePath(QStringLiteral("kanvorolist.ini")));
        // As an application-wide event filter, places sees the events of every object in the
        // program, so each dialog a test creates passes through it without being registered.
        qApp->installEventFilter(&places);
    }
    // Taken off again so the next test does not start with this run's filter still on the
    // application.
    ~PlacesFixture() { qApp->removeEventFilter(&places); }
    // Not copyable: qApp holds the address of this object's places, which a copy would not carry.
    PlacesFixture(const PlacesFixture &) = delete;
    PlacesFixture &operator=(const PlacesFixture &) = delete;

    QTemporaryDir dir;
    IniFile settings;
    // Declared after settings because it is constructed with it, and declaration order is
    // construction order.
    WindowPlaces places{settings};
};

// A window the user can resize, with a floor below which its contents would be cut.
std::unique_ptr<QDialog> resizableDialog(QWidget *parent, const QString &name = QStringLiteral("frmProbe"))
{
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setObjectName(name);
    auto *layout = new QVBoxLayout(dialog.get());
    layout->addWidget(new QLabel(QStringLiteral("Some text the window shows"), dialog.get()));
    // The floor matters when a saved place is refused: a stored "1500, 1500, 150, 150" is 10x10
    // pixels, under this minimum, and the dialog must open at least 200x150.
    dialog->setMinimumSize(200, 150);
    return dialog;
}

// The main window keeps its own geometry; here it is only the parent dialogs open over.
std::unique_ptr<QWidget> mainWindow()
{
    auto window = std::make_unique<QWidget>();
    // Its key FRMKANVOROLIST is expected to stay empty, both after dialogs close and after
    // saveOpenWindows.
    window->setObjectName(QStringLiteral("frmKanvoroList"));
    // A fixed place so that centring over it can be checked; its centre is at 60 + 280 = 340 and
    // 40 + 210 = 250.
    window->setGeometry(60, 40, 560, 420);
    window->show();
    return window;
}

QRect availableArea()
{
    // The primary screen less its panels; tests offset their places from its top-left so that
    // those places are reachable.
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Where a modal dialog stood while exec() ran: its inside, as the settings keep it, or its frame.
QRect geometryDuringExec(QDialog &dialog, bool frame = false)
{
    QRect seen;
    // A zero timer fires only once exec() has started its event loop, so the geometry is read
    // while the dialog is shown; accept() then ends exec(), and seen, captured by reference, is
    // filled before it is returned.
    QTimer::singleShot(0, &dialog, [&dialog, &seen, frame] {
        seen = frame ? dialog.frameGeometry() : dialog.geometry();
        dialog.accept();
    });
    dialog.exec();
    return seen;
}

}

class TestWindowPlaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode sends QStandardPaths to test locations, away from the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void settingsValues_data();
    void settingsValues();
    void reachablePlaces_data();
    void reachablePlaces();
    void centringStaysOnTheScreen_data();
    void centringStaysOnTheScreen();

    void windowComesBackWhereItWas();
    void unusableSavedPlaceOpensOverTheParent_data();
    void unusableSavedPlaceOpensOverTheParent();
    void fixedSizeWindowKeepsItsSize();
    void windowsStillOpenAreSavedAndOthersLeftAlone();
    void unwritableSettingsLoseOnlyThePlace();
};

void TestWindowPlaces::settingsValues_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QRect>("place");

    // Fifteen twips make a pixel: 1500, 3000, 6000 and 4500 divide to 100, 200, 400 and 300.
    QTest::newRow("twips") << QStringLiteral("1500, 3000, 6000, 4500") << true << QRect(100, 200, 400, 300);
    QTest::newRow("no blanks") << QStringLiteral("1500,3000,6000,4500") << true << QRect(100, 200, 400, 300);
    QTest::newRow("left of the first screen") << QStringLiteral("-1500, 0, 6000, 4500") << true
                                              << QRect(-100, 0, 400, 300);
    QTest::newRow("empty") << QString() << false << QRect();
    QTest::newRow("three numbers") << QStringLiteral("1500, 3000, 6000") << false << QRect();
    QTest::newRow("five numbers") << QStringLiteral("1, 2, 3, 4, 5") << false << QRect();
    QTest::newRow("words") << QStringLiteral("left, top, wide, high") << false << QRect();
    QTest::newRow("fractions") << QStringLiteral("1500.5, 3000, 6000, 4500") << false << QRect();
    // The width is past what an int holds, so the text is refused rather than read as some other
    // number.
    QTest::newRow("beyond a whole number") << QStringLiteral("1500, 3000, 99999999999, 4500") << false << QRect();
    QTest::newRow("no width") << QStringLiteral("1500, 3000, 0, 4500") << false << QRect();
    // Fourteen twips are less than one pixel, so the width comes to nothing and the place is
    // refused.
    QTest::newRow("below a pixel") << QStringLiteral("1500, 3000, 14, 4500") << false << QRect();
    QTest::newRow("negative height") << QStringLiteral("1500, 3000, 6000, -4500") << false << QRect();
}

void TestWindowPlaces::settingsValues()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QRect, place);

    const std::optional<WindowPlace> read = readWindowPlace(text);
    QCOMPARE(read.has_value(), valid);
    // A refused text has no place to compare or to write back.
    if (!valid)
        return;
    QCOMPARE(QRect(read->topLeft, read->size), place);
    // What the program writes it reads back.
    QCOMPARE(readWindowPlace(windowPlaceText(*read)), read);
}

void TestWindowPlaces::reachablePlaces_data()
{
    QTest::addColumn<QRect>("place");
    QTest::addColumn<bool>("reachable");

    // Two screens side by side: 1280x900 and, to its right, 1024x768.
    QTest::newRow("inside the first screen") << QRect(100, 100, 400, 300) << true;
    QTest::newRow("on the second screen") << QRect(1400, 100, 400, 300) << true;
    QTest::newRow("across both screens") << QRect(1100, 100, 400, 300) << true;
    QTest::newRow("mostly off the right edge") << QRect(2250, 100, 400, 300) << false;
    // The two screens end at 1280 + 1024 = 2304, so at 2204 a 400-wide window keeps 100 pixels on
    // the second screen; at 2250, the row above, only 54 are left and it is refused.
    QTest::newRow("just enough title bar on screen") << QRect(2204, 100, 400, 300) << true;
    // A top edge above every screen leaves the title bar out of reach, whatever the width.
    QTest::newRow("title bar above the top") << QRect(100, -10, 400, 300) << false;
    // The second screen is only 768 high, so a top at 780 there lies below it, even though the
    // first screen reaches 900.
    QTest::newRow("below the shorter screen") << QRect(1400, 780, 400, 300) << false;
    QTest::newRow("far away") << QRect(-30000, -30000, 400, 300) << false;
    QTest::newRow("larger than every screen together") << QRect(0, 0, 5000, 5000) << false;
}

void TestWindowPlaces::reachablePlaces()
{
    QFETCH(QRect, place);
    QFETCH(bool, reachable);
    // The same two screens for every row, given as a list so that no real screens are needed.
    const QList<QRect> screens{QRect(0, 0, 1280, 900), QRect(1280, 0, 1024, 768)};
    QCOMPARE(placeIsReachable({place.topLeft(), place.size()}, screens), reachable);
}

void TestWindowPlaces::centringStaysOnTheScreen_data()
{
    QTest::addColumn<QRect>("over");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QPoint>("topLeft");

    // The parent's centre is 400, 300; half of 200x100 off it gives 300, 250.
    QTest::newRow("over the middle") << QRect(100, 100, 600, 400) << QSize(200, 100) << QPoint(300, 250);
    // Centred, the left edge would be 1300 - 200 = 1100, but a 400-wide frame must end by 1280, so
    // it moves to 880.
    QTest::newRow("parent at the right edge") << QRect(1000, 100, 600, 400) << QSize(400, 100) << QPoint(880, 250);
    // The centred top would be -100 - 150 = -250; it is held at the screen's top, 0, while x stays
    // centred at 300.
    QTest::newRow("parent above the top") << QRect(100, -300, 600, 400) << QSize(200, 300) << QPoint(300, 0);
    // Too large to fit either way, the window is put at the screen's top-left.
    QTest::newRow("larger than the screen") << QRect(100, 100, 600, 400) << QSize(1500, 1000) << QPoint(0, 0);
}

void TestWindowPlaces::centringStaysOnTheScreen()
{
    QFETCH(QRect, over);
    QFETCH(QSize, frame);
    QFETCH(QPoint, topLeft);
    QCOMPARE(centredOver(over, frame, QRect(0, 0, 1280, 900)), topLeft);
}

void TestWindowPlaces::windowComesBackWhereItWas()
{
    PlacesFixture fixture;
    const auto parent = mainWindow();
    const QRect moved(availableArea().topLeft() + QPoint(120, 90), QSize(320, 240));

    {
        const auto dialog = resizableDialog(parent.get());
        dialog->show();
        // Moved after show(), as a user would move it, so the place saved is the one set here.
        dialog->setGeometry(moved);
        // Shown again while it lives, it stays where the user left it.
        dialog->hide();
        dialog->show();
        QCOMPARE(dialog->geometry(), moved);
        // Closing is what writes the place; the settings are read just after the dialog is
        // destroyed at the end of the block.
        dialog->close();
    }
    QCOMPARE(fixture.settings.readValue(kWindows, QStringLiteral("FRMPROBE")),
             windowPlaceText({moved.topLeft(), moved.size()}));
    // The parent's place is not written by this filter.
    QCOMPARE(fixture.settings.readValue(kWindows, QStringLiteral("FRMKANVOROLIST")), QString());

    // A new window of the same name, run modally, opens there; so does one of the next run.
    const auto again = resizableDialog(parent.get());
    // exec() shows the dialog modally; the place it held during exec is compared.
    QCOMPARE(geometryDuringExec(*again), moved);

    // A second IniFile on the same file and a fresh WindowPlaces stand for the next run: they know
    // the place only from what the file holds.
    IniFile nextRun;
    nextRun.setFile(fixture.settings.file());
    WindowPlaces nextPlaces(nextRun);
    // The fixture's filter is taken off first, so that only the new one can place the dialog.
    qApp->removeEventFilter(&fixture.places);
    qApp->installEventFilter(&nextPlaces);
    const auto afterRestart = resizableDialog(parent.get());
    afterRestart->show();
    QCOMPARE(afterRestart->geometry(), moved);
}

void TestWindowPlaces::unusableSavedPlaceOpensOverTheParent_data()
{
    QTest::addColumn<QString>("saved");

    QTest::newRow("none") << QString();
    QTest::newRow("not numbers") << QStringLiteral("here, there, big, bigger");
    QTest::newRow("three numbers") << QStringLiteral("1500, 1500, 6000");
    // -300000 twips is -20000 pixels, far from any screen.
    QTest::newRow("off every screen") << QStringLiteral("-300000, -300000, 6000, 4500");
    QTest::newRow("below the window's minimum") << QStringLiteral("1500, 1500, 150, 150");
    // 3000000 twips is 200000 pixels square, larger than any screen.
    QTest::newRow("absurdly large") << QStringLiteral("0, 0, 3000000, 3000000");
}

void TestWindowPlaces::unusableSavedPlaceOpensOverTheParent()
{
    QFETCH(QString, saved);
    PlacesFixture fixture;
    // A null row writes nothing, leaving the dialog with no saved place at all.
    if (!saved.isNull())
        fixture.settings.writeValue(kWindows, QStringLiteral("FRMPROBE"), saved);
    const auto parent = mainWindow();

    const auto dialog = resizableDialog(parent.get());
    // The frame is taken so that its centre can be compared with the parent's frame.
    const QRect opened = geometryDuringExec(*dialog, true);
    QVERIFY(dialog->width() >= 200 && dialog->height() >= 150);
    // A refused place must not leave the dialog as large as the screen.
    QVERIFY(opened.width() < availableArea().width() && opened.height() < availableArea().height());
    // Up to two pixels apart, x and y summed, still counts as centred over the parent.
    const QPoint offCentre = opened.center() - parent->frameGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 2, qPrintable(QStringLiteral("%1, %2 from the parent's centre")
                                                              .arg(offCentre.x())
                                                              .arg(offCentre.y())));
}

void TestWindowPlaces::fixedSizeWindowKeepsItsSize()
{
    PlacesFixture fixture;
    const auto parent = mainWindow();
    // Saved as 100, 80 with 600x500 pixels; the expected place takes the corner and keeps the
    // fixed 300x200.
    fixture.settings.writeValue(kWindows, QStringLiteral("FRMFIXED"), QStringLiteral("1500, 1200, 9000, 7500"));

    QDialog dialog(parent.get());
    dialog.setObjectName(QStringLiteral("frmFixed"));
    dialog.setFixedSize(300, 200);
    QCOMPARE(geometryDuringExec(dialog), QRect(100, 80, 300, 200));
}

void TestWindowPlaces::windowsStillOpenAreSavedAndOthersLeftAlone()
{
    PlacesFixture fixture;
    const auto parent = mainWindow();
    const QPoint where = availableArea().topLeft() + QPoint(30, 20);

    const auto open = resizableDialog(parent.get(), QStringLiteral("frmOpen"));
    open->show();
    // Only the position is set; the size saved is the one the dialog already has.
    open->setGeometry(QRect(where, open->size()));
    // Not the program's windows, or not shown: nothing is kept for them.
    const auto unnamed = resizableDialog(parent.get(), QStringLiteral("qt_message_box"));
    unnamed->show();
    // Created but never shown, so it should get no key either.
    const auto neverShown = resizableDialog(parent.get(), QStringLiteral("frmNeverShown"));

    // Writes the places of the windows open now, without closing them.
    fixture.places.saveOpenWindows();
    QCOMPARE(fixture.settings.readValue(kWindows, QStringLiteral("FRMOPEN")),
             windowPlaceText({where, open->size()}));
    QCOMPARE(fixture.settings.readValue(kWindows, QStringLiteral("QT_MESSAGE_BOX")), QString());
    QCOMPARE(fixture.settings.readValue(kWindows, QStringLiteral("FRMNEVERSHOWN")), QString());
    QCOMPARE(fixture.settings.readValue(kWindows, QStringLiteral("FRMKANVOROLIST")), QString());
}

void TestWindowPlaces::unwritableSettingsLoseOnlyThePlace()
{
    QTemporaryDir dir;
    IniFile settings;
    // The file lies in a folder that does not exist, so writing it cannot succeed.
    settings.setFile(dir.filePath(QStringLiteral("no such folder/kanvorolist.ini")));
    WindowPlaces places(settings);
    qApp->installEventFilter(&places);
    const auto parent = mainWindow();

    const auto dialog = resizableDialog(parent.get());
    dialog->show();
    dialog->move(availableArea().topLeft() + QPoint(10, 10));
    dialog->close();
    places.saveOpenWindows();
    qApp->removeEventFilter(&places);
    // The failed write does not keep the dialog from closing.
    QVERIFY(dialog->isHidden());
    QCOMPARE(settings.readValue(kWindows, QStringLiteral("FRMPROBE")), QString());
}

// QTEST_MAIN builds the QApplication the widgets need and runs each private slot as a test.
QTEST_MAIN(TestWindowPlaces)
#include "tst_windowplaces.moc"
