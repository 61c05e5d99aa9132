/*
 * Keeps the session's library index current from inotify events while the program runs. watch()
 * adds a watch for every folder of the index and maps each watch descriptor to its folder index.
 * readEvents(), driven by the socket notifier, turns each event into a file that appeared, a file
 * that went or a folder that appeared. New files are appended to the index's walk, and
 * countNewFiles() matches them, raises catalogue counts and asks the session to save the index
 * soon. A watch limit, set for a test or met in the system, is reported once per watcher.
 */
#include "librarywatcher.h"

#include "appglobals.h"
#include "catalogue.h"
#include "errorreport.h"
#include "libraryassignments.h"
#include "librarycatalogue.h"
#include "libraryscan.h"
#include "librarysession.h"
#include "messages.h"
#include "ownedtitles.h"
#include "videofiles.h"

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// -1 means no limit of the program's own; the value is shared by every watcher.
int g_mostWatches = -1;
// IN_ONLYDIR: a watch is added only while the path is still a folder.
constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE | IN_ONLYDIR;

}

void LibraryWatcher::setMostWatches(int most)
{
    g_mostWatches = most;
}

LibraryWatcher::LibraryWatcher()
{
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Without inotify, m_fd stays -1 and watch() adds nothing.
    if (m_fd < 0)
        return; // no watching on this system: the scan still counts
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &LibraryWatcher::readEvents);
}

LibraryWatcher::~LibraryWatcher()
{
    delete m_notifier;
    if (m_fd >= 0)
        close(m_fd);
}

void LibraryWatcher::watch(LibraryIndex &index)
{
    m_index = &index;
    // Earlier watches are removed first, so a second watch() starts from the new index alone;
    // m_limitSaid is not reset, so the limit line is still said only once.
    for (auto it = m_dirOfWatch.cbegin(); it != m_dirOfWatch.cend(); ++it)
        inotify_rm_watch(m_fd, it.key());
    m_dirOfWatch.clear();
    m_refused = 0;
    if (m_fd < 0)
        return;
    for (qint32 dir = 0; dir < index.walk.dirs.size(); ++dir)
        addWatch(dir);
    if (m_refused > 0)
        sayLimitOnce();
}

bool LibraryWatcher::addWatch(qint32 dir)
{
    // A limit set by setMostWatches refuses the watch before the system is asked.
    if (g_mostWatches >= 0 && m_dirOfWatch.size() >= g_mostWatches) {
        ++m_refused;
        return false;
    }
    const int wd = inotify_add_watch(m_fd, m_index->walk.dirPath(dir).constData(), kEvents);
    if (wd < 0) {
        // ENOSPC is the system's watch limit and counts as refused; other failures count as
        // nothing.
        if (errno == ENOSPC)
            ++m_refused;
        return false; // a folder gone or unreadable since the walk is the scan's to say
    }
    m_dirOfWatch.insert(wd, dir);
    return true;
}

void LibraryWatcher::sayLimitOnce()
{
    if (m_limitSaid)
        return;
    m_limitSaid = true;
    // Example: 8000 watches granted and 200 refused read "8000 of the library's 8200 folders".
    const QString text =
        QStringLiteral("New files are counted as they arrive in %1 of the library's %2 folders only: the system "
                       "allows no more folders to be watched. New files in the others are counted by Stuffs > "
                       "Scan Library Folders.")
            .arg(m_dirOfWatch.size())
            .arg(m_dirOfWatch.size() + m_refused);
    // Said once the window that started the watch is up, never in the middle of its making.
    QTimer::singleShot(0, this, [text] { Messages::warning(nullptr, text); });
}

void LibraryWatcher::readEvents()
{
    // Aligned so that each event read from the buffer is a properly aligned inotify_event.
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        // The descriptor is non-blocking: reading goes on until nothing is left, when read returns
        // -1 and the loop ends.
        const ssize_t length = read(m_fd, buffer, sizeof buffer);
        if (length <= 0)
            return;
        // Each event is the fixed header followed by len bytes of name, padding included, so the
        // next event starts after both.
        for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            // The watch is gone (its folder deleted or moved out), and its descriptor may be
            // reused, so the mapping is dropped.
            if (event->mask & IN_IGNORED) {
                m_dirOfWatch.remove(event->wd);
                continue;
            }
            const auto dir = m_dirOfWatch.constFind(event->wd);
            // An event with no name concerns the watched folder itself, not an entry in it.
            if (dir == m_dirOfWatch.cend() || event->len == 0 || !m_index)
                continue;
            const QByteArray name(event->name);
            if (name.startsWith('.'))
                continue;
            if (event->mask & IN_ISDIR) {
                // A folder removed or moved out is left in the index.
                if (event->mask & (IN_CREATE | IN_MOVED_TO))
                    folderAppeared(*dir, name);
            } else if (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) {
                // A file is taken when it is closed after writing or moved in, not when it is
                // created, so a file still being written is not counted yet.
                fileAppeared(*dir, name);
            } else if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
                fileWent(*dir, name);
            }
        }
    }
}

void LibraryWatcher::fileAppeared(qint32 dir, const QByteArray &name)
{
    // Only video names count; a name already held for this folder, written again, is not added
    // twice.
    if (!isVideoFileName(name))
        return;
    LibraryWalk &walk = m_index->walk;
    for (const WalkedFile &file : std::as_const(walk.files)) {
        if (file.dir == dir && file.name == name)
            return; // written again: already counted
    }
    // countNewFiles works from this index to the end, so only the file just added is matched.
    const qsizetype firstNew = walk.files.size();
    walk.files.append({dir, name});
    countNewFiles(firstNew);
}

// fileTitles and fileEpisodes run parallel to walk.files by index, so they are removed at the same
// place to stay aligned; they may be shorter, hence the checks. No count is lowered.
void LibraryWatcher::fileWent(qint32 dir, const QByteArray &name)
{
    LibraryWalk &walk = m_index->walk;
    for (qsizetype i = 0; i < walk.files.size(); ++i) {
        if (walk.files.at(i).dir == dir && walk.files.at(i).name == name) {
            walk.files.removeAt(i);
            if (i < m_index->fileTitles.size())
                m_index->fileTitles.removeAt(i);
            if (i < m_index->fileEpisodes.size())
                m_index->fileEpisodes.removeAt(i);
            LibrarySession::instance().saveIndexSoon();
            return;
        }
    }
}

void LibraryWatcher::folderAppeared(qint32 parent, const QByteArray &name)
{
    LibraryWalk &walk = m_index->walk;
    // A folder already held, whether reported twice or found by an earlier walkBelow, is not
    // walked again.
    for (const WalkedDir &known : std::as_const(walk.dirs)) {
        if (known.parent == parent && known.name == name)
            return;
    }
    const qsizetype firstDir = walk.dirs.size();
    const qsizetype firstFile = walk.files.size();
    walk.dirs.append({walk.dirs.at(parent).folder, parent, name});
    // Reads the new folder and everything below it; each folder found then gets a watch of its
    // own.
    walkBelow(walk, qint32(firstDir));
    for (qsizetype dir = firstDir; dir < walk.dirs.size(); ++dir)
        addWatch(qint32(dir));
    if (m_refused > 0)
        sayLimitOnce();
    if (walk.files.size() > firstFile)
        countNewFiles(firstFile);
}

void LibraryWatcher::countNewFiles(qsizetype firstNew)
{
    // Matches the files from firstNew on to titles, then raises a matched title's count for the
    // library folder's kind when the file's episode count exceeds it. Example: a file read as
    // episode 8 for a title counted at 7 raises it to 8; episode 6 changes nothing. A file without
    // a title, counts or reading is skipped.
    runReporting(QStringLiteral("LibraryWatcher"), QStringLiteral("countNewFiles"), [&] {
        const QSqlDatabase db = cnCatalogue();
        const auto titles = CatalogueTitles::owned(db);
        matchNewFiles(*m_index, firstNew, *titles, readLibraryAssignments(Settings));
        bool raised = false;
        for (qsizetype i = firstNew; i < m_index->walk.files.size(); ++i) {
            const QString animeId = m_index->fileTitles.value(i);
            if (animeId.isEmpty())
                continue;
            const WalkedFile &file = m_index->walk.files.at(i);
            const std::optional<TitleCounts> counts = LibraryCatalogue::countsOf(db, animeId);
            const NameReading *reading = m_index->readings.find(file.name);
            if (!counts || !reading)
                continue;
            const LibraryKind kind = m_index->walk.folders.at(m_index->walk.dirs.at(file.dir).folder).kind;
            const int count = episodeCount(*reading, counts->total);
            if (count > counts->of(kind) && LibraryCatalogue::raiseCount(db, animeId, kind, count)) {
                raised = true;
                Q_EMIT countRaised(animeId);
            }
        }
        // The main list is refreshed only when a count rose; the index is saved either way, since
        // new files were added.
        if (raised)
            LibrarySession::instance().countsChanged();
        LibrarySession::instance().saveIndexSoon();
    }, {}, Pointer::Unchanged);
}
