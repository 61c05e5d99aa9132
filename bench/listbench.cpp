// Times the main list on a large catalogue, next to the sqlite3 tool running the same SELECT (the floor).
#include "animelistmodel.h"
#include "appglobals.h"
#include "benchcatalogue.h"
#include "catalogue.h"
#include "frmfilter.h"
#include "frmkanvorolist.h"
#include "loadkanvorolist.h"
#include "messages.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0);
}

// Runs `before` untimed, then `work` timed, `runs` times; the median in milliseconds.
double timeMedian(int runs, const std::function<void()> &before, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (before)
            before();
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

// The statement with its bound values written in, for the sqlite3 tool. The tool has no KV_FOLD or KV_SORTKEY,
// so the floor folds case with its own lower(), which costs about the same.
QString literalStatement(const Recordset &recordset)
{
    QString sql = recordset.statement();
    sql.replace(QStringLiteral("KV_FOLD("), QStringLiteral("lower("));
    sql.replace(QStringLiteral("KV_SORTKEY("), QStringLiteral("lower("));
    QString out;
    qsizetype next = 0;
    for (const QChar c : sql) {
        if (c != u'?') {
            out += c;
            continue;
        }
        const QVariant value = recordset.filterValues().value(next++);
        if (value.typeId() == QMetaType::QString)
            out += u'\'' + value.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
        else
            out += value.toString();
    }
    return out;
}

double floorMedian(int runs, const QString &db, const QString &sql)
{
    return timeMedian(runs, {}, [&] {
        QProcess tool;
        tool.setStandardOutputFile(QProcess::nullDevice());
        tool.start(QStringLiteral("sqlite3"), {db, sql});
        if (!tool.waitForFinished(600000) || tool.exitCode() != 0)
            qCritical("sqlite3 failed on: %s", qUtf8Printable(sql));
    });
}

long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Forgets the peak so far (building the catalogue), so the figure is the peak of loading.
bool resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Message boxes go to the error stream: the bench runs unattended.
class PrintingAnswerer final : public MessageAnswerer
{
public:
    QMessageBox::StandardButton message(QWidget *, QMessageBox::Icon, const QString &, const QString &text,
                                        QMessageBox::StandardButtons buttons) override
    {
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        return buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    }
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
};

void print(const char *name, double value)
{
    std::printf("%s %.3f\n", name, value);
    std::fflush(stdout);
}

}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Times the Kanvoro List main list."));
    parser.addHelpOption();
    const QCommandLineOption titlesOption(QStringLiteral("titles"), QStringLiteral("Titles in the catalogue."),
                                          QStringLiteral("N"), QStringLiteral("100000"));
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Catalogue file, kept for the next run."),
                                      QStringLiteral("PATH"));
    const QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs per figure (median)."),
                                        QStringLiteral("R"), QStringLiteral("5"));
    parser.addOptions({titlesOption, dbOption, runsOption});
    parser.process(app);
    const int titles = parser.value(titlesOption).toInt();
    const int runs = std::max(1, parser.value(runsOption).toInt());

    PrintingAnswerer answerer;
    Messages::setAnswerer(&answerer);
    QTemporaryDir folder;
    AppPath = folder.path() + u'/';
    AppVersion = QStringLiteral(KANVORO_VERSION);
    const QString dbPath = parser.isSet(dbOption) ? QDir().absoluteFilePath(parser.value(dbOption))
                                                  : AppPath + QStringLiteral("kanvorolist.db");
    ensureSettingsFile(AppPath);
    Settings.setFile(AppPath + QStringLiteral("kanvorolist.ini"));
    Settings.writeValue(QStringLiteral("DB"), QStringLiteral("FILENAME"), dbPath);
    if (!prepareBenchCatalogue(dbPath, titles))
        return 1;

    std::unique_ptr<frmKanvoroList> window;
    setMainWindowShower([&] { window = std::make_unique<frmKanvoroList>(); });
    setProgramEnder([] { qCritical("The load ended the program."); });
    const bool peakReset = resetPeak();

    LoadKanvoroList();
    if (!window)
        return 1;
    const double rss = double(statusKb(peakReset ? "VmHWM" : "VmRSS")) / 1024.0;
    const QString loadSql = literalStatement(rsAnime);
    const double load = timeMedian(
        runs,
        [&] {
            window.reset();
            CloseCatalogue();
        },
        [&] { LoadKanvoroList(); });
    print("load", load);
    print("load_floor", floorMedian(runs, dbPath, loadSql));

    print("refresh", timeMedian(runs, {}, [&] { window->cmdRefresh_Click(); }));
    print("refresh_floor", floorMedian(runs, dbPath, literalStatement(rsAnime)));

    // Sort by Anime Title, then flip it as a user choosing it again does.
    QHeaderView *header = window->list()->horizontalHeader();
    Q_EMIT header->sectionClicked(AnimeListModel::AnimeTitle);
    print("sort", timeMedian(runs, {}, [&] { Q_EMIT header->sectionClicked(AnimeListModel::AnimeTitle); }));
    print("sort_floor", floorMedian(runs, dbPath, literalStatement(rsAnime)));

    QComboBox *show = window->showList();
    const auto chooseShow = [show](int index) {
        show->setCurrentIndex(index);
        Q_EMIT show->activated(index);
    };
    print("show", timeMedian(runs, [&] { chooseShow(0); }, [&] { chooseShow(3); }));
    print("show_floor", floorMedian(runs, dbPath, literalStatement(rsAnime)));

    std::unique_ptr<frmFilter> dialog;
    const double filter = timeMedian(
        runs,
        [&] {
            chooseShow(0);
            dialog = std::make_unique<frmFilter>(window.get());
            dialog->findChild<QComboBox *>(QStringLiteral("cboField"))->setCurrentIndex(1);
            dialog->findChild<QComboBox *>(QStringLiteral("cboFind"))->setCurrentIndex(1);
            dialog->findChild<QLineEdit *>(QStringLiteral("txtFilter"))->setText(QStringLiteral("a"));
        },
        [&] { dialog->cmdOK_Click(); });
    print("filter", filter);
    print("filter_floor", floorMedian(runs, dbPath, literalStatement(rsAnime)));
    dialog.reset();

    chooseShow(0);
    const AnimeListModel *model = window->listModel();
    const int first = std::max(0, model->rowCount() / 2 - 20);
    qsizetype characters = 0;
    print("paint", timeMedian(std::max(runs, 50), {}, [&] {
              for (int row = first; row < first + 40 && row < model->rowCount(); ++row) {
                  for (int column = 0; column < AnimeListModel::ColumnCount; ++column)
                      characters += model->data(model->index(row, column)).toString().size();
              }
          }));
    print("rss_mb", rss);
    window.reset();
    CloseCatalogue();
    return characters > 0 ? 0 : 1;
}
