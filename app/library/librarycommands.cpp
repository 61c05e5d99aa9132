/*
 * Wires the library features into the main window through the single LibrarySession. There is a
 * folders dialog that restarts the session's watch when the list changed. There is a scan command
 * that walks and matches the folders as background work and then shows the result window. There is
 * also a context menu that opens the folder holding most of a title's files. The scan replaces the
 * session's index, the context menu reads it, and addLibraryCommands hands the session the list
 * refresher before starting it.
 */
#include "librarycommands.h"

#include "appglobals.h"
#include "backgroundwork.h"
#include "catalogue.h"
#include "errorreport.h"
#include "fileopener.h"
#include "frmlibraryfolders.h"
#include "frmlibraryscan.h"
#include "libraryassignments.h"
#include "librarysession.h"
#include "messages.h"
#include "ownedtitles.h"

#include <QAction>
#include <QMenu>
#include <QTableView>

void openLibraryFolders(QWidget *parent)
{
    frmLibraryFolders window(parent);
    window.exec();
    // Stop comes before start: stop raises the session's generation and drops the watcher, so a
    // start-up build still running for the old folders is thrown away when its result arrives.
    if (window.changed()) {
        LibrarySession::instance().stop();
        LibrarySession::instance().start();
    }
}

void scanLibraryFolders(QWidget *parent, const std::function<void()> &refresh)
{
    const QList<LibraryFolder> folders = readLibraryFolders(Settings);
    // With no folders there is nothing to walk, so the user is told where to add them and no
    // background work starts.
    if (folders.isEmpty()) {
        Messages::information(parent, QStringLiteral("No library folders are set up. Add the folders that hold "
                                                     "your episodes with Setup > Library Folders..."));
        return;
    }
    runReporting(QStringLiteral("frmKanvoroList"), QStringLiteral("mnuScanLibrary_Click"), [&] {
        // Everything the worker needs is gathered here on the window's thread and copied into the
        // worker lambda. The readings and the last walk are copies of the session's index, so the
        // worker never touches the session itself.
        auto titles = CatalogueTitles::owned(cnCatalogue());
        const QHash<QString, QString> assignments = readLibraryAssignments(Settings);
        // The worker lambda holds copies, so the result comes back through this shared pointer. It
        // is only filled when the walk was not cancelled.
        auto outcome = std::make_shared<LibraryScan>();
        NameReadings readings = LibrarySession::instance().index().readings;
        const LibraryWalk previous = LibrarySession::instance().index().walk;
        const bool finished = runInBackground(
            parent, QStringLiteral("Scan Library Folders"), QStringLiteral("Reading the library folders..."),
            [=](const BackgroundProgress &progress) mutable {
                // The walk reports -1 as its progress on each call. The callback's answer is
                // passed back to walkLibrary, and the session's previous walk is passed in as
                // well.
                LibraryWalk walk = walkLibrary(folders, [&](qsizetype) { return progress(-1); }, &previous);
                if (walk.cancelled)
                    return;
                *outcome = matchLibrary(std::move(walk), titles, assignments, std::move(readings), progress);
            });
        // Nothing is replaced or shown when the background run did not finish or matching stopped;
        // matchLibrary marks its own stop by setting walk.cancelled on the index it returns.
        if (!finished || outcome->index.walk.cancelled)
            return;
        // The index is replaced before the window opens, so the session's watch and cache follow
        // this scan even when the user applies nothing.
        LibrarySession::instance().replaceIndex(outcome->index);
        // The scan is moved into the window; outcome is not used after this.
        frmLibraryScan window(std::move(*outcome), parent);
        window.exec();
        // refresh may be empty, so it only runs when set and after the window reports Apply.
        if (window.applied() && refresh)
            refresh();
    }, {}, Pointer::Unchanged);
}

void addLibraryCommands(QWidget *window, QMenu *setup, QMenu *stuffs, QTableView *list, int animeIdRole,
                        const std::function<void()> &refresh)
{
    QAction *folders = setup->addAction(QStringLiteral("Li&brary Folders..."));
    folders->setObjectName(QStringLiteral("mnuLibraryFolders"));
    QObject::connect(folders, &QAction::triggered, window, [window] { openLibraryFolders(window); });
    QAction *scan = stuffs->addAction(QStringLiteral("Scan &Library Folders"));
    scan->setObjectName(QStringLiteral("mnuScanLibrary"));
    scan->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    QObject::connect(scan, &QAction::triggered, window, [window, refresh] { scanLibraryFolders(window, refresh); });

    // The context menu reads the session's index on each click, so it needs no state of its own
    // here.
    addFolderMenu(list, animeIdRole);

    LibrarySession &session = LibrarySession::instance();
    // The refresher is handed over before start, so counts raised by the watcher's first work
    // already reach the list.
    session.setListRefresher(refresh);
    session.start();
}

void addFolderMenu(QAbstractItemView *view, int animeIdRole)
{
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    // Each right-click selects the row under the cursor and reads the ANIMEID from column 0 under
    // animeIdRole. A click outside any row, or on a title whose files the index places in no
    // folder, shows no menu.
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [view, animeIdRole](const QPoint &at) {
        const QModelIndex index = view->indexAt(at);
        if (!index.isValid())
            return;
        view->setCurrentIndex(index);
        const QString animeId = index.siblingAtColumn(0).data(animeIdRole).toString().trimmed();
        // folderOf gives the path as the disk spells it; only the warning converts it with
        // LibraryWalk::shown for display.
        const QByteArray folder = LibrarySession::instance().index().folderOf(animeId);
        if (folder.isEmpty())
            return;
        QMenu menu(view);
        QAction *open = menu.addAction(QStringLiteral("Open &Folder"));
        open->setObjectName(QStringLiteral("mnuOpenFolder"));
        QObject::connect(open, &QAction::triggered, view, [view, folder] {
            if (!openOnDesktop(folder))
                Messages::warning(view, QStringLiteral("The folder \"%1\" could not be opened.")
                                            .arg(LibraryWalk::shown(folder)));
        });
        // exec blocks until the menu closes, which is why a menu on the stack is enough.
        menu.exec(view->viewport()->mapToGlobal(at));
    });
}
