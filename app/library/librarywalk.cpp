/*
 * Walks the library folders depth first, using a stack of open folders instead of recursion, and
 * records every folder and video file in a LibraryWalk by index, so a path is rebuilt from parent
 * links. PreviousWalk indexes an earlier walk by parent and name. When a folder's trusted
 * modification time equals the one kept then, Walker copies its files and replays its subfolder
 * names instead of calling readdir, yet still opens each subfolder so that folder's own time is
 * checked. The visited set of device and inode, the depth limit and the entry limit keep links and
 * huge trees bounded. walkLibrary starts one Walker per library folder; walkBelow extends an
 * existing walk from one of its folders, without a walk before.
 */
#include "librarywalk.h"

#include <QFile>
#include <QHash>
#include <ctime>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "videofiles.h"

namespace {

// The text of an errno value in the local encoding, for the problem lines.
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Device and inode together name a folder however it is reached, so two paths or a symbolic link
// to the same folder give equal keys.
QPair<quint64, quint64> identity(const struct stat &info)
{
    return {quint64(info.st_dev), quint64(info.st_ino)};
}

// A folder being read: listed by readdir, or (unchanged since the walk before) its subfolders' names replayed.
struct Frame
{
    // Non-null for a folder listed by readdir; the DIR then owns the descriptor and fd stays -1.
    DIR *dir = nullptr;
    int fd = -1; // the replayed folder's, open for its subfolders
    // The folder's index in the current walk's dirs; depth counts folders below the library
    // folder, 0 for the library folder itself.
    qint32 index = 0;
    int depth = 0;
    qint32 previous = -1; // the same folder in the walk before
    // The names of the subfolders the walk before found here, entered one by one; at is the next
    // one to enter.
    QList<QByteArray> replay;
    qsizetype at = 0;

    // The descriptor for openat and fstatat relative to this folder, whichever of the two forms
    // the frame has.
    int handle() const { return dir ? dirfd(dir) : fd; }
    // Closing the DIR also closes the descriptor it was made from, so only one of the two is
    // closed.
    void close() const
    {
        if (dir)
            closedir(dir);
        else if (fd >= 0)
            ::close(fd);
    }
};

// What the walk before holds, arranged for finding a folder's subfolders and files.
class PreviousWalk
{
public:
    // Builds each folder's children and files by index, a lookup of a child by parent and name,
    // and the roots by path, all in one pass over the earlier walk. With no walk, root() and
    // child() give -1.
    explicit PreviousWalk(const LibraryWalk *walk)
        : m_walk(walk)
    {
        if (!walk)
            return;
        // Sized first so that m_children[entry.parent] and m_files[dir] can be filled in any order
        // of indices.
        m_files.resize(walk->dirs.size());
        m_children.resize(walk->dirs.size());
        for (qint32 dir = 0; dir < walk->dirs.size(); ++dir) {
            const WalkedDir &entry = walk->dirs.at(dir);
            if (entry.parent >= 0) {
                m_children[entry.parent].append(dir);
                m_childByName.insert({entry.parent, entry.name}, dir);
            } else {
                // A root is keyed by its library folder's path, so it is found again even when the
                // folder list was reordered; when two roots share a path, the later one wins.
                m_roots.insert(walk->folders.at(entry.folder).path, dir);
            }
        }
        for (qint32 file = 0; file < walk->files.size(); ++file)
            m_files[walk->files.at(file).dir].append(file);
    }

    const LibraryWalk *walk() const { return m_walk; }
    qint32 root(const QString &folderPath) const { return m_roots.value(folderPath, -1); }
    qint32 child(qint32 parent, const QByteArray &name) const
    {
        // A folder with no counterpart before (-1) has no children there either.
        return parent < 0 ? -1 : m_childByName.value({parent, name}, -1);
    }
    const QList<qint32> &files(qint32 dir) const { return m_files.at(dir); }
    const QList<qint32> &children(qint32 dir) const { return m_children.at(dir); }

private:
    const LibraryWalk *m_walk;
    QHash<QString, qint32> m_roots;
    QHash<QPair<qint32, QByteArray>, qint32> m_childByName;
    QList<QList<qint32>> m_files;
    QList<QList<qint32>> m_children;
};

// A modification time this close to the walk's start may hide a change made in the same second.
constexpr qint64 kTrustedAgeNs = 2'000'000'000;

qint64 nanoseconds(const timespec &time)
{
    // Puts whole seconds and the nanosecond part on one scale, so two times compare as one
    // integer.
    return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

qint64 nowNs()
{
    timespec now;
    // Wall-clock time, the clock that file modification times are kept in.
    clock_gettime(CLOCK_REALTIME, &now);
    return nanoseconds(now);
}

// Walks one library folder's tree. The walk, the check and the previous walk are borrowed by
// reference and must outlive it. The start time is taken once, when the Walker is made, and
// decides which modification times are trusted.
class Walker
{
public:
    Walker(LibraryWalk &walk, const WalkCheck &keepGoing, const PreviousWalk &previous)
        : m_walk(walk)
        , m_keepGoing(keepGoing)
        , m_previous(previous)
        , m_startNs(nowNs())
    {
    }
    // Frames left on the stack after a cancel are closed here, so a cancelled walk leaves no
    // descriptor open.
    ~Walker()
    {
        for (const Frame &frame : m_stack)
            frame.close();
    }

    // Reads the folder `index` (whose path is open as fd, owned from here) and everything below it; `previous` is
    // the same folder in the walk before, -1 when there is none.
    void walk(int fd, qint32 index, int depth, qint32 previous = -1)
    {
        // The top frame is served one entry at a time: a replayed name is entered, a listed entry
        // is taken, and a frame with nothing left is closed and popped.
        push(fd, index, depth, previous);
        while (!m_stack.empty()) {
            if (m_walk.cancelled) // the stack is closed by the destructor
                return;
            // This reference holds only until the next push; each branch below copies the frame
            // before anything can grow the stack.
            Frame &top = m_stack.back();
            if (!top.dir) {
                if (top.at >= top.replay.size()) {
                    top.close();
                    m_stack.pop_back();
                    continue;
                }
                const QByteArray name = top.replay.at(top.at++);
                const Frame current = top; // enter() may grow the stack
                enter(current, name.constData());
                continue;
            }
            // readdir returns null both at the end and on an error; errno, reset here, tells the
            // two apart.
            errno = 0;
            const dirent *entry = readdir(top.dir);
            if (!entry) {
                if (errno != 0)
                    problem(top.index, QStringLiteral("Could not read all of %1: %2"), errno);
                top.close();
                m_stack.pop_back();
                continue;
            }
            // Copied for the same reason, since take() reaches enter() for a subfolder.
            const Frame current = top;
            take(current, entry);
        }
    }

private:
    // Records the folder's trusted modification time, then either replays the folder from the walk
    // before or opens it for readdir, and pushes the frame. From here the frame owns the
    // descriptor; when fdopendir fails, the descriptor is closed here and nothing is pushed.
    void push(int fd, qint32 index, int depth, qint32 previous)
    {
        struct stat info;
        const bool known = fstat(fd, &info) == 0;
        const qint64 modified = known ? nanoseconds(info.st_mtim) : 0;
        // Example: a folder changed a second before the walk started gets 0, and 0 never matches
        // below, so the next walk lists it again.
        m_walk.dirs[index].modified = known && modified < m_startNs - kTrustedAgeNs ? modified : 0;
        const LibraryWalk *before = m_previous.walk();
        // Both walks must hold the same nonzero time for this folder; a folder with no
        // counterpart, a failed fstat or an untrusted time is listed instead.
        if (before && previous >= 0 && m_walk.dirs.at(index).modified != 0
            && before->dirs.at(previous).modified == m_walk.dirs.at(index).modified) {
            // Unchanged since the walk before: the same names, its files taken as they were.
            for (qint32 file : m_previous.files(previous)) {
                // The copied files are not looked at again, but they still count towards the entry
                // limit.
                if (full(index))
                    break;
                m_walk.files.append({index, before->files.at(file).name});
            }
            Frame frame;
            frame.fd = fd;
            frame.index = index;
            frame.depth = depth;
            frame.previous = previous;
            // Only names are kept here: each subfolder is opened and checked again when its turn
            // comes, so a change deeper down is still found.
            for (qint32 child : m_previous.children(previous))
                frame.replay.append(before->dirs.at(child).name);
            m_stack.push_back(std::move(frame));
        } else {
            DIR *dir = fdopendir(fd);
            if (!dir) {
                problem(index, QStringLiteral("Could not read %1: %2"), errno);
                close(fd);
                return;
            }
            Frame frame;
            frame.dir = dir;
            frame.index = index;
            frame.depth = depth;
            frame.previous = previous;
            m_stack.push_back(std::move(frame));
        }
        // Asked once per folder pushed, with the files found so far; false marks the walk
        // cancelled, and the loop stops at its next turn.
        if (m_keepGoing && !m_keepGoing(m_walk.files.size()))
            m_walk.cancelled = true;
    }

    // Sorts one readdir entry: a video file is recorded in its folder, a folder is entered, and
    // anything else is skipped.
    void take(const Frame &top, const dirent *entry)
    {
        const char *name = entry->d_name;
        if (name[0] == '.') // ".", ".." and hidden folders and files
            return;
        unsigned char type = entry->d_type;
        // A link is followed (flag 0 to fstatat), and a file system that gives no type is asked;
        // the target decides, so a link to a folder is walked like a folder.
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat info;
            // A dangling link or a file gone since the listing is simply not there.
            if (fstatat(top.handle(), name, &info, 0) != 0)
                return;
            // Anything that is neither a folder nor a regular file, such as a device or a socket,
            // stays unknown and is skipped.
            type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_REG) {
            const QByteArrayView bytes(name, qsizetype(std::strlen(name)));
            // Only names that isVideoFileName accepts are kept, and none once the entry limit is
            // met.
            if (isVideoFileName(bytes) && !full(top.index))
                m_walk.files.append({top.index, bytes.toByteArray()});
        } else if (type == DT_DIR) {
            enter(top, name);
        }
    }

    // Opens a subfolder relative to the parent's descriptor and refuses it past the depth limit or
    // when its device and inode were already read. Otherwise it pushes the subfolder with its
    // counterpart in the walk before, looked up by name under the parent's counterpart.
    void enter(const Frame &top, const char *name)
    {
        if (full(top.index))
            return;
        const QByteArray childName(name);
        // The library folder is depth 0, so with a limit of 100 a folder at depth 101 is refused
        // with a line, and nothing below it is read.
        if (top.depth + 1 > kMaxWalkDepth) {
            m_walk.problems.append(QStringLiteral("Not read: %1 lies more than %2 folders deep")
                                       .arg(LibraryWalk::shown(m_walk.dirPath(top.index) + '/' + childName))
                                       .arg(kMaxWalkDepth));
            return;
        }
        // Relative to the open parent, so the folder is still reached when a folder above it is
        // renamed during the walk; O_DIRECTORY makes a name that is no longer a folder fail.
        const int fd = openat(top.handle(), name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            if (errno != ENOENT) // gone since the listing
                m_walk.problems.append(QStringLiteral("Could not read %1: %2")
                                           .arg(LibraryWalk::shown(m_walk.dirPath(top.index) + '/' + childName),
                                                systemReason(errno)));
            return;
        }
        struct stat info;
        // A folder whose fstat fails gets the same line, since its identity cannot be checked.
        if (fstat(fd, &info) != 0 || m_walk.visited.contains(identity(info))) {
            m_walk.problems.append(QStringLiteral("Not read again: %1 leads to a folder already read")
                                       .arg(LibraryWalk::shown(m_walk.dirPath(top.index) + '/' + childName)));
            close(fd);
            return;
        }
        // Recorded before going down, so that a link further below back to this folder is refused.
        m_walk.visited.insert(identity(info));
        const qint32 index = qint32(m_walk.dirs.size());
        // Appended before push(), which writes the modification time into this entry.
        m_walk.dirs.append({m_walk.dirs.at(top.index).folder, top.index, childName});
        push(fd, index, top.depth + 1, m_previous.child(top.previous, childName));
    }

    // True once files and folders together reach kMaxWalkEntries. Only the first refusal of this
    // Walker writes the line, and walkLibrary makes one Walker per library folder, so each later
    // library folder can add a line of its own.
    bool full(qint32 index)
    {
        if (m_walk.files.size() + m_walk.dirs.size() < kMaxWalkEntries)
            return false;
        if (!m_fullSaid) {
            m_walk.problems.append(QStringLiteral("Stopped at %1: the library holds more than %2 files and folders")
                                       .arg(LibraryWalk::shown(m_walk.dirPath(index)))
                                       .arg(kMaxWalkEntries));
            m_fullSaid = true;
        }
        return true;
    }

    // text carries %1 for the folder's path and %2 for the system's reason.
    void problem(qint32 index, const QString &text, int error)
    {
        m_walk.problems.append(text.arg(LibraryWalk::shown(m_walk.dirPath(index)), systemReason(error)));
    }

    LibraryWalk &m_walk;
    const WalkCheck &m_keepGoing;
    const PreviousWalk &m_previous;
    const qint64 m_startNs;
    std::vector<Frame> m_stack;
    bool m_fullSaid = false;
};

// Opens a folder for the walk; -1 with a line of the walk's when it cannot be.
int openFolder(LibraryWalk &walk, const QByteArray &path, bool isLibraryFolder)
{
    const int fd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0)
        return fd;
    // A missing library folder, or one that is not a folder, gets its own line; a folder missing
    // for walkBelow gets none; any other error gets the system's reason.
    const QString shown = LibraryWalk::shown(path);
    if (errno == ENOENT && isLibraryFolder)
        walk.problems.append(QStringLiteral("Missing folder: %1").arg(shown));
    else if (errno == ENOTDIR && isLibraryFolder)
        walk.problems.append(QStringLiteral("Not a folder: %1").arg(shown));
    else if (errno != ENOENT)
        walk.problems.append(QStringLiteral("Could not read %1: %2").arg(shown, systemReason(errno)));
    return -1;
}

}

// Collects the chain from the folder up to its library folder, then joins the names onto the
// library folder's path. The size check stops the climb should parent links ever form a loop.
// Example: library folder "/media/video/" with the chain root, "Show", "S1" gives
// "/media/video/Show/S1".
QByteArray LibraryWalk::dirPath(qint32 dir) const
{
    QList<qint32> chain;
    for (qint32 at = dir; at >= 0 && chain.size() <= dirs.size(); at = dirs.at(at).parent)
        chain.prepend(at);
    QByteArray path = QFile::encodeName(folders.at(dirs.at(chain.front()).folder).path);
    // Trailing slashes are dropped so that each join adds exactly one; "/" on its own is kept.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    for (qsizetype i = 1; i < chain.size(); ++i)
        path += '/' + dirs.at(chain.at(i)).name;
    return path;
}

QString LibraryWalk::shown(const QByteArray &path)
{
    return QFile::decodeName(path);
}

LibraryWalk walkLibrary(const QList<LibraryFolder> &folders, const WalkCheck &keepGoing,
                        const LibraryWalk *previous)
{
    const PreviousWalk before(previous);
    LibraryWalk walk;
    walk.folders = folders;
    for (qint32 folder = 0; folder < folders.size() && !walk.cancelled; ++folder) {
        const qint32 root = qint32(walk.dirs.size());
        // The library folder gets its entry before it is opened, so dirPath can build the path for
        // the open and for any problem line.
        walk.dirs.append({folder, -1, {}});
        const int fd = openFolder(walk, walk.dirPath(root), true);
        if (fd < 0)
            continue;
        struct stat info;
        // When fstat fails, the folder is walked without being recorded as visited.
        if (fstat(fd, &info) == 0) {
            // One folder listed twice, or inside another library folder, is read once.
            if (walk.visited.contains(identity(info))) {
                close(fd);
                continue;
            }
            walk.visited.insert(identity(info));
        }
        // The root's counterpart is found by path, so a walk before with other folders still helps
        // for the ones in common.
        Walker(walk, keepGoing, before).walk(fd, root, 0, before.root(folders.at(folder).path));
    }
    return walk;
}

void walkBelow(LibraryWalk &walk, qint32 dir, const WalkCheck &keepGoing)
{
    // false: a folder gone since it was reported is passed over without a line.
    const int fd = openFolder(walk, walk.dirPath(dir), false);
    if (fd < 0)
        return;
    // The depth is counted from the parent chain, so the depth limit holds as it would in a full
    // walk.
    int depth = 0;
    for (qint32 at = walk.dirs.at(dir).parent; at >= 0; at = walk.dirs.at(at).parent)
        ++depth;
    // No walk before, so every folder below is listed with readdir.
    const PreviousWalk none(nullptr);
    Walker(walk, keepGoing, none).walk(fd, dir, depth);
}
