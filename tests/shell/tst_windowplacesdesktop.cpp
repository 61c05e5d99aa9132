#include "inifile.h"
#include "windowplaces.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// Window places on a real X server, first bare and then under a window manager that puts a title bar and borders
// around every window, as a user's desktop does. The test brings its own X server (Xvfb) and window manager
// (openbox) and skips itself where they are not installed.
class TestWindowPlacesDesktop : public QObject
{
    Q_OBJECT

public:
    explicit TestWindowPlacesDesktop(QString display) : m_display(std::move(display)) {}

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void placeHoldsOverTenOpenings_data();
    void placeHoldsOverTenOpenings();

private:
    bool startWindowManager();

    QString m_display;
    QProcess m_windowManager;
};

namespace {

const QString kWindows = QStringLiteral("WINDOWS");

std::unique_ptr<QDialog> probe(QWidget *parent)
{
    auto dialog = std::make_unique<QDialog>(parent);
    dialog->setObjectName(QStringLiteral("frmProbe"));
    auto *layout = new QVBoxLayout(dialog.get());
    layout->addWidget(new QLabel(QStringLiteral("A window whose place is remembered"), dialog.get()));
    dialog->setMinimumSize(240, 160);
    return dialog;
}

// Waits until the desktop has put the window on the screen and, under a window manager, framed it. Qt learns a
// frame only some time after the window appears (and now and then reports none at all), so the wait for it is
// bounded and the place is then read from the window's inside, which Qt always knows.
bool waitUntilPlaced(QWidget &window, bool framed, int timeout = 5000)
{
    if (!QTest::qWaitForWindowExposed(&window, timeout))
        return false;
    if (framed)
        (void)QTest::qWaitFor([&] { return window.frameGeometry().contains(window.geometry(), true); }, 1000);
    QTest::qWait(150); // the last configure events of the window manager
    return true;
}

struct Opening
{
    QRect frame;  // the window with the title bar and borders the window manager adds
    QRect inside; // its contents
};

}

void TestWindowPlacesDesktop::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
}

void TestWindowPlacesDesktop::cleanupTestCase()
{
    if (m_windowManager.state() != QProcess::NotRunning) {
        m_windowManager.terminate();
        if (!m_windowManager.waitForFinished(5000))
            m_windowManager.kill();
        m_windowManager.waitForFinished(2000);
    }
}

bool TestWindowPlacesDesktop::startWindowManager()
{
    if (m_windowManager.state() != QProcess::NotRunning)
        return true;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    m_windowManager.setProcessEnvironment(environment);
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_windowManager.waitForStarted(5000))
        return false;
    // Managing once a window shown gets a frame; the window manager takes a moment to start.
    for (int attempt = 0; attempt < 20; ++attempt) {
        QWidget marker;
        marker.resize(100, 60);
        marker.show();
        const bool framed = QTest::qWaitForWindowExposed(&marker, 500)
            && QTest::qWaitFor([&] { return marker.frameGeometry().contains(marker.geometry(), true); }, 500);
        marker.hide();
        if (framed)
            return true;
        if (m_windowManager.state() == QProcess::NotRunning)
            break;
    }
    qWarning("openbox: %s", m_windowManager.readAllStandardError().constData());
    return false;
}

void TestWindowPlacesDesktop::placeHoldsOverTenOpenings_data()
{
    QTest::addColumn<bool>("windowManager");
    QTest::addColumn<bool>("modal");

    // Bare first: the window manager, once started, stays for the rest of the run.
    QTest::newRow("bare X server") << false << false;
    QTest::newRow("bare X server, modal") << false << true;
    QTest::newRow("window manager") << true << false;
    QTest::newRow("window manager, modal") << true << true;
}

void TestWindowPlacesDesktop::placeHoldsOverTenOpenings()
{
    QFETCH(bool, windowManager);
    QFETCH(bool, modal);
    if (windowManager && !startWindowManager())
        QSKIP("openbox could not start on the test's X server");

    QTemporaryDir dir;
    IniFile settings;
    settings.setFile(dir.filePath(QStringLiteral("kanvorolist.ini")));
    WindowPlaces places(settings);
    qApp->installEventFilter(&places);
    const auto removeFilter = qScopeGuard([&] { qApp->removeEventFilter(&places); });

    QWidget parent;
    parent.setObjectName(QStringLiteral("frmKanvoroList"));
    parent.setGeometry(80, 60, 900, 640);
    parent.show();
    QVERIFY(waitUntilPlaced(parent, windowManager));

    // The user moves the window somewhere and sizes it, then closes it.
    QList<Opening> openings;
    {
        const auto dialog = probe(&parent);
        dialog->show();
        QVERIFY(waitUntilPlaced(*dialog, windowManager));
        dialog->resize(420, 300);
        dialog->move(310, 230);
        QTest::qWait(300);
        openings.append({dialog->frameGeometry(), dialog->geometry()});
        dialog->close();
    }
    // Ten more openings, each a new window as the program makes them, each closed where it opened.
    for (int i = 0; i < 10; ++i) {
        const auto dialog = probe(&parent);
        Opening seen;
        if (modal) {
            QTimer::singleShot(0, dialog.get(), [&] {
                if (waitUntilPlaced(*dialog, windowManager))
                    seen = {dialog->frameGeometry(), dialog->geometry()};
                dialog->reject();
            });
            dialog->exec();
        } else {
            dialog->show();
            QVERIFY2(waitUntilPlaced(*dialog, windowManager),
                     qPrintable(QStringLiteral("opening %1 at %2,%3").arg(i + 1).arg(dialog->x()).arg(dialog->y())));
            seen = {dialog->frameGeometry(), dialog->geometry()};
            dialog->close();
        }
        openings.append(seen);
    }
    // Under the window manager the user's place is a framed one; the window's inside is found there again and
    // again, so its frame (the same decoration each time) is too.
    if (windowManager)
        QVERIFY(openings.constFirst().frame.contains(openings.constFirst().inside, true));
    for (int i = 1; i < openings.size(); ++i) {
        QVERIFY2(openings.at(i).inside == openings.constFirst().inside,
                 qPrintable(QStringLiteral("opening %1: inside %2,%3 %4x%5; first: %6,%7 %8x%9")
                                .arg(i)
                                .arg(openings.at(i).inside.x())
                                .arg(openings.at(i).inside.y())
                                .arg(openings.at(i).inside.width())
                                .arg(openings.at(i).inside.height())
                                .arg(openings.constFirst().inside.x())
                                .arg(openings.constFirst().inside.y())
                                .arg(openings.constFirst().inside.width())
                                .arg(openings.constFirst().inside.height())));
    }
    // What the settings keep is where the user left the window's inside.
    QCOMPARE(readWindowPlace(settings.readValue(kWindows, QStringLiteral("FRMPROBE"))),
             (WindowPlace{openings.constFirst().inside.topLeft(), openings.constFirst().inside.size()}));
}

namespace {

// An X server of the test's own, on a display number the server picks; stopped when the test ends.
class TestServer
{
public:
    bool start()
    {
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                 QStringLiteral("-screen"), QStringLiteral("0"),
                                                 QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"),
                                                 QStringLiteral("tcp")});
        if (!m_server.waitForStarted(5000))
            return false;
        QByteArray number;
        while (!number.contains('\n') && m_server.waitForReadyRead(10000))
            number += m_server.readAllStandardOutput();
        number = number.trimmed();
        bool ok = false;
        number.toInt(&ok);
        if (!ok)
            return false;
        display = QStringLiteral(":") + QString::fromLatin1(number);
        return true;
    }
    ~TestServer()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
            m_server.waitForFinished(2000);
        }
    }

    QString display;

private:
    QProcess m_server;
};

}

int main(int argc, char *argv[])
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
        std::printf("SKIP: this test needs Xvfb and openbox\n");
        return 0;
    }
    TestServer server;
    if (!server.start()) {
        std::printf("FAIL: Xvfb did not start\n");
        return 1;
    }
    qputenv("DISPLAY", server.display.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    TestWindowPlacesDesktop test(server.display);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowplacesdesktop.moc"
