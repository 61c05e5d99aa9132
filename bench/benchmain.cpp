// Builds (or reuses) a catalogue of N titles and runs every registered group of figures on it, each figure
// beside its floor.
#include "appglobals.h"
#include "benchcatalogue.h"
#include "benchsupport.h"
#include "loadkanvorolist.h"
#include "messages.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

// Message boxes go to the error stream: the bench runs unattended.
class PrintingAnswerer final : public MessageAnswerer
{
public:
    // Prints the text and answers Yes whenever Yes is offered, else Ok, so a question asked
    // mid-run lets the work go on without anyone present.
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &, const QString &text,
                                        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton) override
    {
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        return buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    }
    // File dialogs get an empty name, as if the user had cancelled.
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
};

}

int main(int argc, char *argv[])
{
    // Runs without a display unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times Kanvoro List's bulk work, each figure beside its floor."));
    parser.addHelpOption();
    const QCommandLineOption titlesOption(QStringLiteral("titles"), QStringLiteral("Titles in the catalogue."),
                                          QStringLiteral("N"), QStringLiteral("100000"));
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Catalogue file, kept for the next run."),
                                      QStringLiteral("PATH"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs per figure (median)."),
                                        QStringLiteral("R"), QStringLiteral("5"));
    const QCommandLineOption onlyOption(QStringLiteral("only"),
                                        QStringLiteral("Run only the named groups (comma-separated)."),
                                        QStringLiteral("GROUPS"));
    const QCommandLineOption firstOption(QStringLiteral("first"),
                                         QStringLiteral("Run the named work once, as in a fresh session (used by the bench "
                                                        "itself)."),
                                         QStringLiteral("NAME"));
    const QCommandLineOption argumentOption(QStringLiteral("argument"), QStringLiteral("The file --first works on."),
                                            QStringLiteral("A"));
    parser.addOptions({titlesOption, dbOption, runsOption, onlyOption, firstOption, argumentOption});
    parser.process(app);

    PrintingAnswerer answerer;
    Messages::setAnswerer(&answerer);
    // The temporary folder serves as the program's folder for this run and holds the settings
    // file; it is deleted when main returns, so a catalogue is kept for the next run only when
    // --db points outside it.
    QTemporaryDir folder;
    AppPath = folder.path() + u'/';
    AppVersion = QStringLiteral(KANVORO_VERSION);
    BenchContext context;
    context.folder = folder.path();
    context.titles = parser.value(titlesOption).toInt();
    // A run count that is not a number, zero or negative becomes 1; a title count that is not a
    // number becomes 0.
    context.runs = std::max(1, parser.value(runsOption).toInt());
    context.dbPath = parser.isSet(dbOption) ? QDir().absoluteFilePath(parser.value(dbOption))
                                            : AppPath + QStringLiteral("kanvorolist.db");
    ensureSettingsFile(AppPath);
    Settings.setFile(AppPath + QStringLiteral("kanvorolist.ini"));
    // The settings name the bench's catalogue, so the program's own code opens that file.
    Settings.writeValue(QStringLiteral("DB"), QStringLiteral("FILENAME"), context.dbPath);
    // The --first mode runs one named work once, with no catalogue preparation, and prints its
    // time and memory on one line; an unknown name or a negative time exits with 1.
    if (parser.isSet(firstOption)) {
        const BenchFirst *first = benchFirst(parser.value(firstOption));
        if (!first)
            return 1;
        const FirstRun run = (*first)(context, parser.value(argumentOption));
        std::printf("ms %.3f mb %.3f\n", run.ms, run.mb);
        return run.ms < 0 ? 1 : 0;
    }
    if (!prepareBenchCatalogue(context.dbPath, context.titles))
        return 1;

    // Group names given to --only must match a registered name exactly; with none given every
    // group runs.
    const QStringList only = parser.value(onlyOption).split(u',', Qt::SkipEmptyParts);
    auto groups = benchGroups();
    // A stable sort keeps groups of equal order in their registered order.
    std::stable_sort(groups.begin(), groups.end(), [](const auto &a, const auto &b) { return a.order < b.order; });
    for (const RegisteredBenchGroup &group : groups) {
        if (only.isEmpty() || only.contains(QString::fromUtf8(group.name)))
            group.run(context);
    }
    return 0;
}
