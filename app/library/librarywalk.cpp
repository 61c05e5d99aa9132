#include "librarywalk.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "videofiles.h"

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QPair<quint64, quint64> identity(const struct stat &info)
{
    return {quint64(info.st_dev), quint64(info.st_ino)};
}

struct Frame
{
    DIR *dir;
    qint32 index;
    int depth;
};

class Walker
{
public:
    Walker(LibraryWalk &walk, const WalkCheck &keepGoing)
        : m_walk(walk)
        , m_keepGoing(keepGoing)
    {
    }
    ~Walker()
    {
        for (const Frame &frame : m_stack)
            closedir(frame.dir);
    }

    // Reads the folder `index` (whose path is open as fd, owned from here) and everything below it.
    void walk(int fd, qint32 index, int depth)
    {
        push(fd, index, depth);
        while (!m_stack.empty()) {
            if (m_walk.cancelled) // the stack is closed by the destructor
                return;
            errno = 0;
            const Frame top = m_stack.back();
            const dirent *entry = readdir(top.dir);
            if (!entry) {
                if (errno != 0)
                    problem(top.index, QStringLiteral("Could not read all of %1: %2"), errno);
                closedir(top.dir);
                m_stack.pop_back();
                continue;
            }
            take(top, entry);
        }
    }

private:
    void push(int fd, qint32 index, int depth)
    {
        DIR *dir = fdopendir(fd);
        if (!dir) {
            problem(index, QStringLiteral("Could not read %1: %2"), errno);
            close(fd);
            return;
        }
        m_stack.push_back({dir, index, depth});
        if (m_keepGoing && !m_keepGoing(m_walk.files.size()))
            m_walk.cancelled = true;
    }

    void take(const Frame &top, const dirent *entry)
    {
        const char *name = entry->d_name;
        if (name[0] == '.') // ".", ".." and hidden folders and files
            return;
        unsigned char type = entry->d_type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat info;
            // A dangling link or a file gone since the listing is simply not there.
            if (fstatat(dirfd(top.dir), name, &info, 0) != 0)
                return;
            type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_REG) {
            const QByteArrayView bytes(name, qsizetype(std::strlen(name)));
            if (isVideoFileName(bytes) && !full(top.index))
                m_walk.files.append({top.index, bytes.toByteArray()});
        } else if (type == DT_DIR) {
            enter(top, name);
        }
    }

    void enter(const Frame &top, const char *name)
    {
        if (full(top.index))
            return;
        const QByteArray childName(name);
        if (top.depth + 1 > kMaxWalkDepth) {
            m_walk.problems.append(QStringLiteral("Not read: %1 lies more than %2 folders deep")
                                       .arg(LibraryWalk::shown(m_walk.dirPath(top.index) + '/' + childName))
                                       .arg(kMaxWalkDepth));
            return;
        }
        const int fd = openat(dirfd(top.dir), name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            if (errno != ENOENT) // gone since the listing
                m_walk.problems.append(QStringLiteral("Could not read %1: %2")
                                           .arg(LibraryWalk::shown(m_walk.dirPath(top.index) + '/' + childName),
                                                systemReason(errno)));
            return;
        }
        struct stat info;
        if (fstat(fd, &info) != 0 || m_walk.visited.contains(identity(info))) {
            m_walk.problems.append(QStringLiteral("Not read again: %1 leads to a folder already read")
                                       .arg(LibraryWalk::shown(m_walk.dirPath(top.index) + '/' + childName)));
            close(fd);
            return;
        }
        m_walk.visited.insert(identity(info));
        const qint32 index = qint32(m_walk.dirs.size());
        m_walk.dirs.append({m_walk.dirs.at(top.index).folder, top.index, childName});
        push(fd, index, top.depth + 1);
    }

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

    void problem(qint32 index, const QString &text, int error)
    {
        m_walk.problems.append(text.arg(LibraryWalk::shown(m_walk.dirPath(index)), systemReason(error)));
    }

    LibraryWalk &m_walk;
    const WalkCheck &m_keepGoing;
    std::vector<Frame> m_stack;
    bool m_fullSaid = false;
};

// Opens a folder for the walk; -1 with a line of the walk's when it cannot be.
int openFolder(LibraryWalk &walk, const QByteArray &path, bool isLibraryFolder)
{
    const int fd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (fd >= 0)
        return fd;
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

QByteArray LibraryWalk::dirPath(qint32 dir) const
{
    QList<qint32> chain;
    for (qint32 at = dir; at >= 0 && chain.size() <= dirs.size(); at = dirs.at(at).parent)
        chain.prepend(at);
    QByteArray path = QFile::encodeName(folders.at(dirs.at(chain.front()).folder).path);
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

LibraryWalk walkLibrary(const QList<LibraryFolder> &folders, const WalkCheck &keepGoing)
{
    LibraryWalk walk;
    walk.folders = folders;
    for (qint32 folder = 0; folder < folders.size() && !walk.cancelled; ++folder) {
        const qint32 root = qint32(walk.dirs.size());
        walk.dirs.append({folder, -1, {}});
        const int fd = openFolder(walk, walk.dirPath(root), true);
        if (fd < 0)
            continue;
        struct stat info;
        if (fstat(fd, &info) == 0) {
            // One folder listed twice, or inside another library folder, is read once.
            if (walk.visited.contains(identity(info))) {
                close(fd);
                continue;
            }
            walk.visited.insert(identity(info));
        }
        Walker(walk, keepGoing).walk(fd, root, 0);
    }
    return walk;
}

void walkBelow(LibraryWalk &walk, qint32 dir, const WalkCheck &keepGoing)
{
    const int fd = openFolder(walk, walk.dirPath(dir), false);
    if (fd < 0)
        return;
    int depth = 0;
    for (qint32 at = walk.dirs.at(dir).parent; at >= 0; at = walk.dirs.at(at).parent)
        ++depth;
    Walker(walk, keepGoing).walk(fd, dir, depth);
}
