#include "filereplace.h"

#include "failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Symbolic links nest no deeper than the system follows them.
constexpr int kMaxLinks = 40;

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

[[noreturn]] void fail(const QString &target, int error)
{
    throw Failure(FailureNumber::FileIo,
                  QStringLiteral("Cannot write the file '%1': %2").arg(QDir::toNativeSeparators(target), systemReason(error)));
}

// The file a path finally names: a link is followed to its target, which need not exist yet.
QString resolvedTarget(const QString &target)
{
    QString path = QFileInfo(target).absoluteFilePath();
    for (int i = 0; i < kMaxLinks; ++i) {
        const QFileInfo info(path);
        if (!info.isSymLink())
            return path;
        path = info.symLinkTarget();
    }
    fail(target, ELOOP);
}

// A file descriptor closed with its owner.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now, to learn whether the close itself failed.
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

// The temporary file beside the target, created here and held open until the rename.
class Temporary
{
public:
    Temporary(const QString &target, const QString &file, std::optional<mode_t> newFileMode)
        : m_target(target)
    {
        struct stat existing;
        const bool exists = ::stat(QFile::encodeName(file).constData(), &existing) == 0;
        for (int attempt = 0; attempt < 100 && m_fd.get() < 0; ++attempt) {
            m_path = file + u'.' + QString::number(QRandomGenerator::global()->generate(), 36) + QStringLiteral(".tmp");
            // 0666 lets the user's umask give a new file its usual permissions.
            const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0)
                m_fd.reset(fd);
            else if (errno != EEXIST)
                fail(target, errno);
        }
        if (m_fd.get() < 0)
            fail(target, EEXIST);
        m_created = true;
        // Set at the end: a read-only target must not make its temporary file unwritable for the writer.
        if (exists)
            m_mode = existing.st_mode & 07777;
        else if (newFileMode)
            m_mode = *newFileMode;
    }
    ~Temporary() { remove(); }
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;

    const QString &path() const { return m_path; }
    int fd() const { return m_fd.get(); }

    // Syncs the content, renames it over file and syncs the folder, so the rename itself is on the disk.
    void commit(const QString &file)
    {
        const QByteArray path = QFile::encodeName(m_path);
        // A writer that made its file anew under the same name wrote to another file than the one held open.
        struct stat held;
        struct stat named;
        if (::fstat(m_fd.get(), &held) != 0 || ::stat(path.constData(), &named) != 0)
            fail(m_target, errno);
        if (held.st_ino != named.st_ino || held.st_dev != named.st_dev)
            m_fd.reset(::open(path.constData(), O_RDONLY | O_CLOEXEC));
        if (m_fd.get() < 0 || (m_mode && ::fchmod(m_fd.get(), *m_mode) != 0) || ::fsync(m_fd.get()) != 0
            || m_fd.close() != 0)
            fail(m_target, errno);
        if (::rename(path.constData(), QFile::encodeName(file).constData()) != 0)
            fail(m_target, errno);
        m_created = false;
        Descriptor folder(::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.get() < 0 || ::fsync(folder.get()) != 0)
            fail(m_target, errno);
    }

private:
    void remove()
    {
        if (m_created)
            ::unlink(QFile::encodeName(m_path).constData());
        m_created = false;
    }

    QString m_target;
    QString m_path;
    Descriptor m_fd;
    std::optional<mode_t> m_mode;
    bool m_created = false;
};

// A writer's failure speaks of the file the user chose, not of the temporary one.
Failure aboutTarget(const Failure &failure, const Temporary &temporary, const QString &target)
{
    QString description = failure.description();
    description.replace(temporary.path(), target);
    description.replace(QDir::toNativeSeparators(temporary.path()), QDir::toNativeSeparators(target));
    return Failure(failure.number(), description, failure.source());
}

template<class Write>
void replaceWith(const QString &target, std::optional<mode_t> newFileMode, const Write &write)
{
    const QString file = resolvedTarget(target);
    Temporary temporary(target, file, newFileMode);
    try {
        write(temporary);
    } catch (const Failure &failure) {
        throw aboutTarget(failure, temporary, target);
    }
    temporary.commit(file);
}

void writeAll(QFile &file, const QString &target, const QByteArray &bytes)
{
    if (file.write(bytes) != bytes.size())
        fail(target, errno ? errno : EIO);
}

}

void replaceFile(const QString &target, const std::function<void(const QString &temporaryPath)> &write)
{
    replaceWith(target, std::nullopt, [&](const Temporary &temporary) { write(temporary.path()); });
}

void replaceFileContent(const QString &target, const std::function<void(QFile &file)> &write)
{
    replaceWith(target, std::nullopt, [&](const Temporary &temporary) {
        QFile file;
        if (!file.open(temporary.fd(), QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
            fail(target, EBADF);
        write(file);
        file.close();
    });
}

void replaceFileByCopy(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw Failure(FailureNumber::FileIo, QStringLiteral("Cannot copy '%1' to '%2': %3")
                                                 .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target),
                                                      in.errorString()));
    struct stat sourceInfo;
    std::optional<mode_t> mode;
    if (::fstat(in.handle(), &sourceInfo) == 0)
        mode = sourceInfo.st_mode & 07777;
    replaceWith(target, mode, [&](const Temporary &temporary) {
        QFile out;
        if (!out.open(temporary.fd(), QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
            fail(target, EBADF);
        while (!in.atEnd()) {
            errno = 0;
            const QByteArray chunk = in.read(1024 * 1024);
            if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
                throw Failure(FailureNumber::FileIo, QStringLiteral("Cannot copy '%1' to '%2': %3")
                                                         .arg(QDir::toNativeSeparators(source),
                                                              QDir::toNativeSeparators(target), in.errorString()));
            errno = 0;
            writeAll(out, target, chunk);
        }
    });
}
