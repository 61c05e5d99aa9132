#include "libraryfixture.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <fcntl.h>
#include <ftw.h>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes every folder of `relative` below root but its last part, one at a time (so a path longer than the
// system's limit can be made); the fd of the innermost folder, or -1.
int openParent(const QByteArray &root, const QByteArray &relative, QByteArray &last)
{
    QList<QByteArray> parts = relative.split('/');
    last = parts.takeLast();
    QDir().mkpath(QFile::decodeName(root));
    int fd = open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const QByteArray &part : std::as_const(parts)) {
        if (fd < 0 || part.isEmpty())
            continue;
        mkdirat(fd, part.constData(), 0755);
        const int next = openat(fd, part.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(fd);
        fd = next;
    }
    return fd;
}

}

namespace LibraryTree {

bool addFile(const QByteArray &root, const QByteArray &relative)
{
    QByteArray last;
    const int dir = openParent(root, relative, last);
    if (dir < 0)
        return false;
    const int fd = openat(dir, last.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    close(dir);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

bool addFolder(const QByteArray &root, const QByteArray &relative)
{
    QByteArray last;
    const int dir = openParent(root, relative, last);
    if (dir < 0)
        return false;
    const bool made = mkdirat(dir, last.constData(), 0755) == 0;
    close(dir);
    return made;
}

bool makeOld(const QByteArray &path)
{
    timespec times[2];
    times[0].tv_nsec = UTIME_OMIT;
    times[0].tv_sec = 0;
    times[1].tv_sec = 1'700'000'000;
    times[1].tv_nsec = 0;
    return utimensat(AT_FDCWD, path.constData(), times, 0) == 0;
}

bool addLink(const QByteArray &root, const QByteArray &relative, const QByteArray &target)
{
    QByteArray last;
    const int dir = openParent(root, relative, last);
    if (dir < 0)
        return false;
    const bool made = symlinkat(target.constData(), dir, last.constData()) == 0;
    close(dir);
    return made;
}

}

ScratchDir::~ScratchDir()
{
    // Removes from the deepest entry up, by the paths nftw hands over; a too-long path is left to the system's
    // temporary folder.
    nftw(
        QFile::encodeName(path()).constData(),
        [](const char *entry, const struct stat *, int, struct FTW *) {
            ::remove(entry);
            return 0;
        },
        64,
        FTW_DEPTH | FTW_PHYS);
}
