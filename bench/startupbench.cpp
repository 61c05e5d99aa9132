// Times a start of the program itself, from the process start to its main window shown with the list filled,
// on a copy of the bench catalogue; and the resident memory of a bare start with an empty catalogue.
#include "appglobals.h"
#include "benchsupport.h"
#include "inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct Start
{
    double ms = -1;     // until the program said its list was filled
    double peakMb = -1; // the largest the program grew to, as it counts itself
    int rows = -1;
};

// A copy of the program in a folder of its own, so its settings file and catalogue are that folder's: the
// program keeps both beside itself when its folder is writable.
QString programCopy(const QString &folder, const QString &catalogue)
{
    const QString program = folder + QStringLiteral("/kanvorolist");
    if (!QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/kanvorolist"), program))
        qFatal("Cannot copy the program to %s", qUtf8Printable(program));
    ensureSettingsFile(folder + u'/');
    IniFile settings;
    settings.setFile(folder + QStringLiteral("/kanvorolist.ini"));
    settings.writeValue(QStringLiteral("DB"), QStringLiteral("FILENAME"), catalogue);
    return program;
}

// One start with the start-up probe on: the program prints "shown <rows>" once its main window is shown with the
// list filled, and leaves at once.
Start startOnce(const QString &program, const QString &runtimeFolder)
{
    Start start;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return start;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);

    std::vector<QByteArray> variables;
    for (char **variable = environ; *variable; ++variable) {
        if (!QByteArray(*variable).startsWith("XDG_RUNTIME_DIR="))
            variables.emplace_back(*variable);
    }
    // A runtime folder of its own keeps the single-instance lock of a program running beside the bench out of the way.
    variables.push_back("XDG_RUNTIME_DIR=" + QFile::encodeName(runtimeFolder));
    variables.push_back("KANVORO_STARTUP_PROBE=1");
    std::vector<char *> environment;
    for (QByteArray &variable : variables)
        environment.push_back(variable.data());
    environment.push_back(nullptr);
    QByteArray path = QFile::encodeName(program);
    char *arguments[] = {path.data(), nullptr};

    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.constData(), &actions, nullptr, arguments, environment.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return start;
    }
    QByteArray output;
    char buffer[4096];
    pollfd wait{out[0], POLLIN, 0};
    while (poll(&wait, 1, 300000) > 0) {
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0)
            break;
        output.append(buffer, got);
        const qsizetype line = output.indexOf("shown ");
        if (start.ms < 0 && line >= 0 && output.indexOf('\n', line) > line) {
            start.ms = double(timer.nsecsElapsed()) / 1e6;
            const QList<QByteArray> words = output.mid(line + 6, output.indexOf('\n', line) - line - 6).split(' ');
            start.rows = words.value(0).toInt();
            start.peakMb = words.value(1).toDouble() / 1024.0;
        }
    }
    close(out[0]);
    // The child's own count: the kernel's count for a child started by a vfork holds the bench's pages too.
    int status = 0;
    waitpid(pid, &status, 0);
    if (start.ms < 0 || start.peakMb <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        qCritical("The program did not report its list: %s", output.constData());
    return start;
}

void runStartupBench(const BenchContext &context)
{
    QTemporaryDir runtime;
    QTemporaryDir full;
    const QString fullProgram = programCopy(full.path(), context.copyCatalogue(QStringLiteral("startup.db")));
    std::vector<double> times;
    std::vector<double> sizes;
    for (int run = 0; run < context.runs; ++run) {
        const Start start = startOnce(fullProgram, runtime.path());
        if (start.rows != context.titles)
            qCritical("The program listed %d titles of %d.", start.rows, context.titles);
        times.push_back(start.ms);
        sizes.push_back(start.peakMb);
    }
    printFigure("startup_ms", median(times));
    printFigure("startup_full_rss_mb", median(sizes));

    // A bare start: the first one makes the empty catalogue, the timed ones open it.
    QTemporaryDir bare;
    const QString bareProgram = programCopy(bare.path(), QString());
    startOnce(bareProgram, runtime.path());
    sizes.clear();
    for (int run = 0; run < context.runs; ++run)
        sizes.push_back(startOnce(bareProgram, runtime.path()).peakMb);
    printFigure("startup_rss_mb", median(sizes));
}

const BenchGroupRegistration registration(40, "startup", runStartupBench);

}
