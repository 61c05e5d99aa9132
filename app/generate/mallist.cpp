/*
 * Writes a MyAnimeList export file straight from the catalogue. generateMalList opens its own
 * read-only connection, reads the genre names by position and counts the chosen titles by status
 * for the myinfo block. It then steps a SELECT built from the shared list query with three leading
 * extra columns. Each row becomes a MalListTitle, which MalListWriter writes through a LineBuffer
 * into the temporary file that replaceFile hands in. The free helpers map catalogue values to the
 * site's: category to series type, rating code to score, status to list status and page address to
 * title number.
 */
#include "mallist.h"

#include "catalogue.h"
#include "failure.h"
#include "genreorder.h"
#include "filereplace.h"
#include "listsource.h"
#include "malstatus.h"
#include "textfile.h"
#include "xmllist.h"

#include <QFile>
#include <QHash>
#include <charconv>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

bool equalsIgnoringCase(QByteArrayView a, const char *b)
{
    return a.compare(QByteArrayView(b), Qt::CaseInsensitive) == 0;
}

// A stored count as a whole number; anything else (a value another tool wrote) counts as 0.
qint64 countOf(QByteArrayView text)
{
    // Text that is negative or not a whole number reads 0, so "-3" and "12a" both give 0.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok && value >= 0 ? value : 0;
}

struct CloseDatabase
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
struct FinishStatement
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinishStatement>;

// A null connection means the open could not allocate one, reported as out of memory. Otherwise
// the connection's extended code and message are used.
[[noreturn]] void fail(sqlite3 *db)
{
    throw Failure(db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM,
                  db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("Out of memory"), QStringLiteral("SQLite"));
}

Statement prepare(sqlite3 *db, const ListStatement &statement)
{
    sqlite3_stmt *raw = nullptr;
    const QByteArray sql = statement.sql.toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK)
        fail(db);
    // The statement is owned before binding, so it is finalized even when a failed bind throws
    // through fail.
    Statement prepared(raw);
    // Each value is bound as a 64-bit integer, with placeholders numbered from 1.
    for (int i = 0; i < statement.values.size(); ++i) {
        if (sqlite3_bind_int64(raw, i + 1, statement.values.at(i).toLongLong()) != SQLITE_OK)
            fail(db);
    }
    return prepared;
}

QByteArrayView text(sqlite3_stmt *statement, int column, QByteArray &repaired)
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    // A null column reads as the empty text.
    if (!data)
        return QByteArrayView("");
    const QByteArrayView stored(data, sqlite3_column_bytes(statement, column));
    if (stored.isValidUtf8())
        return trimBlanks(stored);
    // Bytes another tool stored that are not UTF-8 are decoded with replacement characters.
    repaired = QString::fromUtf8(stored).toUtf8();
    return trimBlanks(repaired);
}

// The extra columns put before the list query's own, and the query's own: its Show and Sort choices are the
// other lists' exactly.
const QString kExtras =
    QStringLiteral("ANIME.ANIMEGENRE, STATUS.DESCRIPTION, (SELECT WEBSITE.WEBSITE FROM WEBSITE WHERE WEBSITE.ANIMEID = ANIME.ANIMEID AND "
                     "WEBSITE.WEBSITE LIKE '%myanimelist.net/anime/%' ORDER BY WEBSITE.LINENUM LIMIT 1), ");
// Placed after the three columns of kExtras, these fall at indexes 3 to 8. The title that
// listStatement appends comes at index 9.
const QStringList kColumns{QStringLiteral("ANIMETITLE"), QStringLiteral("CATEGORY.DESCRIPTION"),
                           QStringLiteral("EPITOTAL"),   QStringLiteral("EPIDL"),
                           QStringLiteral("RATING"),     QStringLiteral("COMMENT")};

ListStatement withExtras(ListStatement statement, const QString &extras)
{
    const QString select = QStringLiteral("SELECT ");
    // Example: "SELECT count(*) FROM ..." with "STATUS.DESCRIPTION, " becomes "SELECT
    // STATUS.DESCRIPTION, count(*) FROM ...".
    if (!statement.sql.startsWith(select))
        throw Failure(FailureNumber::InternalError, QStringLiteral("The list query has an unexpected form."));
    statement.sql = select + extras + statement.sql.mid(select.size());
    return statement;
}

}

ListStatement malListStatement(const ListQuery &query)
{
    return withExtras(listStatement(query, kColumns), kExtras);
}

QByteArray malSeriesType(QByteArrayView category)
{
    static const char *const known[] = {"TV", "OVA", "Movie", "Special", "ONA", "Music", "TV Special", "CM", "PV"};
    if (category.isEmpty())
        return "Unknown";
    if (equalsIgnoringCase(category, "TV Series"))
        return "TV";
    // Matching ignores case but returns the site's spelling, so "movie" gives "Movie". An unknown
    // category such as "Drama" passes through unchanged.
    for (const char *type : known) {
        if (equalsIgnoringCase(category, type))
            return type;
    }
    return category.toByteArray();
}

int malScore(QByteArrayView ratingCode)
{
    // Example: code '0' (five stars) gives (5 - 0) * 2 = 10, and '4' gives 2. The empty text or
    // '5' gives 0.
    if (ratingCode.size() == 1 && ratingCode[0] >= '0' && ratingCode[0] <= '4')
        return (5 - (ratingCode[0] - '0')) * 2;
    return 0;
}

QByteArray malStatus(QByteArrayView status)
{
    const QString name = malStatusOf(QString::fromUtf8(status));
    // When malStatusOf gives an empty name, the title is taken as Watching.
    return name.isEmpty() ? QByteArray("Watching") : name.toUtf8();
}

qint64 malAnimeIdOfAddress(QByteArrayView address)
{
    static const QByteArray marker = "myanimelist.net/anime/";
    const QByteArray lower = address.toByteArray().toLower();
    // The marker is searched in a lowercased copy, so the address matches in any case.
    const qsizetype at = lower.indexOf(marker);
    if (at < 0)
        return 0;
    qsizetype end = at + marker.size();
    qint64 id = 0;
    // Only the digits right after the marker count, at most 15, which keeps the number within
    // qint64. Example: ".../anime/5114/Title" gives 5114, and ".../anime/abc" gives 0.
    for (int digits = 0; end < lower.size() && lower[end] >= '0' && lower[end] <= '9' && digits < 15; ++end, ++digits)
        id = id * 10 + (lower[end] - '0');
    return id;
}

MalListWriter::MalListWriter(ByteSink sink)
    : m_out(std::move(sink))
{
}

// Each element is one tab-indented line. The value goes through appendXmlEscaped, and the name is
// written as given.
void MalListWriter::element(const char *name, QByteArrayView value)
{
    m_out.append("\t\t<");
    m_out.append(name);
    m_out.append('>');
    appendXmlEscaped(m_out, value);
    m_out.append("</");
    m_out.append(name);
    m_out.append('>');
    m_out.endLine();
}

void MalListWriter::element(const char *name, qint64 value)
{
    // Numbers are written straight into the line: a list of many titles has a dozen per title.
    char digits[24];
    // 24 bytes hold any qint64 with its sign, so to_chars never runs out of room here.
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    element(name, QByteArrayView(digits, written.ptr - digits));
}

void MalListWriter::begin(const MalListCounts &counts)
{
    m_out.line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    m_out.line("<myanimelist>");
    m_out.line("\t<myinfo>");
    element("user_id", qint64(0));
    element("user_name", QByteArrayView(""));
    element("user_export_type", qint64(1));
    element("user_total_anime", counts.total);
    // Watching is what the total leaves after the other four, so every status that add() does not
    // name is counted here.
    element("user_total_watching", counts.watching());
    element("user_total_completed", counts.completed);
    element("user_total_onhold", counts.onHold);
    element("user_total_dropped", counts.dropped);
    element("user_total_plantowatch", counts.planToWatch);
    m_out.line("\t</myinfo>");
}

void MalListWriter::title(const MalListTitle &title)
{
    m_out.line("\t<anime>");
    element("series_animedb_id", title.animeDbId);
    element("series_title", title.title);
    element("series_type", title.type);
    element("series_episodes", title.episodes);
    element("my_id", qint64(0));
    element("my_watched_episodes", title.watched);
    // The fields the catalogue does not keep are the same for every title: written as one piece.
    m_out.append("\t\t<my_start_date>0000-00-00</my_start_date>\r\n"
                 "\t\t<my_finish_date>0000-00-00</my_finish_date>\r\n"
                 "\t\t<my_rated></my_rated>");
    m_out.endLine();
    element("my_score", qint64(title.score));
    m_out.append("\t\t<my_storage></my_storage>\r\n\t\t<my_storage_value>0.00</my_storage_value>");
    m_out.endLine();
    element("my_status", title.status);
    element("my_comments", title.comment);
    m_out.append("\t\t<my_times_watched>0</my_times_watched>\r\n\t\t<my_rewatch_value></my_rewatch_value>\r\n"
                 "\t\t<my_priority>Low</my_priority>");
    m_out.endLine();
    element("my_tags", title.tags);
    m_out.append("\t\t<my_rewatching>0</my_rewatching>\r\n\t\t<my_rewatching_ep>0</my_rewatching_ep>\r\n"
                 "\t\t<my_discuss>1</my_discuss>\r\n\t\t<my_sns>default</my_sns>\r\n"
                 "\t\t<update_on_import>1</update_on_import>");
    m_out.endLine();
    m_out.line("\t</anime>");
}

void MalListWriter::end()
{
    m_out.line("</myanimelist>");
    // LineBuffer has no flush of its own when destroyed. Without this call, the bytes collected
    // since the last flush would never reach the sink.
    m_out.flush();
}

void generateMalList(const QString &databasePath, const ListQuery &query, const QString &target,
                     const std::function<void(qint64 done, qint64 total)> &progress)
{
    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(databasePath).constData(), &raw,
                                       SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const Database db(raw);
    // The handle is owned before the result is checked, so a failed open's handle is still closed.
    if (opened != SQLITE_OK)
        fail(raw);
    // Bounded: another program holding the file locked makes the run fail, never hang.
    sqlite3_busy_timeout(raw, 5000);
    // Titles sort as the main list sorts them.
    registerTextFunctions(raw);

    // Genres are stored as positions in description order, as the entry editor lists them.
    std::vector<QByteArray> genres;
    {
        const Statement names = prepare(raw, {genreListSql(), {}});
        QByteArray repaired;
        int stepped = SQLITE_ROW;
        while ((stepped = sqlite3_step(names.get())) == SQLITE_ROW)
            genres.push_back(text(names.get(), 0, repaired).toByteArray());
        // A step result other than done after the rows is a read error and throws, instead of
        // leaving the genre list short.
        if (stepped != SQLITE_DONE)
            fail(raw);
    }

    // The counts by the list's statuses, each catalogue status counted under the list's name of it.
    MalListCounts counts;
    {
        // The description is put before count(*) and grouped on, so each row holds a description
        // in column 0 and its count in column 1. Titles without a status row share the null group,
        // which text reads as empty.
        ListStatement byStatus = withExtras(countStatement(query), QStringLiteral("STATUS.DESCRIPTION, "));
        byStatus.sql += QStringLiteral(" GROUP BY STATUS.DESCRIPTION");
        const Statement counter = prepare(raw, byStatus);
        QByteArray repaired;
        int stepped = SQLITE_ROW;
        while ((stepped = sqlite3_step(counter.get())) == SQLITE_ROW)
            counts.add(malStatus(text(counter.get(), 0, repaired)), sqlite3_column_int64(counter.get(), 1));
        if (stepped != SQLITE_DONE)
            fail(raw);
    }
    // The total is reported before the file work starts, so a caller can size its progress at
    // once.
    if (progress)
        progress(0, counts.total);

    // The SELECT is prepared before replaceFile is called, so a statement error throws before any
    // file is touched.
    const Statement select = prepare(raw, malListStatement(query));
    sqlite3_stmt *row = select.get();
    replaceFile(target, [&](const QString &temporaryPath) {
        TextFile file(temporaryPath);
        MalListWriter writer([&file](QByteArrayView bytes) { file.write(bytes); });
        writer.begin(counts);
        // There is one repair buffer per result column, so each repaired view in the title stays
        // valid until writer.title returns.
        std::vector<QByteArray> repaired(10);
        // A catalogue has a few statuses: each one's name on the list is worked out once.
        QHash<QByteArray, QByteArray> statuses;
        qint64 done = 0;
        int stepped = SQLITE_ROW;
        while ((stepped = sqlite3_step(row)) == SQLITE_ROW) {
            MalListTitle title;
            const QByteArrayView positions = text(row, 0, repaired[0]);
            // Positions are split at commas and each item is trimmed. An item that is not a whole
            // number, or lies outside the genre list, is skipped. Example with genres {A, B}: " 1,
            // 0,7" gives "B, A".
            for (qsizetype start = 0; start < positions.size();) {
                qsizetype comma = positions.indexOf(QByteArrayView(","), start);
                if (comma < 0)
                    comma = positions.size();
                bool ok = false;
                const qint64 position = positions.sliced(start, comma - start).trimmed().toLongLong(&ok);
                if (ok && position >= 0 && position < qint64(genres.size())) {
                    if (!title.tags.isEmpty())
                        title.tags += ", ";
                    title.tags += genres[size_t(position)];
                }
                start = comma + 1;
            }
            const QByteArrayView description = text(row, 1, repaired[1]);
            // The hash is keyed by the description's bytes, so malStatus runs once for each
            // distinct status. title.status views the value kept in the hash.
            auto status = statuses.constFind(description.toByteArray());
            if (status == statuses.constEnd())
                status = statuses.insert(description.toByteArray(), malStatus(description));
            title.status = *status;
            // Indexes follow the extras and then kColumns: 2 is the site address, 3 the title, 4
            // the category, 5 and 6 the counts, 7 the rating code and 8 the comment. The rating
            // stays a raw code, since malScore works on codes.
            title.animeDbId = malAnimeIdOfAddress(text(row, 2, repaired[2]));
            title.title = text(row, 3, repaired[3]);
            // The type is held in a local so that the view in title.type stays valid until the
            // title is written.
            const QByteArray type = malSeriesType(text(row, 4, repaired[4]));
            title.type = type;
            title.episodes = countOf(text(row, 5, repaired[5]));
            title.watched = countOf(text(row, 6, repaired[6]));
            title.score = malScore(text(row, 7, repaired[7]));
            title.comment = text(row, 8, repaired[8]);
            writer.title(title);
            // Progress goes out every 512 titles to keep the calls rare. The call after the loop
            // reports the final count, even when it is not a multiple of 512.
            if (++done % 512 == 0 && progress)
                progress(done, counts.total);
        }
        // A read error partway through the list throws before end() and close() are reached.
        if (stepped != SQLITE_DONE)
            fail(raw);
        writer.end();
        file.close();
        if (progress)
            progress(done, counts.total);
    });
}
