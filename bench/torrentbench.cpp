// Times the torrent links window's bulk work: reading release names, and marking a feed's releases against
// the catalogue, each beside its floor.
#include "benchsupport.h"
#include "cfloors.h"
#include "ownedtitles.h"
#include "releasefeed.h"
#include "releasehandover.h"
#include "releasename.h"
#include "rssfeed.h"
#include "sql.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QStringList>
#include <array>
#include <random>

namespace {

const QString kConnection = QStringLiteral("torrentbench");

const std::array<const char16_t *, 24> kWords{
    u"Kaze",  u"no",     u"Uta",    u"Sousou", u"Frieren", u"Mononoke", u"Steins;Gate", u"Re:Zero",
    u"Hime",  u"Tensei", u"Kaguya-sama", u"Yatta!", u"Blue", u"Lock", u"Hunter", u"x",
    u"Fate/Zero", u"Tokyo", u"Ghoul", u"Dungeon", u"Meshi", u"Oshi", u"Ko", u"Mushishi"};

// The forms release names take, with {T} the title, {G} the group, {E} the episode, {S} the season and
// {C} a checksum.
const std::array<const char16_t *, 24> kForms{
    u"[{G}] {T} - {E} (1080p) [{C}].mkv",
    u"[{G}] {T} - {E}v2 [720p][{C}].mkv",
    u"{T}.S0{S}E{E}.1080p.WEB.H.264-{G}.mkv",
    u"{T}.S0{S}E{E}.1080p.CR.WEB-DL.DDP5.1.x265-{G}",
    u"[{G}]_{T}_-_{E}_[1280x720][{C}].avi",
    u"{T}_[{E}_of_26]_[HDTV].mkv",
    u"[{G}] {T} [Ep.{E}] [720p]",
    u"[{G}] {T} (2019) - {E} [1080p]",
    u"[{G}] {T} ED1 (640x480 DVD AAC)",
    u"[{G}] {T} NCOP [BD 1080p FLAC]",
    u"{T} - {E} [1080p] [{G}] [{C}].mkv",
    u"{T}_-_{E}_[720p]_-_{G}.mkv",
    u"[{G}] {T} S{S} - {E} [1080p]",
    u"[{G}] {T} 2nd Season - {E} [1080p HEVC 10bit]",
    u"[{G}] {T} - 01-12 [Batch][1080p]",
    u"[{G}] {T} Vol.1-3 [BD 1080p]",
    u"[{G}][{T}][{E}][1080P][GB][MP4]",
    u"\u3010{G}\u3011\u260510\u6708\u65B0\u756A\u2605[\u98CE\u4E4B\u6B4C / {T}][{E}][1080p][\u7B80\u7E41\u5185\u5C01]",
    u"[{G}] \u98CE\u4E4B\u6B4C | {T} - {E} [1080p]",
    u"[{G}] {E} - {T} [720p]",
    u"[{G}] {T} {E} - At the End [720p]",
    u"[{G}] {T} 10x{E} 2{E} [720p]",
    u"[{G}] {T} 2019.02.15 [720p]",
    u"[{G}] {T} \u7B2C{E}\u8A71 [1080p]",
};

QString randomTitle(std::mt19937 &random)
{
    std::uniform_int_distribution<int> count(1, 5);
    std::uniform_int_distribution<size_t> word(0, kWords.size() - 1);
    QString title;
    for (int i = count(random); i > 0; --i) {
        if (!title.isEmpty())
            title += u' ';
        title += QString::fromUtf16(kWords[word(random)]);
    }
    return title;
}

QString releaseName(std::mt19937 &random, const QString &title)
{
    static const char16_t *groups[] = {u"SubsPlease", u"Erai-raws", u"VARYG", u"Judas", u"Lilith-Raws", u"ASW"};
    std::uniform_int_distribution<size_t> form(0, kForms.size() - 1);
    std::uniform_int_distribution<int> episode(1, 99);
    std::uniform_int_distribution<size_t> group(0, std::size(groups) - 1);
    std::uniform_int_distribution<unsigned> checksum;
    QString name = QString::fromUtf16(kForms[form(random)]);
    QString spelled = title;
    if (name.contains(u'.') && !name.contains(u' '))
        spelled.replace(u' ', u'.');
    name.replace(QStringLiteral("{T}"), spelled);
    name.replace(QStringLiteral("{G}"), QString::fromUtf16(groups[group(random)]));
    name.replace(QStringLiteral("{E}"), QStringLiteral("%1").arg(episode(random), 2, 10, QLatin1Char('0')));
    name.replace(QStringLiteral("{S}"), QString::number(episode(random) % 4 + 1));
    name.replace(QStringLiteral("{C}"), QStringLiteral("%1").arg(checksum(random), 8, 16, QLatin1Char('0')).toUpper());
    return name;
}

void runParseBench(const BenchContext &context)
{
    std::mt19937 random(20261213);
    QStringList names;
    names.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        names.append(releaseName(random, randomTitle(random)));

    qsizetype found = 0;
    printFigure("parse_names", timeMedian(context.runs, {}, [&] {
                    for (const QString &name : names)
                        found += parseReleaseName(name).series.size();
                }));
    static const QRegularExpression brackets(
        QStringLiteral("\\[[^\\]]*\\]|\\([^)]*\\)|\\x{3010}[^\\x{3011}]*\\x{3011}"));
    printFigure("parse_names_floor", timeMedian(context.runs, {}, [&] {
                    for (const QString &name : names) {
                        auto matches = brackets.globalMatch(name);
                        while (matches.hasNext())
                            found += matches.next().capturedLength();
                    }
                }));

    printFigure("parse_names_c_floor", timeMedian(context.runs, {}, [&] { found += splitNameTokens(names); }));

    // Linear in the name's length: a name of 2 000 characters, in microseconds per parse.
    QString longName = QStringLiteral("[Group] ");
    while (longName.size() < 1980)
        longName += randomTitle(random) + u' ';
    longName += QStringLiteral("- 05 [1080p].mkv");
    printFigure("parse_2000_chars_us", timeMedian(context.runs, {}, [&] {
                    for (int i = 0; i < 1000; ++i)
                        found += parseReleaseName(longName).episode.text.size();
                }));
    if (found == 0)
        qCritical("The release names gave no series.");
}

// The titles of 1 000 releases of an RSS feed: half of them catalogue titles, half titles the catalogue lacks.
QStringList feedTitles(const QSqlDatabase &db)
{
    QStringList titles;
    const int step = 97;
    auto query = runSql(db, QStringLiteral("SELECT ANIMETITLE FROM ANIME WHERE rowid % ? = 0 LIMIT 500"), {step});
    while (query.next())
        titles.append(query.value(0).toString());
    std::mt19937 random(7);
    while (titles.size() < 1000)
        titles.append(randomTitle(random) + QStringLiteral(" Zeta"));
    return titles;
}

QList<Release> feedReleases(const QStringList &titles)
{
    QList<Release> releases;
    for (const QString &title : titles) {
        RssItem item;
        item.title = QStringLiteral("[Group] ") + title + QStringLiteral(" - 07 (1080p) [A1B2C3D4].mkv");
        releases.append(releaseFromRssItem(item));
    }
    return releases;
}

// The first Grab of a session, in a process that has not matched a name yet: the feed's names read and the
// catalogue's titles read and folded for the first time.
FirstRun firstGrab(const BenchContext &, const QString &catalogue)
{
    FirstRun run;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(catalogue);
        if (!db.open())
            return run;
        const QStringList titles = feedTitles(db);
        const long before = statusKb("VmRSS");
        resetPeak();
        QElapsedTimer timer;
        timer.start();
        const QList<Release> releases = feedReleases(titles);
        const auto index = CatalogueTitles::owned(db);
        int owned = 0;
        for (const Release &release : releases)
            owned += index->owns(release) ? 1 : 0;
        run.ms = owned > 0 ? double(timer.nsecsElapsed()) / 1e6 : -1;
        run.mb = double(statusKb("VmHWM") - before) / 1024.0;
    }
    QSqlDatabase::removeDatabase(kConnection);
    return run;
}

const BenchFirstRegistration firstGrabRegistration("grab", firstGrab);

void runMatchBench(const BenchContext &context)
{
    const QString copy = context.copyCatalogue(QStringLiteral("torrent.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
        db.setDatabaseName(copy);
        if (!db.open()) {
            qCritical("The bench catalogue could not be opened.");
            return;
        }
        const QStringList titles = feedTitles(db);
        const QList<Release> releases = feedReleases(titles);
        int owned = 0;
        const auto mark = [&] {
            const auto index = CatalogueTitles::owned(db);
            for (const Release &release : releases)
                owned += index->owns(release) ? 1 : 0;
        };
        mark(); // the first Grab reads the catalogue; the figure is of the ones after it
        printFigure("grab_match", timeMedian(context.runs, {}, mark));
        // After a write that left the titles as they were (an Update's episode count), a Grab reads them again.
        printFigure("grab_match_changed", timeMedian(context.runs, [&] {
                        runSql(db, QStringLiteral("UPDATE ANIME SET EPIDL = EPIDL WHERE rowid = 1"));
                    }, mark));
        // A retitled entry has the whole catalogue folded and normalised again.
        bool flip = false;
        printFigure("grab_match_retitled", timeMedian(context.runs, [&] {
                        flip = !flip;
                        runSql(db, QStringLiteral("UPDATE ANIME SET ANIMETITLE = ANIMETITLE || ? WHERE rowid = 1"),
                               {flip ? QStringLiteral("!") : QStringLiteral("?")});
                    }, mark));
        // Add and Update after a Grab use what it built.
        printFigure("grab_add_update", timeMedian(context.runs, {}, [&] {
                        owned += addHandover(db, releases.first()).request ? 0 : 1;
                        owned += updateHandover(db, releases.first()).request ? 1 : 0;
                    }));
        if (owned == 0)
            qCritical("No release was marked owned.");

        // Every title known by three other names besides its own, and a feed naming titles by one of them: the
        // names are read and worked out with the titles, once, and marking costs a look-up per release as before.
        runSql(db, QStringLiteral("CREATE TABLE IF NOT EXISTS OTHERNAME (ANIMEID TEXT, NAME TEXT, KIND TEXT)"));
        for (const char *const kind : {"Romaji", "English", "Synonym"})
            runSql(db, QStringLiteral("INSERT INTO OTHERNAME(ANIMEID, NAME, KIND) SELECT ANIMEID, ANIMETITLE || ' ' || ?, ? "
                                      "FROM ANIME"),
                   {QString::fromLatin1(kind), QString::fromLatin1(kind)});
        QStringList otherTitles;
        for (const QString &title : titles)
            otherTitles.append(title + QStringLiteral(" Romaji"));
        const QList<Release> otherReleases = feedReleases(otherTitles);
        int ownedByName = 0;
        const auto markByName = [&] {
            const auto index = CatalogueTitles::owned(db);
            for (const Release &release : otherReleases)
                ownedByName += index->owns(release) ? 1 : 0;
        };
        markByName();
        printFigure("grab_match_names", timeMedian(context.runs, {}, markByName));
        if (ownedByName == 0)
            qCritical("No release named by another name was marked owned.");
        runSql(db, QStringLiteral("DELETE FROM OTHERNAME"));

        QString list;
        for (const QString &title : titles) {
            if (!list.isEmpty())
                list += u',';
            list += QStringLiteral("lower('") + QString(title).replace(u'\'', QStringLiteral("''")) + QStringLiteral("')");
        }
        std::vector<std::string> wanted;
        for (const QString &title : titles)
            foldAscii(wanted.emplace_back(title.toUtf8().toStdString()));
        {
            const RawCatalogue raw(copy);
            qint64 named = 0;
            const double floor = timeMedian(context.runs, {}, [&] { named = countTitlesNamed(raw.handle(), wanted); });
            printFigure("grab_match_c_floor", floor);
            // Every Grab figure, grab_match_names too, is read against this plain loop; under the name the
            // figures' aims give it.
            printFigure("grab_match_floor", floor);
            if (named == 0)
                qCritical("The match floor found no title.");
        }
        printFigure("grab_match_tool_floor",
                    sqliteToolMedian(context.runs, copy,
                                     QStringLiteral("SELECT count(*) FROM ANIME WHERE lower(ANIMETITLE) IN (") + list
                                         + u')'));
    }
    QSqlDatabase::removeDatabase(kConnection);
    const FirstRun first = firstRunMedian(context, "grab", copy);
    printFigure("grab_first", first.ms);
    printFigure("grab_first_mb", first.mb);
}

void runTorrentBench(const BenchContext &context)
{
    runParseBench(context);
    runMatchBench(context);
}

const BenchGroupRegistration registration(60, "torrent", runTorrentBench);

}
