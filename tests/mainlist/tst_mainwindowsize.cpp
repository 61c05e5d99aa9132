#include "animelistmodel.h"
#include "appglobals.h"
#include "catalogue.h"
#include "frmkanvorolist.h"
#include "inifile.h"
#include "loadkanvorolist.h"
#include "scriptedanswerer.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QScreen>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The main window as it first opens on a common desktop screen of 1600 x 1000 pixels (the test's own screen).
class TestMainWindowSize : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void opensShowingEveryColumn_data();
    void opensShowingEveryColumn();
};

namespace {

const QSize kScreen(1600, 1000);

// Starts the program on a program folder holding the delivered settings, with [PREF] changed as given, and
// shows its main window.
std::unique_ptr<frmKanvoroList> startWith(const QTemporaryDir &dir, const QList<IniFile::Entry> &changes)
{
    AppPath = dir.path() + u'/';
    AppVersion = QStringLiteral("1.8.3");
    ensureSettingsFile(AppPath);
    if (!changes.isEmpty()) {
        IniFile edit;
        edit.setFile(AppPath + QStringLiteral("kanvorolist.ini"));
        edit.writeValues(changes);
    }
    ScriptedAnswerer answers;
    std::unique_ptr<frmKanvoroList> window;
    setMainWindowShower([&] {
        window = std::make_unique<frmKanvoroList>();
        window->showWithSavedGeometry();
    });
    LoadKanvoroList();
    setMainWindowShower({});
    if (!answers.shown().isEmpty())
        qWarning("%s", qPrintable(answers.lastText()));
    return window;
}

}

void TestMainWindowSize::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), kScreen);
}

void TestMainWindowSize::opensShowingEveryColumn_data()
{
    QTest::addColumn<QString>("width");  // [PREF] WIDTH, or empty for the delivered value
    QTest::addColumn<QString>("height");
    QTest::addColumn<QSize>("size");     // the size the user keeps, or empty where the screen bounds it

    QTest::newRow("first start") << QString() << QString() << QSize();
    QTest::newRow("the user's smaller size") << QStringLiteral("9000") << QStringLiteral("6000") << QSize(600, 400);
    QTest::newRow("the user's larger size") << QStringLiteral("21000") << QStringLiteral("12000") << QSize(1400, 800);
    QTest::newRow("kept from a larger screen") << QStringLiteral("32000") << QStringLiteral("24000") << QSize();
}

void TestMainWindowSize::opensShowingEveryColumn()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QSize, size);
    QTemporaryDir dir;
    QList<IniFile::Entry> changes;
    if (!width.isEmpty())
        changes = {{QStringLiteral("PREF"), QStringLiteral("WIDTH"), width},
                   {QStringLiteral("PREF"), QStringLiteral("HEIGHT"), height}};
    const struct Closer {
        ~Closer() { CloseCatalogue(); }
    } closer;
    const std::unique_ptr<frmKanvoroList> window = startWith(dir, changes);
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    // Within the screen, room left for a desktop's frame.
    const QRect screen = window->screen()->availableGeometry();
    QVERIFY2(screen.contains(window->geometry()), qPrintable(QStringLiteral("%1x%2 at %3,%4")
                                                              .arg(window->width()).arg(window->height())
                                                              .arg(window->x()).arg(window->y())));
    if (size.isValid())
        QCOMPARE(window->size(), size);

    // Every caption of the delivered columns whole beside its sort arrow.
    const QTableView *list = window->list();
    const QHeaderView *header = list->horizontalHeader();
    QStringList cut;
    for (int column = 0; column < AnimeListModel::ColumnCount; ++column) {
        if (header->sectionSize(column) < header->sectionSizeHint(column))
            cut << QStringLiteral("%1: %2 px, its caption and sort arrow %3 px")
                       .arg(AnimeListModel::headerText(column))
                       .arg(header->sectionSize(column))
                       .arg(header->sectionSizeHint(column));
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    // At first start every column is in view, none past the list's right edge.
    if (width.isEmpty())
        QVERIFY2(header->length() <= list->viewport()->width(),
                 qPrintable(QStringLiteral("columns %1 px, list %2 px").arg(header->length()).arg(list->viewport()->width())));
}

int main(int argc, char *argv[])
{
    // A screen of the size users commonly have, not the offscreen platform's small default.
    QTemporaryDir screens;
    const QString config = screens.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QStringLiteral("{\"screens\": [{\"name\": \"desktop\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                     "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                          .arg(kScreen.width())
                          .arg(kScreen.height())
                          .toUtf8())
            < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    QApplication app(argc, argv);
    TestMainWindowSize test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindowsize.moc"
