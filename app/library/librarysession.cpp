/*
 * Holds the one library index the program works with and the watcher that keeps it current. The
 * index is loaded lazily from a cache file beside the current catalogue. m_generation is raised by
 * stop, replaceIndex and each start that builds an index. A background build queues its result
 * back to the session's thread and is dropped when the generation moved on or no watcher exists.
 * The cache is written at once by replaceIndex, after a start-up build, and three seconds after
 * the last saveIndexSoon call.
 */
#include "librarysession.h"

#include "appglobals.h"
#include "catalogue.h"
#include "failure.h"
#include "libraryassignments.h"
#include "librarycache.h"
#include "libraryfolders.h"
#include "libraryscan.h"
#include "librarywatcher.h"
#include "ownedtitles.h"

#include <QPointer>
#include <QTimer>
#include <thread>

LibrarySession &LibrarySession::instance()
{
    // Never destroyed: a start-up walk still running when the program leaves never meets a session gone.
    static auto *session = new LibrarySession;
    return *session;
}

LibrarySession::~LibrarySession() = default;

LibraryIndex &LibrarySession::index()
{
    // The index is reloaded whenever DBPath changes; an empty DBPath gives an empty index.
    if (!m_loaded || m_loadedFor != DBPath) {
        m_index = DBPath.isEmpty() ? LibraryIndex() : readLibraryCache(libraryCachePath(DBPath));
        m_loadedFor = DBPath;
        m_loaded = true;
    }
    return m_index;
}

void LibrarySession::replaceIndex(LibraryIndex index)
{
    ++m_generation;
    m_index = std::move(index);
    m_loadedFor = DBPath;
    m_loaded = true;
    // The new index is watched only when the session was started.
    if (m_watcher)
        watch();
    if (!DBPath.isEmpty())
        writeLibraryCache(libraryCachePath(DBPath), m_index);
}

void LibrarySession::saveIndexQuietly()
{
    try {
        if (!DBPath.isEmpty())
            writeLibraryCache(libraryCachePath(DBPath), m_index);
    } catch (const Failure &) {
        // The cache only saves time: the next scan builds it again.
    }
}

void LibrarySession::saveIndexSoon()
{
    if (!m_saveTimer) {
        m_saveTimer = new QTimer(this);
        m_saveTimer->setSingleShot(true);
        m_saveTimer->setInterval(3000);
        connect(m_saveTimer, &QTimer::timeout, this, &LibrarySession::saveIndexQuietly);
    }
    // Restarting the single-shot timer pushes the save back, so a burst of changes writes once.
    m_saveTimer->start();
}

void LibrarySession::start()
{
    const QList<LibraryFolder> folders = readLibraryFolders(Settings);
    // The watcher is created before the folder check, so a session with no folders still counts as
    // started for replaceIndex.
    m_watcher = std::make_unique<LibraryWatcher>();
    if (folders.isEmpty())
        return;
    // The lists compare paths and kinds in order, so reordered folders also rebuild.
    if (index().walk.folders == folders) {
        watch();
        return;
    }
    // No index for these folders yet: one is built off the window's thread, then watched.
    const int generation = ++m_generation;
    auto titles = CatalogueTitles::owned(cnCatalogue());
    const QHash<QString, QString> assignments = readLibraryAssignments(Settings);
    // The thread gets its own copy of the readings and never reads m_index.
    NameReadings readings = m_index.readings;
    std::thread([=]() mutable {
        LibraryScan scan = matchLibrary(walkLibrary(folders), titles, assignments, std::move(readings));
        auto built = std::make_shared<LibraryIndex>(std::move(scan.index));
        // The lambda runs on the session's thread, where m_index may be changed.
        QMetaObject::invokeMethod(
            &instance(),
            [built, generation] {
                LibrarySession &session = instance();
                if (generation != session.m_generation || !session.m_watcher)
                    return;
                session.m_index = std::move(*built);
                session.watch();
                session.saveIndexQuietly();
            },
            Qt::QueuedConnection);
    }).detach();
}

void LibrarySession::stop()
{
    // Raising the generation discards any build still in flight.
    ++m_generation;
    m_watcher.reset();
}

void LibrarySession::watch()
{
    if (m_watcher)
        m_watcher->watch(m_index);
}

void LibrarySession::countsChanged()
{
    if (m_refresher)
        m_refresher();
}
