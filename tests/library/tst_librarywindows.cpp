// The library's windows and its watch: Library Folders, Library Scan (with a folder of real-world names for ten
// titles), the editor's list of episodes on disk, the watcher raising a count for a new file, and the progress
// box leaving a hung walk behind.
#include "backgroundwork.h"
#include "catalogue.h"
#include "cataloguefixture.h"
#include "failure.h"
#include "testsuite.h"
#include "diskepisodes.h"
#include "fileopener.h"
#include "entryeditor.h"
#include "frmkanvorodata.h"
#include "frmlibraryfolders.h"
#include "librarycommands.h"
#include "frmlibraryscan.h"
#include "inifile.h"
#include "appglobals.h"
#include "libraryassignments.h"
#include "librarycache.h"
#include "libraryfixture.h"
#include "librarysession.h"
#include "librarywatcher.h"
#include "ownedtitles.h"
#include "scriptedanswerer.h"
#include "sql.h"

#include <QComboBox>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>
#include <QProgressDialog>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <atomic>
#include <cstdio>

namespace {

// Reads one integer column of the title's ANIME row through the catalogue connection the windows
// write through. The column name is pasted into the SQL text rather than bound, so callers pass
// only fixed names such as EPIDL or EPICOPIED.
int countOf(const QString &animeId, const char *column)
{
    return scalar(cnCatalogue(), QStringLiteral("SELECT %1 FROM ANIME WHERE ANIMEID = ?").arg(QLatin1StringView(column)),
                  {animeId})
        .toInt();
}

// The catalogue file read by a connection of its own, as the sqlite3 tool would read it.
int storedCount(const QString &animeId)
{
    // -1 survives when the file cannot be opened or holds no row for the id, so it is never
    // mistaken for a stored count of 0.
    int value = -1;
    {
        // A second, named connection to the same DBPath file sees the file as stored, apart from
        // the catalogue connection the code under test uses.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outside"));
        db.setDatabaseName(DBPath);
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT EPIDL FROM ANIME WHERE ANIMEID = ?"));
            query.addBindValue(animeId);
            if (query.exec() && query.next())
                value = query.value(0).toInt();
        }
    }
    // The inner block destroys the QSqlDatabase handle and its query first; Qt requires that no
    // copy of a connection is still in use when it is removed by name.
    QSqlDatabase::removeDatabase(QStringLiteral("outside"));
    return value;
}

// Builds a scan the way the windows get one: the files walked under the given folders, matched
// against the titles owned in the catalogue and the series assignments stored in Settings. Tests
// hand its index to the session or read its unmatched list.
LibraryScan scanOf(const QList<LibraryFolder> &folders)
{
    return matchLibrary(walkLibrary(folders), CatalogueTitles::owned(cnCatalogue()),
                        readLibraryAssignments(Settings), {});
}

// Returns the first top-level row whose first column starts with the given text, or nullptr when
// none does. A prefix is enough because some rows add a note after the title, as Bocchi's does; a
// prefix shared by two rows gives the one listed first.
QTreeWidgetItem *rowNamed(QTreeWidget *list, const QString &start)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0).startsWith(start))
            return list->topLevelItem(i);
    }
    return nullptr;
}

// Ten titles as people keep them: bracketed groups, "Ep07", "S02E05", "2nd Season", "316-317", a film, folders
// per series, extras and unfinished downloads beside the episodes.
struct RealTitle
{
    // Catalogue id the title is added under; C0001 gets a count only through the assignment the
    // test makes.
    const char *id;
    const char *title;
    // Written to EPITOTAL before the scan.
    int total;
    int downloaded; // expected after Apply
};
// Each expected count follows from kRealFiles: Frieren has 08 and 09, while NCOP is an extra, 10
// is still a .part and 28 sits under .trash, so 9; One Piece reaches 317 through the double file
// 316-317; Trigun Ep08 gives 8; S02E05 gives 5; the film counts 1; the Bocchi batch 01-12 gives
// 12. The count is the highest episode found, not the number of files.
const RealTitle kRealTitles[] = {
    {"S0001", "Sousou no Frieren", 28, 9},
    {"O0001", "One Piece", 1100, 317},
    {"T0001", "Trigun", 26, 8},
    {"S0002", "Shingeki no Kyojin Season 2", 12, 5},
    {"V0001", "Vinland Saga Season 2", 24, 3},
    {"K0001", "Kimi no Na wa.", 1, 1},
    {"M0001", "Mushishi", 26, 12},
    {"C0001", "Cowboy Bebop", 26, 0},   // its files are named by session: listed unmatched
    {"K0002", "Kaguya-sama wa Kokurasetai", 12, 10},
    {"B0001", "Bocchi the Rock!", 12, 12},
};
// Paths are relative to the Anime root; a slash puts a file into a subfolder of that root.
const char *const kRealFiles[] = {
    "[SubsPlease] Sousou no Frieren - 09 (1080p) [A1B2C3D4].mkv",
    "[SubsPlease] Sousou no Frieren - 08 (1080p) [0F1E2D3C].mkv",
    "[SubsPlease] Sousou no Frieren - NCOP (1080p).mkv",
    "[SubsPlease] Sousou no Frieren - 10 (1080p).mkv.part",
    "One Piece/[HorribleSubs] One Piece - 316-317 [720p].mkv",
    "One Piece/[HorribleSubs] One Piece - 315 [720p].mkv",
    "Trigun/Trigun_Ep07_DVD.avi",
    "Trigun/Trigun_Ep08_DVD.avi",
    "Shingeki.no.Kyojin.S02E05.1080p.BluRay.x264-GRP.mkv",
    "[Judas] Vinland Saga 2nd Season - 03 [1080p].mkv",
    "Movies/Kimi no Na wa. (2016) [BD 1080p].mkv",
    "Mushishi/Ep 12 - One-Eyed Fish.mkv",
    "Mushishi/Ep 11.mkv",
    "CB/Session 05 - Ballad of Fallen Angels.mkv",
    "Kaguya-sama wa Kokurasetai/[Erai-raws] Kaguya-sama wa Kokurasetai - 10 [1080p].mkv",
    "Bocchi the Rock!/[ASW] Bocchi the Rock! - 01-12 [1080p HEVC][Batch].mkv",
    ".trash/[SubsPlease] Sousou no Frieren - 28 (1080p).mkv",
};

// Replaces the global folder chooser for its lifetime with one that returns the given answers in
// order, one per call, and an empty string once they run out; the destructor puts the previous
// chooser back so later tests get the usual one.
class FolderChooserStandIn
{
public:
    explicit FolderChooserStandIn(QStringList answers)
        : m_previous(setFolderChooser([answers](QWidget *, const QString &) mutable {
            return answers.isEmpty() ? QString() : answers.takeFirst();
        }))
    {
    }
    ~FolderChooserStandIn() { setFolderChooser(m_previous); }

private:
    FolderChooser m_previous;
};

// Replaces the global file opener with one that records each URL asked for and reports success, so
// no desktop program starts; the previous opener is restored on destruction.
class OpenerStandIn
{
public:
    OpenerStandIn()
        : m_previous(setFileOpener([this](const QUrl &url) {
            opened.append(url);
            return true;
        }))
    {
    }
    ~OpenerStandIn() { setFileOpener(m_previous); }
    QList<QUrl> opened;

private:
    FileOpener m_previous;
};

}

// Each test builds its own catalogue, scratch folders, chooser and opener; the LibrarySession
// singleton and the watcher's limit outlive a test, so cleanup resets them.
class LibraryWindowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test. Clearing the list refresher matters because watcherCountsNewFiles
    // installs one that captures a local counter by reference, which would dangle once that test
    // returns; the watch limit goes back to -1 after watcherSaysOnceWhenItCannotWatchEveryFolder
    // lowers it to 2.
    void cleanup()
    {
        LibrarySession::instance().stop();
        LibrarySession::instance().setListRefresher({});
        LibraryWatcher::setMostWatches(-1);
    }

    // Walks the folders window through adding, refusing a duplicate and deleting, checking the
    // rows and the ini file after each step. Column 1 of a row is the kind and column 2 whether
    // the folder exists.
    void foldersWindowAddsAndRemoves()
    {
        CatalogueFixture catalogue;
        QVERIFY(catalogue.isValid());
        ScriptedAnswerer answerer;
        ScratchDir dir;
        const QString downloads = dir.filePath(QStringLiteral("Downloads"));
        const QString archive = dir.filePath(QStringLiteral("Archive"));
        QVERIFY(QDir().mkpath(downloads));
        // One answer is used per Add click: Downloads, which exists; Archive, never created, so
        // Missing; then Downloads with a trailing slash, which the window must treat as the same
        // folder.
        FolderChooserStandIn chooser({downloads, archive, downloads + u'/'});
        // A folder that went missing stays listed, marked.
        Settings.writeValue(QStringLiteral("LIBRARY"), QStringLiteral("DOWNLOADED1"), dir.filePath(QStringLiteral("Gone")));

        frmLibraryFolders window;
        auto *list = window.findChild<QTreeWidget *>(QStringLiteral("lvwFolders"));
        QCOMPARE(list->topLevelItemCount(), 1);
        QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("Missing"));
        window.findChild<QPushButton *>(QStringLiteral("cmdAdd"))->click();
        auto *kind = window.findChild<QComboBox *>(QStringLiteral("cboKind"));
        // Index 1 of the kind box is Copied, as the second added row and the COPIED1 key show.
        kind->setCurrentIndex(1);
        window.findChild<QPushButton *>(QStringLiteral("cmdAdd"))->click();
        QCOMPARE(list->topLevelItemCount(), 3);
        QCOMPARE(list->topLevelItem(1)->text(2), QStringLiteral("Found"));
        QCOMPARE(list->topLevelItem(2)->text(1), QStringLiteral("Copied"));
        QCOMPARE(list->topLevelItem(2)->text(2), QStringLiteral("Missing"));
        // The same folder again is refused.
        window.findChild<QPushButton *>(QStringLiteral("cmdAdd"))->click();
        QVERIFY(answerer.lastText().contains(QStringLiteral("a library folder already")));
        QCOMPARE(list->topLevelItemCount(), 3);

        // A fresh IniFile on IniPath shows the window saved each folder at once; keys are numbered
        // per kind, so the second Downloaded folder is DOWNLOADED2 while the first Copied one is
        // COPIED1.
        IniFile file;
        file.setFile(IniPath);
        QCOMPARE(file.readValue(QStringLiteral("LIBRARY"), QStringLiteral("DOWNLOADED2")), downloads);
        QCOMPARE(file.readValue(QStringLiteral("LIBRARY"), QStringLiteral("COPIED1")), archive);

        // Delete on the list removes the current folder, leaving no gap.
        list->setFocus();
        // Row 0 is the missing Gone folder, so after the delete Downloads and Archive remain.
        list->setCurrentItem(list->topLevelItem(0));
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(list->topLevelItemCount(), 2);
        // setFile again re-reads the file after the delete.
        file.setFile(IniPath);
        QCOMPARE(readLibraryFolders(file),
                 QList<LibraryFolder>({{downloads, LibraryKind::Downloaded}, {archive, LibraryKind::Copied}}));
        // changed() must report that the folder list was edited while the window was open.
        QVERIFY(window.changed());
    }

    // The folder of real names for ten titles: Scan, then Apply, gives each its downloaded count; the file read as
    // no title is listed and can be assigned; a lower count on disk is changed only when ticked.
    void scanWindowAppliesRealNames()
    {
        CatalogueFixture catalogue;
        QVERIFY(catalogue.isValid());
        ScriptedAnswerer answerer;
        // Every title starts with EPIDL 0, as the 0 → 9 row below shows, and the total from the
        // table.
        for (const RealTitle &title : kRealTitles) {
            catalogue.addTitle(QString::fromLatin1(title.id), QString::fromLatin1(title.title));
            runSql(cnCatalogue(), QStringLiteral("UPDATE ANIME SET EPITOTAL = ? WHERE ANIMEID = ?"),
                   {title.total, QString::fromLatin1(title.id)});
        }
        // Bocchi's count is higher than what is on disk: listed, lowered only when ticked.
        runSql(cnCatalogue(), QStringLiteral("UPDATE ANIME SET EPIDL = 12, EPICOPIED = 12 WHERE ANIMEID = 'B0001'"));
        ScratchDir dir;
        // The root is kept as encoded bytes, the form LibraryTree::addFile takes and the index
        // reports folders in.
        const QByteArray root = QFile::encodeName(dir.filePath(QStringLiteral("Anime")));
        for (const char *file : kRealFiles)
            QVERIFY(LibraryTree::addFile(root, file));
        // A second root, scanned below as Copied, holds only Bocchi episode 03, so Bocchi's copied
        // count would fall from 12 to 3.
        QVERIFY(LibraryTree::addFile(QFile::encodeName(dir.filePath(QStringLiteral("Burned"))),
                                     "Bocchi the Rock! - 03.mkv"));

        frmLibraryScan window(scanOf({{QFile::decodeName(root), LibraryKind::Downloaded},
                                      {dir.filePath(QStringLiteral("Burned")), LibraryKind::Copied}}));
        auto *changes = window.findChild<QTreeWidget *>(QStringLiteral("lvwChanges"));
        auto *unmatched = window.findChild<QTreeWidget *>(QStringLiteral("lvwUnmatched"));
        // Only the Cowboy Bebop file is unmatched: its name gives a session number but no title.
        QCOMPARE(unmatched->topLevelItemCount(), 1);
        QVERIFY(unmatched->topLevelItem(0)->text(0).endsWith(QStringLiteral("CB/Session 05 - Ballad of Fallen Angels.mkv")));
        QTreeWidgetItem *frieren = rowNamed(changes, QStringLiteral("Sousou no Frieren"));
        QVERIFY(frieren);
        // Column 1 shows the downloaded count as old → new and column 3 the episodes found as a
        // first–last range, so 08 and 09 give 8–9.
        QCOMPARE(frieren->text(1), QStringLiteral("0 \u2192 9"));
        QCOMPARE(frieren->text(3), QStringLiteral("8\u20139"));
        // The 316-317 file counts both numbers, so together with 315 the range runs 315–317.
        QCOMPARE(rowNamed(changes, QStringLiteral("One Piece"))->text(3), QStringLiteral("315\u2013317"));
        QTreeWidgetItem *bocchi = rowNamed(changes, QStringLiteral("Bocchi the Rock! (lower on disk)"));
        QVERIFY(bocchi);
        // A row whose count would go down starts unticked; column 2 is the copied count, falling
        // from 12 to the 3 found under Burned.
        QCOMPARE(bocchi->checkState(0), Qt::Unchecked);
        QCOMPARE(bocchi->text(2), QStringLiteral("12 \u2192 3"));

        // Assigning the unmatched file's series to Cowboy Bebop lists the title.
        unmatched->setCurrentItem(unmatched->topLevelItem(0));
        auto *assign = window.findChild<QComboBox *>(QStringLiteral("cboAssign"));
        // The typed title is lowercase, and the assignment still finds Cowboy Bebop.
        assign->setEditText(QStringLiteral("cowboy bebop"));
        window.findChild<QPushButton *>(QStringLiteral("cmdAssign"))->click();
        // Once assigned, the file leaves the unmatched list and Session 05 becomes episode 5 of
        // Cowboy Bebop.
        QCOMPARE(unmatched->topLevelItemCount(), 0);
        QTreeWidgetItem *bebop = rowNamed(changes, QStringLiteral("Cowboy Bebop"));
        QVERIFY(bebop);
        QCOMPARE(bebop->text(1), QStringLiteral("0 \u2192 5"));
        // The prefix finds the same Bocchi row as before, being the first that starts with the
        // title; ticking it lets Apply lower the copied count.
        rowNamed(changes, QStringLiteral("Bocchi the Rock!"))->setCheckState(0, Qt::Checked);

        window.findChild<QPushButton *>(QStringLiteral("cmdApply"))->click();
        QVERIFY(window.applied());
        // No message box may appear during Apply; if one does, its text is printed.
        QVERIFY2(answerer.shown().isEmpty(), qPrintable(answerer.lastText()));
        for (const RealTitle &title : kRealTitles) {
            // Cowboy Bebop's table entry is 0 because its count comes only from the assignment,
            // which gives 5.
            const int expected = QByteArray(title.id) == "C0001" ? 5 : title.downloaded;
            QCOMPARE(storedCount(QString::fromLatin1(title.id)), expected);
        }
        // Bocchi's EPIDL stays 12 because the batch still covers 12 episodes; only the ticked
        // copied count drops.
        QCOMPARE(countOf(QStringLiteral("B0001"), "EPICOPIED"), 3);
        // The assignment is remembered for the next scan.
        IniFile file;
        file.setFile(IniPath);
        // The assignment is kept in the ini file with the title's id as its value.
        QCOMPARE(readLibraryAssignments(file).values(), QStringList({QStringLiteral("C0001")}));
        // scanOf reads the assignments from Settings again, so the same file now matches and
        // nothing is left unmatched.
        QVERIFY(scanOf({{QFile::decodeName(root), LibraryKind::Downloaded}}).unmatched.isEmpty());
    }

    // Close must leave the catalogue alone even though the scan found a change: applied() stays
    // false and EPIDL stays 0.
    void scanWindowCloseWritesNothing()
    {
        CatalogueFixture catalogue;
        QVERIFY(catalogue.isValid());
        catalogue.addTitle(QStringLiteral("S0001"), QStringLiteral("Sousou no Frieren"));
        ScratchDir dir;
        QVERIFY(LibraryTree::addFile(QFile::encodeName(dir.path()), "Sousou no Frieren - 05.mkv"));
        frmLibraryScan window(scanOf({{dir.path(), LibraryKind::Downloaded}}));
        QCOMPARE(window.findChild<QTreeWidget *>(QStringLiteral("lvwChanges"))->topLevelItemCount(), 1);
        window.findChild<QPushButton *>(QStringLiteral("cmdClose"))->click();
        QVERIFY(!window.applied());
        QCOMPARE(countOf(QStringLiteral("S0001"), "EPIDL"), 0);
    }

    // Double-click or Enter on an episode opens that very file, through the desktop's opener.
    void editorListOpensTheEpisode()
    {
        CatalogueFixture catalogue;
        QVERIFY(catalogue.isValid());
        catalogue.addTitle(QStringLiteral("S0001"), QStringLiteral("Sousou no Frieren"));
        ScratchDir dir;
        const QByteArray root = QFile::encodeName(dir.path());
        // Episode 02 is added before 01 and one file sits outside the Frieren folder, so both the
        // list's order and its folder column are tested.
        QVERIFY(LibraryTree::addFile(root, "Frieren/Sousou no Frieren - 02.mkv"));
        QVERIFY(LibraryTree::addFile(root, "Frieren/Sousou no Frieren - 01.mkv"));
        QVERIFY(LibraryTree::addFile(root, "Sousou no Frieren - 03 \xE9.mkv"));
        LibrarySession::instance().replaceIndex(scanOf({{dir.path(), LibraryKind::Downloaded}}).index);
        // A title with no files on disk gets no list at all.
        QVERIFY(!diskEpisodesFor(nullptr, QStringLiteral("X0001")));
        OpenerStandIn opener;
        DiskEpisodesList list(QStringLiteral("S0001"));
        // Rows sort by episode: column 0 holds the number, column 1 the file name, column 2 the
        // folder holding it.
        QCOMPARE(list.topLevelItemCount(), 3);
        QCOMPARE(list.topLevelItem(0)->text(0), QStringLiteral("01"));
        QCOMPARE(list.topLevelItem(1)->text(1), QStringLiteral("Sousou no Frieren - 02.mkv"));
        QCOMPARE(list.topLevelItem(1)->text(2), dir.filePath(QStringLiteral("Frieren")));
        // The list must be shown and active for visualItemRect and the simulated mouse and key
        // events to reach it.
        QVERIFY(showActive(list));
        const QRect second = list.visualItemRect(list.topLevelItem(1));
        // Double-clicks the 02 row.
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(opener.opened.size(), 1);
        // Row 2 is the file at the root whose name has a raw byte in it.
        list.setCurrentItem(list.topLevelItem(2));
        QTest::keyClick(&list, Qt::Key_Return);
        QCOMPARE(opener.opened.size(), 2);
        QCOMPARE(opener.opened.at(0), QUrl::fromLocalFile(dir.filePath(QStringLiteral("Frieren/Sousou no Frieren - 02.mkv"))));
        // A name that is not UTF-8 is opened by its own bytes.
        QVERIFY(opener.opened.at(1).toEncoded(QUrl::FullyEncoded).endsWith("-%2003%20%E9.mkv"));
        // Two of the three files are in Frieren, so that folder is the one given for the title, as
        // raw bytes under the root.
        QCOMPARE(LibrarySession::instance().index().folderOf(QStringLiteral("S0001")), root + "/Frieren");
    }

    // The editor of a title with files on disk lists them under its fields; double-click opens the one clicked.
    // A title without files keeps the editor as it was.
    void editorShowsTheEpisodesOnDisk()
    {
        CatalogueFixture catalogue;
        QVERIFY(catalogue.isValid());
        ScriptedAnswerer answerer;
        catalogue.addTitle(QStringLiteral("S0001"), QStringLiteral("Sousou no Frieren"));
        catalogue.addTitle(QStringLiteral("M0001"), QStringLiteral("Mushishi"));
        ScratchDir dir;
        QVERIFY(LibraryTree::addFile(QFile::encodeName(dir.path()), "Sousou no Frieren - 05.mkv"));
        LibrarySession::instance().replaceIndex(scanOf({{dir.path(), LibraryKind::Downloaded}}).index);
        // The editor builds its disk list through the installed maker; it is reset at the end so
        // other tests get editors without it.
        setDiskEpisodesMaker(&diskEpisodesFor);
        OpenerStandIn opener;
        // Mushishi has no files in the index, so its editor gets no list.
        frmKanvoroData plain(EntryRequest{EntryMode::Edit, QStringLiteral("M0001"), {}, {}});
        QVERIFY(!plain.findChild<QTreeWidget *>(QStringLiteral("lvwDiskEpisodes")));
        frmKanvoroData editor(EntryRequest{EntryMode::Edit, QStringLiteral("S0001"), {}, {}});
        QVERIFY(editor.Form_Load());
        auto *list = editor.findChild<QTreeWidget *>(QStringLiteral("lvwDiskEpisodes"));
        QVERIFY(list);
        // The list adds height to the editor, and its bottom-right corner must fall inside the
        // editor's geometry.
        QVERIFY(editor.height() > plain.height());
        QVERIFY(editor.geometry().contains(editor.mapTo(&editor, list->geometry().bottomRight())));
        // The label is the list's buddy, so the label's shortcut moves focus to the list.
        QCOMPARE(editor.findChild<QLabel *>(QStringLiteral("lblDiskEpisodes"))->buddy(), list);
        QVERIFY(showActive(editor));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
        QCOMPARE(opener.opened, QList<QUrl>({QUrl::fromLocalFile(dir.filePath(QStringLiteral("Sousou no Frieren - 05.mkv")))}));
        // reject() dismisses the editor without saving.
        editor.reject();
        setDiskEpisodesMaker({});
    }

    // Runs openFolderFromTheList once on a table and once on an icon grid that shares the table's
    // model and selection.
    void openFolderFromTheList_data()
    {
        QTest::addColumn<bool>("coverGrid");
        QTest::newRow("the list") << false;
        QTest::newRow("the same titles as a grid of covers") << true;
    }

    // The list's context menu offers Open Folder for a title with files on disk, which opens the folder holding
    // most of them; a title without files gets no such menu. A grid of the same titles offers the same.
    void openFolderFromTheList()
    {
        QFETCH(bool, coverGrid);
        CatalogueFixture catalogue;
        QVERIFY(catalogue.isValid());
        ScriptedAnswerer answerer;
        catalogue.addTitle(QStringLiteral("M0001"), QStringLiteral("Mushishi"));
        ScratchDir dir;
        const QByteArray root = QFile::encodeName(dir.path());
        // Two files in Mushishi and one at the root make Mushishi the folder holding most of them.
        for (const char *file : {"Mushishi/Ep 01.mkv", "Mushishi/Ep 02.mkv", "Mushishi - 03.mkv"})
            QVERIFY(LibraryTree::addFile(root, file));
        LibrarySession::instance().replaceIndex(scanOf({{dir.path(), LibraryKind::Downloaded}}).index);

        QWidget window;
        QMenu setup;
        QMenu stuffs;
        // Two rows carry their ids in kIdRole; X0001 is not in the catalogue and has no files, so
        // it must get no menu.
        QStandardItemModel model(2, 1);
        constexpr int kIdRole = Qt::UserRole + 1;
        model.setData(model.index(0, 0), QStringLiteral("M0001"), kIdRole);
        model.setData(model.index(1, 0), QStringLiteral("X0001"), kIdRole);
        model.setData(model.index(0, 0), QStringLiteral("Mushishi"));
        model.setData(model.index(1, 0), QStringLiteral("Xam'd"));
        auto *table = new QTableView(&window);
        table->setModel(&model);
        // Given both menus and the table, addLibraryCommands adds the Library Folders and Ctrl+L
        // actions to the menus and the folder menu to the table.
        addLibraryCommands(&window, &setup, &stuffs, table, kIdRole, {});
        QAbstractItemView *list = table;
        // The grid shares the table's selection model, so a title chosen in the grid shows as the
        // table's current index; it gets its own addFolderMenu because the commands were attached
        // to the table.
        if (coverGrid) {
            auto *grid = new QListView(&window);
            grid->setViewMode(QListView::IconMode);
            grid->setModel(&model);
            grid->setSelectionModel(table->selectionModel());
            grid->setGeometry(table->geometry());
            table->hide();
            addFolderMenu(grid, kIdRole);
            list = grid;
        }
        QCOMPARE(setup.actions().constLast()->objectName(), QStringLiteral("mnuLibraryFolders"));
        QCOMPARE(stuffs.actions().constLast()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
        QVERIFY(showActive(window));
        // Waits until layout gives row 1 a real rectangle, so the clicks land on items.
        QTRY_VERIFY(list->visualRect(model.index(1, 0)).isValid());

        OpenerStandIn opener;
        QStringList offered;
        // Arms a timer before asking for the menu so it runs while the popup is shown: it records
        // the offered actions by name, triggers the first and closes the menu. Emitting
        // customContextMenuRequested replaces a real right click, and the 200 ms wait lets the 100
        // ms timer fire.
        const auto rightClick = [&](int row) {
            QTimer::singleShot(100, [&offered] {
                if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                    for (QAction *action : menu->actions())
                        offered.append(action->objectName());
                    menu->actions().constFirst()->trigger();
                    menu->close();
                }
            });
            const QPoint at = list->visualRect(model.index(row, 0)).center();
            Q_EMIT list->customContextMenuRequested(at);
            QTest::qWait(200);
        };
        rightClick(0);
        QCOMPARE(table->currentIndex().row(), 0); // the title clicked is the one chosen, in either view
        QCOMPARE(offered, QStringList({QStringLiteral("mnuOpenFolder")}));
        QCOMPARE(opener.opened, QList<QUrl>({QUrl::fromLocalFile(dir.filePath(QStringLiteral("Mushishi")))}));
        offered.clear();
        rightClick(1);
        // Row 1 has no files, so no popup opens and the opener is not called again.
        QVERIFY(offered.isEmpty());
        QCOMPARE(opener.opened.size(), 1);
    }

    // A file renamed into a watched folder raises its title's count and runs the list's refresh; deleting it
    // lowers nothing; a folder moved in is watched and counted.
    void watcherCountsNewFiles()
    {
        CatalogueFixture catalogue;
        QVERIFY(catalogue.isValid());
        catalogue.addTitle(QStringLiteral("S0001"), QStringLiteral("Sousou no Frieren"));
        catalogue.addTitle(QStringLiteral("M0001"), QStringLiteral("Mushishi"));
        ScratchDir dir;
        const QByteArray root = QFile::encodeName(dir.filePath(QStringLiteral("lib")));
        QVERIFY(LibraryTree::addFile(root, "Sousou no Frieren - 01.mkv"));
        // The folder goes into Settings as well as the index, since start() reads the folders to
        // watch from there.
        Settings.writeValue(QStringLiteral("LIBRARY"), QStringLiteral("DOWNLOADED1"), QFile::decodeName(root));
        LibrarySession &session = LibrarySession::instance();
        session.replaceIndex(scanOf({{QFile::decodeName(root), LibraryKind::Downloaded}}).index);
        int refreshed = 0;
        // Counts refresh calls; cleanup removes this refresher before the counter goes out of
        // scope.
        session.setListRefresher([&] { ++refreshed; });
        session.start();
        QVERIFY(session.watcher());
        QCOMPARE(session.watcher()->watchedFolders(), 1);

        // The 200 ms wait gives the watcher time to react, so a .part file counted by mistake
        // would show.
        QVERIFY(LibraryTree::addFile(root, "Sousou no Frieren - 07.mkv.part"));
        QTest::qWait(200);
        QCOMPARE(countOf(QStringLiteral("S0001"), "EPIDL"), 0); // unfinished: nothing yet
        // Renaming to .mkv finishes the download: EPIDL becomes 7, the highest episode on disk,
        // though only two files exist.
        QVERIFY(std::rename(QByteArray(root + "/Sousou no Frieren - 07.mkv.part").constData(), QByteArray(root + "/Sousou no Frieren - 07.mkv").constData()) == 0);
        QTRY_COMPARE_WITH_TIMEOUT(countOf(QStringLiteral("S0001"), "EPIDL"), 7, 3000);
        QVERIFY(refreshed >= 1);
        QCOMPARE(session.index().filesOf(QStringLiteral("S0001")).size(), 2);

        // The index drops back to one file while EPIDL keeps 7.
        QVERIFY(std::remove(QByteArray(root + "/Sousou no Frieren - 07.mkv").constData()) == 0);
        QTRY_COMPARE_WITH_TIMEOUT(session.index().filesOf(QStringLiteral("S0001")).size(), 1, 3000);
        QCOMPARE(countOf(QStringLiteral("S0001"), "EPIDL"), 7);

        // The folder is built under incoming, outside the watched tree, then moved in whole, so
        // the watcher learns of it only by the move; its Ep 04 gives Mushishi 4 and the new folder
        // joins the watched ones.
        QVERIFY(LibraryTree::addFile(QFile::encodeName(dir.path()), "incoming/Mushishi/Ep 04.mkv"));
        QVERIFY(std::rename(QFile::encodeName(dir.filePath(QStringLiteral("incoming/Mushishi"))).constData(), QByteArray(root + "/Mushishi").constData()) == 0);
        QTRY_COMPARE_WITH_TIMEOUT(countOf(QStringLiteral("M0001"), "EPIDL"), 4, 3000);
        QCOMPARE(session.watcher()->watchedFolders(), 2);
    }

    // Without a cache for the folders set up, the index is built off the window's thread at start, written to the
    // cache, and its folders watched; nothing is written to the catalogue.
    void startBuildsTheIndexWhenThereIsNoCache()
    {
        CatalogueFixture catalogue;
        QVERIFY(catalogue.isValid());
        catalogue.addTitle(QStringLiteral("M0001"), QStringLiteral("Mushishi"));
        ScratchDir dir;
        const QByteArray root = QFile::encodeName(dir.path());
        // These files make three folders to watch: the root, Mushishi and Other.
        for (const char *file : {"Mushishi/Ep 01.mkv", "Mushishi/Ep 02.mkv", "Other/Other - 01.mkv"})
            QVERIFY(LibraryTree::addFile(root, file));
        Settings.writeValue(QStringLiteral("LIBRARY"), QStringLiteral("DOWNLOADED1"), dir.path());
        // The test begins with no cache beside the catalogue.
        QVERIFY(!QFile::exists(libraryCachePath(DBPath)));
        LibrarySession &session = LibrarySession::instance();
        session.start();
        // QTRY waits because the index is built off this thread; Mushishi's two files show it has
        // arrived.
        QTRY_COMPARE(session.index().filesOf(QStringLiteral("M0001")).size(), 2);
        QCOMPARE(session.watcher()->watchedFolders(), 3);
        QVERIFY(QFile::exists(libraryCachePath(DBPath)));
        QCOMPARE(countOf(QStringLiteral("M0001"), "EPIDL"), 0);
        // The cache holds all three walked files, including Other's, which matches no title.
        QCOMPARE(readLibraryCache(libraryCachePath(DBPath)).walk.files.size(), 3);
    }

    void watcherSaysOnceWhenItCannotWatchEveryFolder()
    {
        CatalogueFixture catalogue;
        QVERIFY(catalogue.isValid());
        ScriptedAnswerer answerer;
        ScratchDir dir;
        const QByteArray root = QFile::encodeName(dir.path());
        // The root plus A, B and C make four folders, more than the limit of 2 set below.
        for (const char *file : {"A/01.mkv", "B/01.mkv", "C/01.mkv"})
            QVERIFY(LibraryTree::addFile(root, file));
        Settings.writeValue(QStringLiteral("LIBRARY"), QStringLiteral("DOWNLOADED1"), dir.path());
        LibraryWatcher::setMostWatches(2);
        LibrarySession &session = LibrarySession::instance();
        session.replaceIndex(scanOf({{dir.path(), LibraryKind::Downloaded}}).index);
        session.start();
        // The message appears once, naming how many folders could be watched out of how many.
        QTRY_COMPARE(answerer.shown().size(), 1);
        QVERIFY(answerer.lastText().contains(QStringLiteral("2 of the library's 4 folders")));
        // A new folder D cannot be watched either, yet no second message follows within 300 ms.
        QVERIFY(LibraryTree::addFile(root, "D/01.mkv"));
        QTest::qWait(300);
        QCOMPARE(answerer.shown().size(), 1); // said once
    }

    // Cancel returns at once even while the work is stuck (a network mount that hangs); the work ends later alone.
    void cancelLeavesAStuckWalkBehind()
    {
        // The flags are shared with the work, which can outlive runInBackground, so they stay
        // valid wherever the worker thread still reads them.
        auto release = std::make_shared<std::atomic<bool>>(false);
        auto ended = std::make_shared<std::atomic<bool>>(false);
        QWidget parent;
        // After 500 ms the timer finds the progress box by its name and cancels it; using parent
        // as the timer's context keeps it from running once parent is gone.
        QTimer::singleShot(500, &parent, [&parent] {
            if (auto *box = parent.findChild<QProgressDialog *>(QStringLiteral("prgLibrary")))
                box->cancel();
        });
        QElapsedTimer clock;
        clock.start();
        // The work spins until release is set, so runInBackground can return only through the
        // cancel.
        const bool finished = runInBackground(&parent, QStringLiteral("Scan Library Folders"), QStringLiteral("Reading"),
                                              [release, ended](const BackgroundProgress &) {
                                                  while (!release->load())
                                                      QThread::msleep(10);
                                                  ended->store(true);
                                              });
        // false means cancelled, and the work has not ended yet.
        QVERIFY(!finished);
        QVERIFY(!ended->load());
        // Setting release lets the left-behind work finish, which QTRY waits for.
        release->store(true);
        QTRY_VERIFY(ended->load());
        // A work that ends by itself hands back its failure.
        QVERIFY_THROWS_EXCEPTION(Failure, runInBackground(&parent, QStringLiteral("Scan"), QStringLiteral("Reading"),
                                                          [](const BackgroundProgress &) {
                                                              // Thrown on the worker thread, the Failure must
                                                              // reach the caller of runInBackground.
                                                              throw Failure(FailureNumber::FileIo, QStringLiteral("x"));
                                                          }));
    }
};

QTEST_MAIN(LibraryWindowsTest)
#include "tst_librarywindows.moc"
