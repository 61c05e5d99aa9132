// The library's work without windows: which names are video files, the walk of a folder tree, the reading and
// matching of names, the counting rule, the changes a scan plans and their writing, the settings and the cache.
#include "cataloguefixture.h"
#include "failure.h"
#include "inifile.h"
#include "libraryassignments.h"
#include "librarycache.h"
#include "librarycatalogue.h"
#include "libraryfixture.h"
#include "libraryfolders.h"
#include "libraryscan.h"
#include "librarywalk.h"
#include "ownedtitles.h"
#include "sql.h"
#include "videofiles.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

namespace {

QSet<QString> walkedFiles(const LibraryWalk &walk)
{
    QSet<QString> files;
    // Each path is cut after the first walked folder and its slash, taken as the library root:
    // with root "/t/lib" (6 characters), "/t/lib/Frieren/01.mkv" becomes "Frieren/01.mkv" after
    // mid(7). The relative names can then be compared with the test's own file lists.
    for (const WalkedFile &file : walk.files)
        files.insert(LibraryWalk::shown(walk.filePath(file)).mid(LibraryWalk::shown(walk.dirPath(0)).size() + 1));
    return files;
}

// Reads one count of one title. The column is spliced into the SQL text because a bound parameter
// can only stand for a value, never a column name, so callers pass only fixed names such as
// "EPIDL". Only the title id is bound.
int countOf(const QSqlDatabase &db, const QString &animeId, const char *column)
{
    return scalar(db, QStringLiteral("SELECT %1 FROM ANIME WHERE ANIMEID = ?").arg(QLatin1StringView(column)),
                  {animeId})
        .toInt();
}

// Sets all three counts of a title in a single UPDATE. The bound values follow the placeholders in
// order: total, downloaded, copied, then the id for the WHERE clause.
void setCounts(const QSqlDatabase &db, const QString &animeId, int total, int downloaded, int copied)
{
    runSql(db, QStringLiteral("UPDATE ANIME SET EPITOTAL = ?, EPIDL = ?, EPICOPIED = ? WHERE ANIMEID = ?"),
           {total, downloaded, copied, animeId});
}

// Runs the same two steps a real scan does: walk the given folders, then match the walked names
// against the catalogue's owned titles and any remembered series assignments.
LibraryScan scanOf(const QSqlDatabase &db, const QList<LibraryFolder> &folders,
                   const QHash<QString, QString> &assignments = {})
{
    return matchLibrary(walkLibrary(folders), CatalogueTitles::owned(db), assignments, {});
}

// Finds the first change for a title by a linear search, or nullptr when the plan has none. The
// returned pointer points into `changes` and is valid only while that list is left unchanged.
const ScanChange *changeOf(const QList<ScanChange> &changes, const QString &animeId)
{
    for (const ScanChange &change : changes) {
        if (change.animeId == animeId)
            return &change;
    }
    return nullptr;
}

}

// Qt Test runs each private slot as one test, in declaration order. A slot ending in _data
// supplies the rows for the slot of the same name, which reads them with QFETCH.
class LibraryCoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // These rows check three things: the extension decides regardless of case, a
    // download-in-progress suffix added after a video extension rejects the name, and a name
    // starting with a dot is refused even when it ends in a video extension.
    void videoFileNames_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("video");
        QTest::newRow("mkv") << QByteArray("[SubsPlease] Frieren - 07 (1080p).mkv") << true;
        QTest::newRow("upper case") << QByteArray("TRIGUN_EP07.AVI") << true;
        QTest::newRow("every kind") << QByteArray("a.m4v") << true;
        QTest::newRow("webm") << QByteArray("a.webm") << true;
        QTest::newRow("ogm") << QByteArray("a.OGM") << true;
        QTest::newRow("wmv") << QByteArray("a.wmv") << true;
        QTest::newRow("mov") << QByteArray("a.Mov") << true;
        QTest::newRow("ts") << QByteArray("a.ts") << true;
        QTest::newRow("rmvb") << QByteArray("a.rmvb") << true;
        QTest::newRow("flv") << QByteArray("a.flv") << true;
        QTest::newRow("mp4") << QByteArray("a.mp4") << true;
        // A video extension inside the name does not count; only the last extension does, so
        // ".part", ".!qB", ".crdownload" and ".part.tmp" all make the file unfinished.
        QTest::newRow("firefox part") << QByteArray("Frieren - 07.mkv.part") << false;
        QTest::newRow("qBittorrent") << QByteArray("Frieren - 07.mkv.!qB") << false;
        QTest::newRow("chrome") << QByteArray("Frieren - 07.mp4.crdownload") << false;
        QTest::newRow("transmission") << QByteArray("Frieren - 07.mkv.part.tmp") << false;
        QTest::newRow("subtitles") << QByteArray("Frieren - 07.ass") << false;
        QTest::newRow("hidden") << QByteArray(".Frieren - 07.mkv") << false;
        // A bare ".mkv" is refused like a hidden file. A name with no dot at all has no extension,
        // even when the whole name spells one.
        QTest::newRow("extension alone") << QByteArray(".mkv") << false;
        QTest::newRow("no extension") << QByteArray("mkv") << false;
        QTest::newRow("extension inside") << QByteArray("a.mkv.txt") << false;
    }
    void videoFileNames()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, video);
        // The name is passed as raw bytes, just as the walk reads it from the disk.
        QCOMPARE(isVideoFileName(name), video);
    }

    // Hidden folders, unfinished downloads, a link loop, a link out of the library, names that are not UTF-8 and
    // a path longer than the system's limit for one path.
    void walkFindsEveryFinishedVideoOnce()
    {
        // ScratchDir rather than QTemporaryDir, because this tree holds names that are not UTF-8
        // and a path deeper than QTemporaryDir alone can remove.
        ScratchDir dir;
        const QByteArray root = QFile::encodeName(dir.filePath(QStringLiteral("lib")));
        const QByteArray outside = QFile::encodeName(dir.filePath(QStringLiteral("elsewhere")));
        QByteArray deep;
        // Builds 40 folder levels of 99 repeated letters each, cycling from a to z, which is 4000
        // bytes of folder names before the root and the file name are added.
        for (int i = 0; i < 40; ++i)
            deep += QByteArray(99, char('a' + i % 26)) + '/';
        // These six files must each be found exactly once. Two of them sit in folders whose names
        // are raw non-ASCII bytes.
        const QList<QByteArray> files{
            "Frieren/01.mkv", "Frieren/02.MKV", "[Judas] Vinland Saga S2 - 01.mkv", "\xE9t\xE9/01.mkv",
            "\xE9\x80\xB2\xE6\x92\x83/05.mp4", deep + "Deep - 01.mkv"};
        for (const QByteArray &file : files)
            QVERIFY(LibraryTree::addFile(root, file));
        // Each of these must be skipped: two unfinished downloads, a video inside a hidden folder,
        // a hidden video file and a file that is not a video.
        for (const char *ignored : {"Frieren/03.mkv.part", "Frieren/03.mkv.!qB", ".hidden/Frieren - 04.mkv",
                                          "Frieren/.05.mkv", "Frieren/notes.txt"})
            QVERIFY(LibraryTree::addFile(root, ignored));
        // This file lies outside the library and can be reached only through the two links made
        // below.
        QVERIFY(LibraryTree::addFile(outside, "Linked - 01.mkv"));
        QVERIFY(LibraryTree::addLink(root, "Frieren/loop", "..")); // back up to the library folder
        // Two links lead to the same outside folder, so a walk that follows links must notice the
        // second one and not list the folder's file twice.
        QVERIFY(LibraryTree::addLink(root, "linked", outside));
        QVERIFY(LibraryTree::addLink(root, "linked again", outside));
        // A dangling link with a video name. The expected count below leaves no room for it, so it
        // must not be listed.
        QVERIFY(LibraryTree::addLink(root, "dangling.mkv", "nowhere.mkv"));

        // One library folder, marked Downloaded. No progress callback and no earlier walk are
        // passed.
        const LibraryWalk walk = walkLibrary({{QFile::decodeName(root), LibraryKind::Downloaded}});
        QSet<QString> expected;
        for (const QByteArray &file : files)
            expected.insert(QFile::decodeName(file));
        // The folder outside is read once, through whichever link came first.
        const QSet<QString> found = walkedFiles(walk);
        // Using != on two bools acts as exclusive or: exactly one of the two link paths must be
        // listed, whichever of them the walk reached first.
        QVERIFY(found.contains(QStringLiteral("linked/Linked - 01.mkv"))
                != found.contains(QStringLiteral("linked again/Linked - 01.mkv")));
        // The six library files plus the single file that was reached through a link.
        QCOMPARE(found.size(), expected.size() + 1);
        for (const QString &file : expected)
            QVERIFY2(found.contains(file), qPrintable(file));
        // Nothing asked the walk to stop, so it must report itself as finished rather than
        // cancelled.
        QVERIFY(!walk.cancelled);
        // The loop and the second link each get a line; nothing else went wrong.
        QCOMPARE(walk.problems.size(), 2);
        // The loop back to the root and the second link to the same folder give the only two
        // problems. The dangling link and the skipped names add none.
        for (const QString &problem : walk.problems)
            QVERIFY2(problem.contains(QStringLiteral("already read")), qPrintable(problem));
        // Every path is kept as the disk spells it (a name that is not UTF-8 too), so each file can be opened.
        for (const WalkedFile &file : walk.files)
            QVERIFY2(::access(walk.filePath(file).constData(), F_OK) == 0, walk.filePath(file).constData());
    }

    // Three roots, one for each kind of problem: a path that does not exist, a plain file given as
    // a folder, and a folder holding a subfolder that cannot be listed.
    void walkSaysWhatItCouldNotRead()
    {
        ScratchDir dir;
        const QString missing = dir.filePath(QStringLiteral("gone"));
        const QString plainFile = dir.filePath(QStringLiteral("file.mkv"));
        QVERIFY(LibraryTree::addFile(QFile::encodeName(dir.path()), "file.mkv"));
        const QString locked = dir.filePath(QStringLiteral("locked"));
        QVERIFY(LibraryTree::addFile(QFile::encodeName(locked), "Sealed/Sealed - 01.mkv"));
        // Clearing every permission bit on Sealed makes it unlistable for an ordinary user, so its
        // video cannot be found.
        QFile::setPermissions(locked + QStringLiteral("/Sealed"), QFileDevice::Permissions());
        const LibraryWalk walk = walkLibrary({{missing, LibraryKind::Downloaded},
                                             {plainFile, LibraryKind::Copied},
                                             {locked, LibraryKind::Downloaded}});
        // The owner's bits are restored right after the walk, so ScratchDir's removal can go into
        // Sealed and delete it.
        QFile::setPermissions(locked + QStringLiteral("/Sealed"), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                      | QFileDevice::ExeOwner);
        // The problems appear in the order the roots were given, which is why the unreadable
        // folder's message is expected at index 2.
        QVERIFY(walk.problems.contains(QStringLiteral("Missing folder: ") + missing));
        QVERIFY(walk.problems.contains(QStringLiteral("Not a folder: ") + plainFile));
        // Permission bits do not stop the superuser, so the file count and the third problem are
        // checked only for other users.
        if (geteuid() != 0) { // the superuser reads every folder
            QVERIFY(walk.files.isEmpty());
            QCOMPARE(walk.problems.size(), 3);
            QVERIFY(walk.problems.at(2).startsWith(QStringLiteral("Could not read ") + locked));
        }
        // libraryFolderState judges a single path on its own, with the same three outcomes that
        // the walk reported as problems.
        QCOMPARE(libraryFolderState(missing), FolderState::Missing);
        QCOMPARE(libraryFolderState(plainFile), FolderState::NotAFolder);
        QCOMPARE(libraryFolderState(dir.path()), FolderState::Readable);
    }

    // A folder whose modification time is the one the walk before kept is not listed again; a changed one is.
    void walkReusesUnchangedFolders()
    {
        // A folder's listing is reused from an earlier walk only while its modification time
        // matches the one recorded then. This test ages folders to one fixed time to control which
        // folders match.
        ScratchDir dir;
        const QByteArray root = QFile::encodeName(dir.path());
        for (const char *file : {"A/A - 01.mkv", "B/B - 01.mkv", "B/Deep/B - 02.mkv"})
            QVERIFY(LibraryTree::addFile(root, file));
        // Sets the given folder, relative to the root, to the fixed old time that makeOld uses.
        const auto age = [&](const char *folder) { QVERIFY(LibraryTree::makeOld(root + '/' + folder)); };
        // "." is the root itself. All four folders get the same old time, so a folder's time is
        // the recorded one only until the folder changes.
        for (const char *folder : {".", "A", "B", "B/Deep"})
            age(folder);
        const QList<LibraryFolder> folders{{dir.path(), LibraryKind::Downloaded}};
        const LibraryWalk first = walkLibrary(folders);
        QCOMPARE(first.files.size(), 3);
        // Every folder is old, so each one gets a nonzero recorded time, and that time is what the
        // next walk compares against.
        for (const WalkedDir &walked : first.dirs)
            QVERIFY(walked.modified != 0);

        // Adding a file moves A's time away from the recorded one, so A must be listed again.
        QVERIFY(LibraryTree::addFile(root, "A/A - 02.mkv"));      // A changes
        // Deep also gains a file, but ageing it again restores the recorded time, so the second
        // walk reuses the old listing and misses the new file.
        QVERIFY(LibraryTree::addFile(root, "B/Deep/B - 03.mkv")); // so does Deep, but its time is put back
        age("B/Deep");
        // The third argument is the earlier walk whose recorded times and listings may be reused;
        // the empty second argument is the progress callback.
        const LibraryWalk second = walkLibrary(folders, {}, &first);
        const QSet<QString> found = walkedFiles(second);
        QVERIFY(found.contains(QStringLiteral("A/A - 02.mkv")));
        QVERIFY(found.contains(QStringLiteral("B/Deep/B - 02.mkv")));
        QVERIFY(!found.contains(QStringLiteral("B/Deep/B - 03.mkv"))); // taken from the walk before
        // The three first files plus A's new one. Deep's new file is not seen, because Deep's
        // listing came from the first walk.
        QCOMPARE(second.files.size(), 4);
        // Without the walk before, every folder is listed.
        QCOMPARE(walkLibrary(folders).files.size(), 5);
        // A folder changed just now is not trusted next time.
        QVERIFY(LibraryTree::addFile(root, "B/Deep/B - 04.mkv"));
        // Compared again with the first walk, Deep's time is now current and differs from the
        // recorded one, so Deep is listed afresh and B - 04 is found.
        const LibraryWalk third = walkLibrary(folders, {}, &first);
        QVERIFY(walkedFiles(third).contains(QStringLiteral("B/Deep/B - 04.mkv")));
        // A folder whose time is current is recorded as 0 rather than its time, so no later walk
        // can reuse a listing that was taken while the folder might still be changing.
        QCOMPARE(third.dirs.at(3).modified, 0);
    }

    // Twenty series folders give the walk many chances to ask whether it should go on.
    void walkStopsWhenCancelled()
    {
        ScratchDir dir;
        const QByteArray root = QFile::encodeName(dir.path());
        for (int i = 0; i < 20; ++i)
            QVERIFY(LibraryTree::addFile(root, "Series " + QByteArray::number(i) + "/01.mkv"));
        int asked = 0;
        // The callback gets a count and returns whether to continue. It says yes to calls 1
        // through 4 and no to call 5.
        const LibraryWalk walk = walkLibrary({{dir.path(), LibraryKind::Downloaded}}, [&](qsizetype) {
            return ++asked < 5;
        });
        QVERIFY(walk.cancelled);
        // Exactly 5 means the walk stopped at the first no and never asked again.
        QCOMPARE(asked, 5);
        QVERIFY(walk.files.size() < 20);
    }

    // Each row gives a file name, the title's episode total from the catalogue, and the count that
    // name should give.
    void countingRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("count");
        QTest::newRow("episode") << QStringLiteral("[SubsPlease] Sousou no Frieren - 07 (1080p).mkv") << 28 << 7;
        // A range counts as its higher end: 316-317 gives 317.
        QTest::newRow("range") << QStringLiteral("[HorribleSubs] One Piece - 316-317 [720p].mkv") << 1000 << 317;
        // Half episodes such as 07.5 and extras such as NCOP give 0, so they never raise a count.
        QTest::newRow("half") << QStringLiteral("Sousou no Frieren - 07.5.mkv") << 28 << 0;
        QTest::newRow("opening") << QStringLiteral("[SubsPlease] Sousou no Frieren - NCOP (1080p).mkv") << 28 << 0;
        // A name without an episode number counts as 1 when the title has a single episode, and as
        // 0 otherwise, as in the next row.
        QTest::newRow("film") << QStringLiteral("Kimi no Na wa. [BD 1080p].mkv") << 1 << 1;
        QTest::newRow("no number, series") << QStringLiteral("Kimi no Na wa. [BD 1080p].mkv") << 12 << 0;
        QTest::newRow("movie word") << QStringLiteral("Haikyuu!! Movie 1.mkv") << 1 << 1;
        QTest::newRow("scene") << QStringLiteral("Attack.on.Titan.S02E05.1080p.WEB.x264-GRP.mkv") << 12 << 5;
        QTest::newRow("Ep") << QStringLiteral("Trigun_Ep07_DVD.avi") << 26 << 7;
        // A batch range 01-26 gives its end, 26, which is the whole series.
        QTest::newRow("batch") << QStringLiteral("[Group] Mushishi - 01-26 [Batch].mkv") << 26 << 26;
        // A five-digit number gives 0 rather than being taken as the episode.
        QTest::newRow("past the editor's boxes") << QStringLiteral("Naruto - 10001.mkv") << 12 << 0;
    }
    void countingRule()
    {
        QFETCH(QString, name);
        QFETCH(int, total);
        QFETCH(int, count);
        // The name is read first and only then counted against the total, so the same reading can
        // serve titles with different totals.
        QCOMPARE(episodeCount(readName(name), total), count);
    }

    // Numbers are sorted and duplicates dropped. Consecutive numbers join into a run written with
    // an en dash, and runs are separated by ", ". So {9,1,2,3,4,5,6,7,7} gives "1–7, 9".
    void episodeRuns_data()
    {
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << QList<int>{} << QString();
        QTest::newRow("one") << QList<int>{4} << QStringLiteral("4");
        QTest::newRow("run and one") << QList<int>{9, 1, 2, 3, 4, 5, 6, 7, 7} << QStringLiteral("1\u20137, 9");
        // Two consecutive numbers already form a run: 316 and 317 give "316–317", not "316, 317".
        QTest::newRow("pairs") << QList<int>{316, 317, 319} << QStringLiteral("316\u2013317, 319");
    }
    void episodeRuns()
    {
        QFETCH(QList<int>, numbers);
        QFETCH(QString, text);
        QCOMPARE(::episodeRuns(numbers), text);
    }

    // Each row: a file below a Downloaded or Copied library folder and the title it should count for.
    void scanMatchesNamesAndFolders_data()
    {
        // An empty animeId means the file should match no title.
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("animeId");
        QTest::newRow("release name") << QByteArray("dl/[SubsPlease] Sousou no Frieren - 07 (1080p).mkv")
                                      << QStringLiteral("S0001");
        QTest::newRow("case and dots") << QByteArray("dl/sousou.no.frieren.08.mkv") << QStringLiteral("S0001");
        QTest::newRow("series folder") << QByteArray("dl/Mushishi/05.mkv") << QStringLiteral("M0001");
        QTest::newRow("Ep in folder") << QByteArray("dl/Mushishi/Ep 06 - The Light of the Eyelid.mkv")
                                      << QStringLiteral("M0001");
        // A season folder below a series folder matches the Season 2 title, S0003, not the
        // first-season title named by the parent folder.
        QTest::newRow("season folder") << QByteArray("dl/Shingeki no Kyojin/Season 2/S02E05.mkv")
                                       << QStringLiteral("S0003");
        QTest::newRow("2nd Season") << QByteArray("dl/Shingeki no Kyojin 2nd Season - 06.mkv")
                                    << QStringLiteral("S0003");
        // A name with no season word matches the first-season title, even though the Season 2
        // title begins with the same words.
        QTest::newRow("first season") << QByteArray("dl/Shingeki no Kyojin - 25.mkv") << QStringLiteral("S0002");
        QTest::newRow("copied") << QByteArray("copied/Sousou no Frieren - 03.mkv") << QStringLiteral("S0001");
        // The literal is split in two because a \x escape takes every hex digit that follows it,
        // which would otherwise swallow the "0" of "07".
        QTest::newRow("Japanese") << QByteArray("dl/\xE8\x9F\xB2\xE5\xB8\xAB \xE7\xAC\xAC" "07\xE8\xA9\xB1.mkv")
                                  << QStringLiteral("#0001");
        QTest::newRow("unknown") << QByteArray("dl/Some Other Show - 01.mkv") << QString();
        QTest::newRow("unknown folder") << QByteArray("dl/Random/01.mkv") << QString();
    }
    void scanMatchesNamesAndFolders()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, animeId);
        // Each row builds its own catalogue and folder tree, so no match can depend on an earlier
        // row.
        CatalogueFixture catalogue;
        QVERIFY(catalogue.isValid());
        const QSqlDatabase db = catalogue.db();
        catalogue.addTitle(QStringLiteral("S0001"), QStringLiteral("Sousou no Frieren"));
        catalogue.addTitle(QStringLiteral("S0002"), QStringLiteral("Shingeki no Kyojin"));
        catalogue.addTitle(QStringLiteral("S0003"), QStringLiteral("Shingeki no Kyojin Season 2"));
        catalogue.addTitle(QStringLiteral("M0001"), QStringLiteral("Mushishi"));
        catalogue.addTitle(QStringLiteral("#0001"), QStringLiteral("\u87F2\u5E2B"));
        ScratchDir dir;
        const QByteArray root = QFile::encodeName(dir.path());
        QVERIFY(LibraryTree::addFile(root, file));
        // Both library folders are made even when the row's file lies in the other one, so the
        // scan finds no missing folder. The results are not checked because the folder holding the
        // file already exists, and mkdirat then fails.
        LibraryTree::addFolder(root, "dl");
        LibraryTree::addFolder(root, "copied");
        const LibraryScan scan = scanOf(db, {{dir.filePath(QStringLiteral("dl")), LibraryKind::Downloaded},
                                             {dir.filePath(QStringLiteral("copied")), LibraryKind::Copied}});
        // fileTitles is indexed like walk.files. value(0) gives an empty string for a file that
        // matched no title, and that file is then the one entry in unmatched.
        QCOMPARE(scan.index.walk.files.size(), 1);
        QCOMPARE(scan.index.fileTitles.value(0), animeId);
        QCOMPARE(scan.unmatched.size(), animeId.isEmpty() ? 1 : 0);
    }

    // The count written is the highest episode on disk by kind; a lower count on disk changes nothing unless
    // ticked; Apply writes all of it at once.
    void planAndApply()
    {
        CatalogueFixture catalogue;
        QVERIFY(catalogue.isValid());
        const QSqlDatabase db = catalogue.db();
        const QString frieren = catalogue.addTitle(QStringLiteral("S0001"), QStringLiteral("Sousou no Frieren"));
        const QString piece = catalogue.addTitle(QStringLiteral("O0001"), QStringLiteral("One Piece"));
        const QString film = catalogue.addTitle(QStringLiteral("K0001"), QStringLiteral("Kimi no Na wa."));
        const QString mushishi = catalogue.addTitle(QStringLiteral("M0001"), QStringLiteral("Mushishi"));
        const QString same = catalogue.addTitle(QStringLiteral("T0001"), QStringLiteral("Trigun"));
        // The starting counts are total, downloaded and copied. Frieren has 2 downloaded, One
        // Piece 300, the film 0, Mushishi 20 downloaded and 3 copied, and Trigun 7.
        setCounts(db, frieren, 28, 2, 0);
        setCounts(db, piece, 1100, 300, 0);
        setCounts(db, film, 1, 0, 0);
        setCounts(db, mushishi, 26, 20, 3);
        setCounts(db, same, 26, 7, 0);
        ScratchDir dir;
        const QByteArray root = QFile::encodeName(dir.path());
        // Frieren's downloads give 1, 2, 7 and 9; 07.5 and NCOP give nothing. Its copied file
        // gives 4. One Piece's range gives 317, the film 1, Mushishi 3, and Trigun's Ep07 gives 7,
        // which equals its stored count.
        for (const char *file :
             {"dl/Sousou no Frieren - 01.mkv", "dl/Sousou no Frieren - 07.mkv", "dl/Sousou no Frieren - 07.5.mkv",
              "dl/Sousou no Frieren - 02.mkv", "dl/[SubsPlease] Sousou no Frieren - NCOP (1080p).mkv",
              "dl/Sousou no Frieren - 09.mkv", "copied/Sousou no Frieren - 04.mkv",
              "dl/One Piece/One Piece 316-317.mkv", "dl/Kimi no Na wa. [BD 1080p].mkv", "dl/Mushishi/03.mkv",
              "dl/Trigun_Ep07_DVD.avi"})
            QVERIFY(LibraryTree::addFile(root, file));
        const LibraryScan scan = scanOf(db, {{dir.filePath(QStringLiteral("dl")), LibraryKind::Downloaded},
                                             {dir.filePath(QStringLiteral("copied")), LibraryKind::Copied}});
        // The plan compares each title's highest episode on disk for each kind with the counts
        // read from the catalogue. A title whose counts already match gets no entry.
        QList<ScanChange> changes = planChanges(scan, LibraryCatalogue::readCounts(db));
        QCOMPARE(changes.size(), 4); // Trigun is as it was
        QVERIFY(!changeOf(changes, same));
        const ScanChange *f = changeOf(changes, frieren);
        QVERIFY(f);
        // The episode list joins both kinds, so the copied 4 appears beside the downloaded 1, 2, 7
        // and 9.
        QCOMPARE(f->episodes, QStringLiteral("1\u20132, 4, 7, 9"));
        QCOMPARE(f->after(LibraryKind::Downloaded), 9);
        QCOMPARE(f->after(LibraryKind::Copied), 4);
        QVERIFY(!f->lower);
        QCOMPARE(changeOf(changes, piece)->after(LibraryKind::Downloaded), 317);
        QCOMPARE(changeOf(changes, film)->after(LibraryKind::Downloaded), 1);
        const ScanChange *m = changeOf(changes, mushishi);
        // Mushishi's 3 on disk is below the stored 20, so the change is marked lower. Its after()
        // keeps 20 while it is unticked.
        QVERIFY(m->lower);
        QCOMPARE(m->after(LibraryKind::Downloaded), 20);
        // after() falls back to the stored count for a kind that has no file on disk.
        QCOMPARE(m->after(LibraryKind::Copied), 3); // no copied file: nothing said of the copied count
        // Titles are listed in title order.
        QCOMPARE(changes.at(0).title, QStringLiteral("Kimi no Na wa."));

        // Unticked lower changes are not written, so Mushishi keeps 20 while the three raises are
        // stored.
        LibraryCatalogue::applyChanges(db, changes);
        QCOMPARE(countOf(db, frieren, "EPIDL"), 9);
        QCOMPARE(countOf(db, frieren, "EPICOPIED"), 4);
        QCOMPARE(countOf(db, piece, "EPIDL"), 317);
        QCOMPARE(countOf(db, film, "EPIDL"), 1);
        QCOMPARE(countOf(db, mushishi, "EPIDL"), 20);
        QCOMPARE(countOf(db, same, "EPIDL"), 7);

        // Ticked, the lower count on disk is written; a count the watcher raised since is not lowered by a raise.
        changes = planChanges(scan, LibraryCatalogue::readCounts(db));
        // After the raises, only Mushishi's lower count still differs from the disk.
        QCOMPARE(changes.size(), 1);
        changes[0].ticked = true;
        // This write to Frieren stands for a change made outside the scan. The plan holds no entry
        // for Frieren, so applying it must leave 12 in place.
        runSql(db, QStringLiteral("UPDATE ANIME SET EPIDL = 12 WHERE ANIMEID = ?"), {frieren});
        LibraryCatalogue::applyChanges(db, changes);
        // Once ticked, the lower count is written for the downloaded kind only; the copied count
        // stays 3.
        QCOMPARE(countOf(db, mushishi, "EPIDL"), 3);
        QCOMPARE(countOf(db, mushishi, "EPICOPIED"), 3);
        QCOMPARE(countOf(db, frieren, "EPIDL"), 12);
    }

    void applyIsAllOrNothing()
    {
        CatalogueFixture catalogue;
        QVERIFY(catalogue.isValid());
        const QSqlDatabase db = catalogue.db();
        const QString a = catalogue.addTitle(QStringLiteral("A0001"), QStringLiteral("A"));
        ScanChange good;
        good.animeId = a;
        // found[0] feeds EPIDL, as the trigger below shows: it refuses exactly the update that
        // sets EPIDL to 6.
        good.found[0] = 5;
        ScanChange bad = good;
        bad.found[0] = 6;
        // A trigger stands in for a catalogue that refuses the second write.
        runSql(db, QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON ANIME WHEN NEW.EPIDL = 6 "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // applyChanges reports the refused write by throwing Failure.
        QVERIFY_THROWS_EXCEPTION(Failure, LibraryCatalogue::applyChanges(db, {good, bad}));
        // EPIDL is still 0, so the first, accepted change was undone as well, and the whole list
        // is written together or not at all.
        QCOMPARE(countOf(db, a, "EPIDL"), 0);
        runSql(db, QStringLiteral("DROP TRIGGER refuse"));
        // raiseCount only ever raises: 0 to 4 succeeds, then 3 is refused because it is below 4,
        // and the stored 4 is kept.
        QVERIFY(LibraryCatalogue::raiseCount(db, a, LibraryKind::Copied, 4));
        QVERIFY(!LibraryCatalogue::raiseCount(db, a, LibraryKind::Copied, 3));
        QCOMPARE(countOf(db, a, "EPICOPIED"), 4);
    }

    // An unmatched series assigned by the user counts for that title now and in the next scan.
    void assignmentsAreRemembered()
    {
        CatalogueFixture catalogue;
        QVERIFY(catalogue.isValid());
        const QSqlDatabase db = catalogue.db();
        const QString bebop = catalogue.addTitle(QStringLiteral("C0001"), QStringLiteral("Cowboy Bebop"));
        ScratchDir dir;
        const QByteArray root = QFile::encodeName(dir.path());
        // "CB" and "Session" match no catalogue title, so both files end up unmatched.
        QVERIFY(LibraryTree::addFile(root, "dl/CB/Session 05.mkv"));
        QVERIFY(LibraryTree::addFile(root, "dl/CB/Session 06.mkv"));
        const QList<LibraryFolder> folders{{dir.filePath(QStringLiteral("dl")), LibraryKind::Downloaded}};
        LibraryScan scan = scanOf(db, folders);
        QCOMPARE(scan.unmatched.size(), 2);
        // Both files share one series key, taken from what they have in common, so a single
        // assignment settles them both.
        const QString key = scan.unmatched.at(0).seriesKey;
        QVERIFY(!key.isEmpty());
        QCOMPARE(scan.unmatched.at(1).seriesKey, key);
        // Assigning the key to a title matches both files at once and removes them from unmatched.
        assignSeries(scan, key, bebop);
        QVERIFY(scan.unmatched.isEmpty());
        // The two assigned files now yield one planned change for Cowboy Bebop.
        QCOMPARE(planChanges(scan, LibraryCatalogue::readCounts(db)).size(), 1);

        IniFile settings;
        settings.setFile(dir.filePath(QStringLiteral("settings.ini")));
        writeLibraryAssignments(settings, {{key, bebop}});
        // A second IniFile on the same file reads what was stored on disk, not the writer's copy
        // in memory.
        IniFile again;
        again.setFile(settings.file());
        const QHash<QString, QString> remembered = readLibraryAssignments(again);
        QCOMPARE(remembered.value(key), bebop);
        // Passing the remembered assignments makes the next scan match both files without asking
        // again.
        const LibraryScan next = scanOf(db, folders, remembered);
        QVERIFY(next.unmatched.isEmpty());
        QCOMPARE(next.index.fileTitles, QStringList({bebop, bebop}));
    }

    void foldersRoundTripThroughTheSettings()
    {
        ScratchDir dir;
        IniFile settings;
        settings.setFile(dir.filePath(QStringLiteral("settings.ini")));
        const QList<LibraryFolder> folders{{QStringLiteral("/media/anime"), LibraryKind::Downloaded},
                                           {QStringLiteral("/mnt/nas/Anime Archive"), LibraryKind::Copied},
                                           {QStringLiteral("/home/me/\u30A2\u30CB\u30E1"), LibraryKind::Downloaded}};
        writeLibraryFolders(settings, folders);
        IniFile read;
        read.setFile(settings.file());
        // Folders are read back grouped by kind, downloaded ones first and then copied, each group
        // in the order it was given.
        QCOMPARE(readLibraryFolders(read),
                 QList<LibraryFolder>({folders.at(0), folders.at(2), folders.at(1)}));
        // Keys are numbered from 1 within each kind, so the second downloaded folder is stored
        // under DOWNLOADED2.
        QCOMPARE(read.readValue(QStringLiteral("LIBRARY"), QStringLiteral("DOWNLOADED2")), folders.at(2).path);
        QCOMPARE(read.readValue(QStringLiteral("LIBRARY"), QStringLiteral("COPIED1")), folders.at(1).path);
        // Removing a folder leaves no gap.
        writeLibraryFolders(read, {folders.at(2), folders.at(1)});
        // Rewriting with fewer folders leaves no old key behind. Only the two remaining folders
        // are read back.
        IniFile after;
        after.setFile(settings.file());
        QCOMPARE(readLibraryFolders(after), QList<LibraryFolder>({folders.at(2), folders.at(1)}));
        // A hand-edited list ends at its first gap and names a folder once.
        QFile file(settings.file());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // DOWNLOADED2 names /a again with a trailing slash, so it is dropped as a repeat. Number 3
        // is missing, so DOWNLOADED4 is never read. COPIED1 starts its own list.
        file.write("[LIBRARY]\nDOWNLOADED1=/a\nDOWNLOADED2=/a/\nDOWNLOADED4=/d\nCOPIED1=/c\n");
        file.close();
        IniFile edited;
        edited.setFile(settings.file());
        QCOMPARE(readLibraryFolders(edited), QList<LibraryFolder>({{QStringLiteral("/a"), LibraryKind::Downloaded},
                                                                   {QStringLiteral("/c"), LibraryKind::Copied}}));
    }

    void cacheRoundTrip()
    {
        CatalogueFixture catalogue;
        QVERIFY(catalogue.isValid());
        const QSqlDatabase db = catalogue.db();
        catalogue.addTitle(QStringLiteral("S0001"), QStringLiteral("Sousou no Frieren"));
        ScratchDir dir;
        const QByteArray root = QFile::encodeName(dir.filePath(QStringLiteral("lib")));
        QVERIFY(LibraryTree::addFile(root, "Sousou no Frieren/Sousou no Frieren - 02.mkv"));
        QVERIFY(LibraryTree::addFile(root, "Sousou no Frieren/Sousou no Frieren - 01.mkv"));
        QVERIFY(LibraryTree::addFile(root, "\xE9t\xE9/x - 01.mkv"));
        const LibraryScan scan = scanOf(db, {{QFile::decodeName(root), LibraryKind::Copied}});
        // The cache path is derived from the catalogue database's path.
        const QString path = libraryCachePath(catalogue.path(QStringLiteral("kanvorolist.db")));
        writeLibraryCache(path, scan.index);
        const LibraryIndex read = readLibraryCache(path);
        QCOMPARE(read.walk.folders, scan.index.walk.folders);
        QCOMPARE(read.walk.files.size(), 3);
        QCOMPARE(read.fileTitles, scan.index.fileTitles);
        QCOMPARE(read.readings.size(), scan.index.readings.size());
        // Paths come back byte for byte, including the folder whose name is not UTF-8.
        for (qsizetype i = 0; i < read.walk.files.size(); ++i)
            QCOMPARE(read.walk.filePath(read.walk.files.at(i)), scan.index.walk.filePath(scan.index.walk.files.at(i)));
        // filesOf lists a title's files ordered by episode: 01 comes first even though 02 was
        // created first. The episode is kept as the text in the name.
        const QList<LibraryIndex::TitleFile> files = read.filesOf(QStringLiteral("S0001"));
        QCOMPARE(files.size(), 2);
        QCOMPARE(files.at(0).episode, QStringLiteral("01"));
        QCOMPARE(files.at(1).fileName, QStringLiteral("Sousou no Frieren - 02.mkv"));
        QCOMPARE(files.at(0).kind, LibraryKind::Copied);
        // folderOf gives the folder that holds the title's files, as bytes on disk.
        QCOMPARE(read.folderOf(QStringLiteral("S0001")), root + "/Sousou no Frieren");

        // A damaged or foreign cache reads as empty: only time is lost.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        const QByteArray whole = file.readAll();
        // Cutting the file to half its size leaves a cache that cannot be read whole, and it then
        // reads as empty.
        file.resize(whole.size() / 2);
        file.close();
        QVERIFY(readLibraryCache(path).walk.files.isEmpty());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A file of 64 bytes of 0xff, which writeLibraryCache did not write, also reads as empty.
        file.write(QByteArray(64, '\xff'));
        file.close();
        QVERIFY(readLibraryCache(path).walk.folders.isEmpty());
        // A missing cache file reads as empty too, so the first scan simply walks everything.
        QVERIFY(readLibraryCache(dir.filePath(QStringLiteral("none"))).walk.files.isEmpty());
    }
};

// Builds a main() that runs every test slot without a GUI application object, which suits tests
// that open no windows.
QTEST_GUILESS_MAIN(LibraryCoreTest)
#include "tst_librarycore.moc"
