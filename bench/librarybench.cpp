// Times the library folders: the scan of a large tree of video files against the catalogue, the same scan again
// with nothing changed, and the watch from a file's arrival to its title's new count; each beside its floor.
#include "appglobals.h"
#include "benchsupport.h"
#include "catalogue.h"
#include "librarycatalogue.h"
#include "libraryfolders.h"
#include "libraryscan.h"
#include "librarysession.h"
#include "librarywatcher.h"
#include "ownedtitles.h"
#include "releasename.h"
#include "sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <array>
#include <cstdio>
#include <fcntl.h>
#include <fts.h>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSeries = 2000;
constexpr int kFolders = 5000;
constexpr int kFilesPerFolder = 20; // 100 000 files

// The forms people's files take, with {T} the title, {G} the group, {E} the episode and {C} a checksum; the last
// two name no series and are read by their folder's name.
const std::array<const char *, 7> kForms{
    "[{G}] {T} - {E} (1080p) [{C}].mkv", "{T}.S01E{E}.1080p.WEB.H.264-{G}.mkv", "{T} - {E} [720p].mp4",
    "{T}_Ep{E}_DVD.avi",                 "[{G}] {T} - {E}v2 [720p].mkv",       "{E}.mkv",
    "Ep {E} - The Next Step.mkv"};

QStringList seriesTitles(const QSqlDatabase &db)
{
    QStringList titles;
    auto query = runSql(db, QStringLiteral("SELECT ANIMETITLE FROM ANIME WHERE rowid % 50 = 0 ORDER BY rowid LIMIT ?"),
                        {kSeries});
    while (query.next())
        titles.append(query.value(0).toString().replace(u'/', u' ').simplified());
    return titles;
}

QByteArray fileName(std::mt19937 &random, const QString &title, int episode)
{
    static const char *groups[] = {"SubsPlease", "Erai-raws", "VARYG", "Judas", "ASW"};
    std::uniform_int_distribution<size_t> form(0, kForms.size() - 1);
    std::uniform_int_distribution<unsigned> checksum;
    QString name = QString::fromLatin1(kForms[form(random)]);
    QString spelled = title;
    if (name.startsWith(u'{') && name.contains(QStringLiteral(".S01E")))
        spelled.replace(u' ', u'.');
    name.replace(QStringLiteral("{T}"), spelled);
    name.replace(QStringLiteral("{G}"), QLatin1StringView(groups[episode % 5]));
    name.replace(QStringLiteral("{E}"), QStringLiteral("%1").arg(episode, 2, 10, QLatin1Char('0')));
    name.replace(QStringLiteral("{C}"), QStringLiteral("%1").arg(checksum(random), 8, 16, QLatin1Char('0')).toUpper());
    return QFile::encodeName(name);
}

// 100 000 empty video files in 5 000 folders, 2.5 folders a series; false when the tree could not be made.
bool makeTree(const QString &root, const QStringList &titles)
{
    std::mt19937 random(20261213);
    for (int folder = 0; folder < kFolders; ++folder) {
        const QString &title = titles.at(folder % titles.size());
        const int part = folder / titles.size();
        const QString path = root + u'/' + (part == 0 ? title : title + QStringLiteral(" [Part %1]").arg(part + 1));
        if (!QDir().mkpath(path))
            return false;
        const QByteArray encoded = QFile::encodeName(path);
        for (int i = 0; i < kFilesPerFolder; ++i) {
            const QByteArray file = encoded + '/' + fileName(random, title, part * kFilesPerFolder + i + 1);
            const int fd = open(file.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0)
                return false;
            close(fd);
        }
    }
    return true;
}

// The least a walk does: fts over the tree, every regular file's name kept.
std::vector<std::string> ftsNames(const QString &root)
{
    std::vector<std::string> names;
    QByteArray path = QFile::encodeName(root);
    char *paths[] = {path.data(), nullptr};
    FTS *fts = fts_open(paths, FTS_PHYSICAL | FTS_NOSTAT, nullptr);
    if (!fts)
        return names;
    while (FTSENT *entry = fts_read(fts)) {
        if (entry->fts_info == FTS_F || entry->fts_info == FTS_NSOK)
            names.emplace_back(entry->fts_name, entry->fts_namelen);
    }
    fts_close(fts);
    return names;
}

LibraryScan scanOnce(const QList<LibraryFolder> &folders, NameReadings readings, QList<ScanChange> &changes,
                     const LibraryWalk *previous = nullptr)
{
    LibraryScan scan = matchLibrary(walkLibrary(folders, {}, previous), CatalogueTitles::owned(cnCatalogue()), {},
                                    std::move(readings));
    changes = planChanges(scan, LibraryCatalogue::readCounts(cnCatalogue(), scan.index.fileTitles));
    return scan;
}

// From a file's rename into a watched folder to its title's new count in the catalogue, in milliseconds.
double watchMs(const QString &folder, const QString &title, const QString &animeId, int episode)
{
    const QByteArray part = QFile::encodeName(folder + QStringLiteral("/%1 - %2.mkv.part").arg(title).arg(episode));
    const QByteArray done = part.chopped(5);
    const int fd = open(part.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    close(fd);
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    if (std::rename(part.constData(), done.constData()) != 0)
        return -1;
    while (timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const auto counts = LibraryCatalogue::countsOf(cnCatalogue(), animeId);
        if (counts && counts->downloaded >= episode)
            return double(timer.nsecsElapsed()) / 1e6;
    }
    return -1;
}

void runLibraryBench(const BenchContext &context)
{
    const QString working = context.copyCatalogue(QStringLiteral("library.db"));
    openCatalogue(working);
    DBPath = working;
    const QString root = context.folder + QStringLiteral("/library");
    const QStringList titles = seriesTitles(cnCatalogue());
    if (titles.isEmpty() || !makeTree(root, titles)) {
        qCritical("The library tree could not be made.");
        return;
    }
    const QList<LibraryFolder> folders{{root, LibraryKind::Downloaded}};
    // A library at rest: a folder changed within the last two seconds is always listed again.
    QThread::sleep(3);

    std::vector<std::string> names;
    printFigure("library_walk_floor", timeMedian(context.runs, {}, [&] { names = ftsNames(root); }));
    QStringList decoded;
    decoded.reserve(qsizetype(names.size()));
    for (const std::string &name : names)
        decoded.append(QString::fromStdString(name));
    qsizetype found = 0;
    const double parse = timeMedian(context.runs, {}, [&] {
        for (const QString &name : decoded)
            found += parseReleaseName(name).series.size();
    });
    printFigure("library_parse_names", parse);
    const double floor = timeMedian(1, {}, [&] { names = ftsNames(root); }) + parse;

    CatalogueTitles::owned(cnCatalogue()); // the titles' forms, which the first Grab or scan of a session makes
    QList<ScanChange> changes;
    LibraryScan last;
    const long before = statusKb("VmRSS");
    const bool peakReset = resetPeak();
    const double scan = timeMedian(context.runs, [&] { last = {}; }, [&] { last = scanOnce(folders, {}, changes); });
    const double peakMb = double(statusKb(peakReset ? "VmHWM" : "VmRSS") - before) / 1024.0;
    printFigure("library_scan", scan);
    printFigure("library_scan_ratio", scan / floor);
    printFigure("library_scan_peak_mb", peakMb);
    const qsizetype matched = last.index.walk.files.size() - last.unmatched.size();
    std::printf("library_scan_files %lld matched %lld changes %lld\n", qlonglong(last.index.walk.files.size()),
                qlonglong(matched), qlonglong(changes.size()));
    const NameReadings kept = last.index.readings;
    const LibraryWalk walked = last.index.walk;
    const double rescan = timeMedian(context.runs, {}, [&] { last = scanOnce(folders, kept, changes, &walked); });
    printFigure("library_rescan", rescan);
    printFigure("library_rescan_ratio", rescan / scan);

    // The watch: the index of the scan watched, a finished episode renamed in, the catalogue read until it shows it.
    Settings.writeValue(QStringLiteral("LIBRARY"), QStringLiteral("DOWNLOADED1"), root);
    LibrarySession &session = LibrarySession::instance();
    session.replaceIndex(last.index);
    session.start();
    QString title;
    QString animeId;
    for (const QString &candidate : titles) {
        animeId = scalar(cnCatalogue(), QStringLiteral("SELECT ANIMEID FROM ANIME WHERE ANIMETITLE = ?"), {candidate})
                      .toString();
        if (!animeId.isEmpty()) {
            title = candidate;
            break;
        }
    }
    std::vector<double> latencies;
    for (int run = 0; run < context.runs; ++run)
        latencies.push_back(watchMs(root + u'/' + title, title, animeId, 5000 + run));
    printFigure("library_watch_ms", median(latencies));
    session.stop();
    if (found == 0 || matched == 0)
        qCritical("The library names gave no series.");
}

const BenchGroupRegistration registration(70, "library", runLibraryBench);

}
