#include "filereplace.h"

#include "failure.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

namespace {

// A name of our own beside the target, free at the time of the call; the writer creates the file.
QString freeNameBeside(const QString &target)
{
    QTemporaryFile probe(target + QStringLiteral(".XXXXXX.tmp"));
    if (!probe.open())
        throw Failure(FailureNumber::FileIo,
                      QStringLiteral("Cannot write beside the file '%1': %2").arg(target, probe.errorString()));
    return probe.fileName(); // removed when probe goes, the name stays ours to use
}

}

void replaceFile(const QString &target, const std::function<void(const QString &temporaryPath)> &write)
{
    const QString temporary = freeNameBeside(target);
    try {
        write(temporary);
        std::error_code error;
        std::filesystem::rename(temporary.toStdU16String(), target.toStdU16String(), error);
        if (error)
            throw Failure(FailureNumber::FileIo, QStringLiteral("Cannot replace the file '%1': %2")
                                                     .arg(target, QString::fromStdString(error.message())));
    } catch (...) {
        QFile::remove(temporary);
        throw;
    }
}

void replaceFileByCopy(const QString &source, const QString &target)
{
    replaceFile(target, [&](const QString &temporary) {
        QFile file(source);
        if (!file.copy(temporary))
            throw Failure(FailureNumber::FileIo,
                          QStringLiteral("Cannot copy '%1' to '%2': %3").arg(source, target, file.errorString()));
    });
}
