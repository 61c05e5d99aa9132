#include "animelistmodel.h"
#include "appglobals.h"
#include "displayguard.h"
#include "linkopener.h"
#include "frmkanvorolist.h"
#include "frmsplash.h"
#include "loadkanvorolist.h"
#include "messages.h"
#include "pictures.h"
#include "quorvel.h"
#include "singleinstance.h"
#include "windowplaces.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

// The most memory this process has held, in kB, as the kernel counts it; 0 when that cannot be read.
long peakResidentKb()
{
    std::FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    long kb = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmHWM: %ld", &kb) == 1)
            break;
    }
    std::fclose(status);
    return kb;
}

// --help and --version print and leave before any window opens, so they work without a desktop too. Returns the
// catalogue named for this run, if any.
QString readCommandLine(int &argc, char **argv)
{
    const QCoreApplication reader(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("KanvoroList"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KANVORO_VERSION));
    QCommandLineParser commandLine;
    commandLine.setApplicationDescription(QStringLiteral("Kanvoro List: a catalogue of anime titles."));
    commandLine.addHelpOption();
    // The program's own name, with its blank, which the application name (a folder name) cannot carry.
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Displays version information."));
    commandLine.addOption(version);
    commandLine.addPositionalArgument(QStringLiteral("catalogue"),
                                      QStringLiteral("A catalogue file (.db) to open for this run instead of the "
                                                     "one the settings file names."),
                                      QStringLiteral("[catalogue]"));
    commandLine.process(reader);
    if (commandLine.isSet(version)) {
        std::printf("Kanvoro List %s\n", KANVORO_VERSION);
        std::exit(EXIT_SUCCESS);
    }
    const QStringList files = commandLine.positionalArguments();
    return files.isEmpty() ? QString() : QDir::current().absoluteFilePath(files.first());
}

}

int main(int argc, char *argv[])
{
    // The style preview's web engine shares its graphics contexts; this must be set before the application starts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const QString catalogue = readCommandLine(argc, argv);
    std::optional<DisplayGuard> displayGuard(std::in_place);
    QApplication app(argc, argv);
    displayGuard.reset();
    QApplication::setApplicationName(QStringLiteral("KanvoroList"));
    QApplication::setApplicationVersion(QStringLiteral(KANVORO_VERSION));
    QApplication::setWindowIcon(programIcon());
    setCatalogueForThisRun(catalogue);

    const SingleInstance instance;
    if (instance.anotherIsRunning()) {
        Messages::warning(nullptr, QStringLiteral("Kanvoro List is already open."));
        EndProgram();
        return QApplication::exec();
    }

    // Links of the link fields open through the program's one opener.
    Quorvel::setLinkOpener(openAddress);

    AppPath = resolveAppPath(QCoreApplication::applicationDirPath());
    AppVersion = QStringLiteral(KANVORO_VERSION);
    ensureSettingsFile(AppPath);
    WindowPlaces::install();

    // The start-up benchmark's probe: once the main window is shown with its list filled, say so with the memory it
    // took, and leave at once, writing nothing. The program counts its own memory: what the starter sees of a child
    // includes the starter's own pages it was started from.
    const bool startupProbe = qEnvironmentVariableIsSet("KANVORO_STARTUP_PROBE");
    std::unique_ptr<frmKanvoroList> mainWindow;
    QPointer<frmSplash> splash = new frmSplash(LoadKanvoroList);
    setMainWindowShower([&] {
        if (!mainWindow)
            mainWindow = std::make_unique<frmKanvoroList>();
        if (splash)
            splash->close(); // the main window's load closes the start-up window first
        mainWindow->showWithSavedGeometry();
        if (startupProbe) {
            QTimer::singleShot(0, [&mainWindow] {
                std::printf("shown %d %ld\n", mainWindow->listModel()->rowCount(), peakResidentKb());
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
    });
    splash->show();
    return QApplication::exec();
}
