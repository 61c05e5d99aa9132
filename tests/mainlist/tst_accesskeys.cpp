/*
 * Checks that every window of the program gives each captioned control an Alt key of its own, and
 * that no control needing a key lacks one. programWindows builds each window as its opener would,
 * from a WindowsFixture that supplies a catalogue with one title, the list settings the main
 * window reads at start, and a service and target that do nothing. accessKeys collects the
 * mnemonics of buttons, of labels with a buddy and of menu-bar menus, and records the required
 * ones that have no key. The data-driven test then compares every pair of keys. A second test
 * presses two Alt keys on the generate window and watches the ticks in its field list change.
 */
#include "appglobals.h"
#include "cataloguefixture.h"
#include "entryrequest.h"
#include "frmabout.h"
#include "frmcustomisecss.h"
#include "frmcustomvalues.h"
#include "frmfieldmapping.h"
#include "frmfilter.h"
#include "frmgenerate.h"
#include "frmimport.h"
#include "frmvaluewarnings.h"
#include "frmkanvorodata.h"
#include "frmkanvorolist.h"
#include "frmlibraryfolders.h"
#include "frmlibraryscan.h"
#include "frmmalimport.h"
#include "frmoptionalfields.h"
#include "frmoptionalfieldsentry.h"
#include "frmsearchresult.h"
#include "frmstatistics.h"
#include "frmtorrent.h"
#include "lookupservice.h"
#include "ownedtitles.h"
#include "catalogue.h"
#include "lookuptarget.h"
#include "lookupservices.h"
#include "scriptedanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QStandardPaths>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// A title service that never answers: the results window only needs one to exist.
class SilentService : public LookupService
{
public:
    using LookupService::LookupService;
    QString displayName() const override { return QStringLiteral("Stand-in"); }
    void search(const QString &) override {}
    void fetchDetails(const LookupMatch &) override {}
    void cancel() override {}
};

// A lookup target whose setters do nothing and whose questions answer false or no window, so the
// search results window can be built with no editor to fill.
class NoTarget : public LookupTarget
{
public:
    QWidget *lookupWindow() override { return nullptr; }
    void setFieldText(const QString &, const QString &) override {}
    bool tickGenre(const QString &) override { return false; }
    bool chooseCategory(const QString &) override { return false; }
    void appendSong(const QString &, const QString &, const QString &) override {}
    void appendWebSite(const QString &) override {}
    void setOptionalValue(int, const QString &) override {}
    void addOtherNames(const QList<OtherName> &) override {}
    void fetchCover(const QString &) override {}
};

// A catalogue, the settings a start would have read, and whatever a window needs from its opener.
struct WindowsFixture
{
    // Sets the globals the main window reads when it opens: Show index 0, ascending Anime ID sort
    // as Sort by entry 1, and a width of 1200 for every column. One title is added so that a list
    // has a row.
    WindowsFixture()
    {
        ShowIndex = 0;
        SortOrder = QStringLiteral("ANIMEID ASC");
        SortIndex = 1;
        ColumnWidths.fill(1200);
        catalogue.addTitle(QStringLiteral("A0001"), QStringLiteral("Akira"));
    }
    // Built on the first call and reused afterwards, so the main window and a filter parented to
    // it share one instance within a fixture.
    frmKanvoroList *mainWindow()
    {
        if (!main)
            main = std::make_unique<frmKanvoroList>();
        return main.get();
    }

    ScriptedAnswerer answers;
    CatalogueFixture catalogue;
    SilentService service;
    NoTarget target;
    // Declared last, so it is destroyed first, while the catalogue it reads still exists.
    std::unique_ptr<frmKanvoroList> main;
};

// The choices the generate window takes from the main list: two Show entries with the first
// chosen, three Sort by entries with the second chosen (Anime ID, matching the sort text), and two
// members left empty.
MainListChoices listChoices()
{
    return {{QStringLiteral("All"), QStringLiteral("Favourite animes")},
            0,
            {QStringLiteral("Favourite"), QStringLiteral("Anime ID"), QStringLiteral("Anime Title")},
            1,
            QStringLiteral("ANIMEID ASC"),
            {},
            {}};
}

using WindowMaker = std::function<QWidget *(WindowsFixture &)>;

// Every window of the program, each built as its opener builds it.
const std::vector<std::pair<const char *, WindowMaker>> &programWindows()
{
    // Built once and then reused, so the _data function and the test, which both index it by
    // position, always see the same order and size. Each first member names a data row.
    static const std::vector<std::pair<const char *, WindowMaker>> windows{
        {"main window", [](WindowsFixture &f) -> QWidget * { return f.mainWindow(); }},
        {"filter", [](WindowsFixture &f) -> QWidget * { return new frmFilter(f.mainWindow()); }},
        {"entry editor", [](WindowsFixture &) -> QWidget * { return new frmKanvoroData(EntryRequest{}); }},
        {"optional fields entry", [](WindowsFixture &) -> QWidget * { return new frmOptionalFieldsEntry; }},
        {"search results",
         [](WindowsFixture &f) -> QWidget * { return new frmSearchResult(f.service, f.target, nullptr); }},
        {"field mapping", [](WindowsFixture &) -> QWidget * { return new frmFieldMapping(lookupServiceName()); }},
        {"custom values", [](WindowsFixture &) -> QWidget * { return new frmCustomValues; }},
        {"optional fields setup", [](WindowsFixture &) -> QWidget * { return new frmOptionalFields; }},
        {"generate", [](WindowsFixture &) -> QWidget * { return new frmGenerate(nullptr, ListKind::Html, listChoices()); }},
        {"customise CSS", [](WindowsFixture &) -> QWidget * { return new frmCustomiseCSS; }},
        {"import", [](WindowsFixture &) -> QWidget * { return new frmImport(nullptr, {}); }},
        {"MyAnimeList import",
         [](WindowsFixture &) -> QWidget * {
             // Loaded, so the caption that names the missing categories is the one checked.
             auto *window = new frmMalImport(nullptr, {});
             if (!window->loadFile(QStringLiteral(MAL_FIXTURE)))
                 qWarning("the MyAnimeList fixture did not load");
             return window;
         }},
        {"value warnings",
         [](WindowsFixture &) -> QWidget * {
             return new frmValueWarnings(nullptr, QStringLiteral("Import Warnings"), QStringLiteral("Imported 1 records."),
                                         {{2, QStringLiteral("Rating"), QStringLiteral("Record 2: bad rating")}});
         }},
        {"torrent links", [](WindowsFixture &) -> QWidget * { return new frmTorrent; }},
        {"statistics", [](WindowsFixture &) -> QWidget * { return new frmStatistics(nullptr, {}); }},
        {"about", [](WindowsFixture &) -> QWidget * { return new frmAbout; }},
        {"library folders", [](WindowsFixture &) -> QWidget * { return new frmLibraryFolders; }},
        {"library scan",
         [](WindowsFixture &) -> QWidget * {
             // With a line of what was not read, so its list's label is checked too.
             LibraryScan scan;
             scan.titles = CatalogueTitles::owned(cnCatalogue());
             scan.index.walk.problems.append(QStringLiteral("Missing folder: /media/anime"));
             return new frmLibraryScan(scan);
         }},
    };
    return windows;
}

struct AccessKey
{
    QKeySequence key;
    QString control;
};

// Names a control with its caption for the failure messages; for example, object name cmdOK with
// caption "&OK" gives cmdOK "&OK".
QString described(const QObject *control, const QString &caption)
{
    return control->objectName() + QStringLiteral(" \"") + caption + u'"';
}

// Keyboard users reach a label's buddy by Tab as well; a buddy they cannot reach needs no key of its own.
bool reachedByTab(QWidget *widget)
{
    // A buddy may pass its focus on through focus proxies, so the chain is followed to the widget
    // that takes focus. The TabFocus bit is part of StrongFocus and WheelFocus as well.
    while (widget->focusProxy())
        widget = widget->focusProxy();
    return widget->focusPolicy() & Qt::TabFocus;
}

// The Alt keys of a window: its buttons, the labels that lead to a control, and its menu bar's menus.
// Controls that should have one and have none are added to `missing`.
QList<AccessKey> accessKeys(QWidget *window, QStringList &missing)
{
    // Each entry pairs an Alt key with the control it belongs to; two entries with equal keys make
    // a clash.
    QList<AccessKey> keys;
    const auto take = [&keys, &missing](const QObject *control, const QString &caption, bool required) {
        // mnemonic gives Alt plus the letter after a single ampersand and an empty sequence when
        // there is none, so "Select &All" yields Alt+A.
        const QKeySequence key = QKeySequence::mnemonic(caption);
        // A control with no key is reported only when required; an optional one without a key is
        // left out of the clash check as well.
        if (!key.isEmpty())
            keys.append({key, described(control, caption)});
        else if (required)
            missing << described(control, caption);
    };
    // findChildren also searches child windows parented to this one, so window() keeps only the
    // controls drawn in this window.
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // A button drawn with a picture only (a drop-down arrow, the up-down pair) has no caption to mark.
        if (button->window() == window && !button->text().isEmpty())
            take(button, button->text(), true);
    }
    for (QLabel *label : window->findChildren<QLabel *>()) {
        // A label counts only when it leads to a buddy, and its key is required only when that
        // buddy can also be reached by Tab.
        if (label->window() == window && label->buddy())
            take(label, label->text(), reachedByTab(label->buddy()));
    }
    for (QMenuBar *bar : window->findChildren<QMenuBar *>()) {
        // The top-level menus of the bar never need a key, but any they have still takes part in
        // the clash check.
        for (QAction *menu : bar->actions())
            take(menu, menu->text(), false);
    }
    return keys;
}

}

class TestAccessKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyControlHasItsOwnKey_data();
    void everyControlHasItsOwnKey();
    void altKeyPressesTheButton();
};

void TestAccessKeys::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestAccessKeys::everyControlHasItsOwnKey_data()
{
    QTest::addColumn<int>("window");
    // One row per window, holding its position in programWindows.
    for (size_t i = 0; i < programWindows().size(); ++i)
        QTest::newRow(programWindows()[i].first) << int(i);
}

void TestAccessKeys::everyControlHasItsOwnKey()
{
    QFETCH(int, window);
    WindowsFixture fixture;
    QVERIFY(fixture.catalogue.isValid());
    // Each row gets a fresh fixture. Because owned is declared after the fixture, it is destroyed
    // first, so a filter goes before the main window that is its parent.
    QWidget *built = programWindows()[size_t(window)].second(fixture);
    // The main window belongs to the fixture; every other window to this test.
    std::unique_ptr<QWidget> owned(built == fixture.main.get() ? nullptr : built);

    QStringList missing;
    const QList<AccessKey> keys = accessKeys(built, missing);
    QStringList clashes;
    // Each pair is compared once, with j after i. A key shared by three controls therefore gives
    // three clashes in the message.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        for (qsizetype j = i + 1; j < keys.size(); ++j) {
            if (keys[i].key == keys[j].key)
                clashes << keys[i].key.toString() + QStringLiteral(": ") + keys[i].control + QStringLiteral(" and ")
                               + keys[j].control;
        }
    }
    const QString windowName = built->objectName();
    QVERIFY2(clashes.isEmpty(), qPrintable(windowName + QStringLiteral(" has one key for two controls: ")
                                           + clashes.join(QStringLiteral("; "))));
    QVERIFY2(missing.isEmpty(),
             qPrintable(windowName + QStringLiteral(" has no key for ") + missing.join(QStringLiteral(", "))));
    // A window with no keys at all would pass both checks above, so at least one key is required.
    QVERIFY(!keys.isEmpty());
}

void TestAccessKeys::altKeyPressesTheButton()
{
    WindowsFixture fixture;
    QVERIFY(fixture.catalogue.isValid());
    frmGenerate window(nullptr, ListKind::Html, listChoices());
    QVERIFY(window.loaded());
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *fields = window.findChild<QListWidget *>(QStringLiteral("lstField"));
    QVERIFY(fields && fields->count() > 0);
    const auto ticked = [fields] {
        int count = 0;
        for (int row = 0; row < fields->count(); ++row)
            count += fields->item(row)->checkState() == Qt::Checked ? 1 : 0;
        return count;
    };

    // The key presses the button as a click would show it: down a moment, then released.
    QTest::keyClick(&window, Qt::Key_O, Qt::AltModifier); // Select None
    // Select None goes first so that Select All has ticks to add, whatever the window ticks when
    // it opens. QTRY waits for each press to take effect.
    QTRY_COMPARE(ticked(), 0);
    QTest::keyClick(&window, Qt::Key_A, Qt::AltModifier); // Select All
    QTRY_COMPARE(ticked(), fields->count());
}

int main(int argc, char *argv[])
{
    // The style dialog's browser shares its drawing context with the program's windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Qt reads this attribute only when the application object is made, so it is set before
    // QApplication is built, and the test has a main of its own.
    QApplication app(argc, argv);
    TestAccessKeys test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accesskeys.moc"
