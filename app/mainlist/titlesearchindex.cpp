/*
 * Holds the folded texts of every title in one string in memory and answers substring searches on
 * it, so the list's query can narrow by the result through an SQL function instead of folding
 * titles per query. attach registers KV_FOUND on a connection and resets what was read; update
 * reads the texts again only when the connection, the change mark or the search scope differs from
 * last time; find scans for a key and fills the set of ANIMEIDs that KV_FOUND then reports as 1.
 * The found set holds views into m_keys, so it is emptied before m_keys is ever rebuilt.
 */
#include "titlesearchindex.h"

#include "failure.h"
#include "searchfold.h"
#include "sql.h"
#include "sqlstatement.h"

#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace {

// Answers 1 when the ANIMEID is in the set the last find() filled and 0 otherwise; a NULL argument
// gives no text and so 0. The index is the user data passed at registration.
void foundFunction(sqlite3_context *context, int, sqlite3_value **args)
{
    const auto *index = static_cast<const TitleSearchIndex *>(sqlite3_user_data(context));
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(args[0]));
    const int bytes = sqlite3_value_bytes(args[0]);
    sqlite3_result_int(context, text && index->found(std::string_view(text, size_t(bytes))) ? 1 : 0);
}

}

void TitleSearchIndex::attach(const QSqlDatabase &db)
{
    sqlite3 *raw = sqliteHandle(db);
    // Not deterministic: the same key is found or not as the typed text changes.
    if (sqlite3_create_function_v2(raw, "KV_FOUND", 1, SQLITE_UTF8, this, foundFunction, nullptr, nullptr, nullptr)
        != SQLITE_OK)
        throw Failure::fromSqlite(raw);
    m_db = raw;
    // Clearing the read flag makes the next update() read the texts through this connection,
    // whatever was read before.
    m_read = false;
    m_found.clear();
}

bool TitleSearchIndex::attachedTo(const QSqlDatabase &db) const
{
    return m_db && db.isOpen() && sqliteHandle(db) == m_db;
}

std::int64_t TitleSearchIndex::changeMark(sqlite3 *db) const
{
    // This connection's own writes count in total_changes; another connection's commits move data_version.
    SqlStatement version(db, QStringLiteral("PRAGMA data_version"));
    const std::int64_t other = version.next() ? version.integer(0) : 0;
    // data_version goes into the high bits and the own change count into the low ones, so the mark
    // differs when either moves while the other stays.
    return (other << 32) ^ sqlite3_total_changes64(db);
}

void TitleSearchIndex::update(const QSqlDatabase &db, const SearchScope &scope)
{
    sqlite3 *raw = sqliteHandle(db);
    const std::int64_t mark = changeMark(raw);
    if (m_read && raw == m_db && mark == m_mark && scope.textColumns == m_scopeColumns
        && scope.otherNames == m_scopeOtherNames)
        return;
    QStringList texts{QStringLiteral("IFNULL(ANIME.ANIMETITLE, '')"), QStringLiteral("IFNULL(ANIME.COMMENT, '')")};
    for (const QString &column : scope.textColumns) {
        // Only column names with this prefix are put into the statement's text.
        if (column.startsWith(QStringLiteral("OPTIONAL")))
            texts << QStringLiteral("IFNULL(ANIME.%1, '')").arg(column);
    }
    if (scope.otherNames)
        texts << QStringLiteral("IFNULL((SELECT group_concat(OTHERNAME.NAME, char(10)) FROM OTHERNAME "
                                "WHERE OTHERNAME.ANIMEID = ANIME.ANIMEID), '')");
    // One row per title: its key, and all its texts joined by line breaks into one string.
    SqlStatement rows(raw, QStringLiteral("SELECT ANIME.ANIMEID, ") + texts.join(QStringLiteral(" || char(10) || "))
                               + QStringLiteral(" FROM ANIME"));
    m_found.clear();
    m_texts.clear();
    m_starts.clear();
    m_keys.clear();
    m_keyStarts.clear();
    // Marked unread before reading, so a failure part way leaves nothing trusted and the next
    // update() reads everything again.
    m_read = false;
    std::string folded;
    while (rows.next()) {
        const QByteArrayView key = rows.textView(0);
        const QByteArrayView text = rows.textView(1);
        searchFoldUtf8(std::string_view(text.data(), size_t(text.size())), folded);
        // Offsets are 32 bits: a catalogue whose texts pass 4 GB is refused rather than misread.
        if (m_texts.size() + folded.size() + 1 > UINT32_MAX || m_keys.size() + size_t(key.size()) + 1 > UINT32_MAX)
            throw Failure(FailureNumber::Overflow,
                          QStringLiteral("Out of memory: the catalogue's texts are too large to search."));
        // Titles "ab" and "c" give m_texts "ab\nc\n" with m_starts {0, 3}, and m_keys holds each
        // key followed by a zero byte.
        m_starts.push_back(std::uint32_t(m_texts.size()));
        m_texts += folded;
        m_texts += '\n';
        m_keyStarts.push_back(std::uint32_t(m_keys.size()));
        m_keys.append(key.data(), size_t(key.size()));
        m_keys += '\0';
    }
    m_texts.shrink_to_fit();
    m_keys.shrink_to_fit();
    m_db = raw;
    m_mark = mark;
    m_scopeColumns = scope.textColumns;
    m_scopeOtherNames = scope.otherNames;
    m_read = true;
}

qsizetype TitleSearchIndex::find(const QString &key)
{
    m_found.clear();
    const QByteArray needle = key.toUtf8();
    // An empty key would match every title, and a key with a line break would match across two
    // texts, so both find nothing.
    if (needle.isEmpty() || needle.contains('\n'))
        return 0;
    // One scan of all the texts: at each match, the title that holds it is found by its start, and the scan goes on
    // from the next title, so a title is found once.
    const char *begin = m_texts.data();
    const char *end = begin + m_texts.size();
    const char *at = begin;
    while (at < end) {
        const void *hit = memmem(at, size_t(end - at), needle.constData(), size_t(needle.size()));
        if (!hit)
            break;
        const auto offset = std::uint32_t(static_cast<const char *>(hit) - begin);
        const auto next = std::upper_bound(m_starts.begin(), m_starts.end(), offset);
        // The title holding the hit is the last start not past it: offset 4 with starts {0, 3}
        // gives upper_bound at the end, so title 1.
        const size_t title = size_t(next - m_starts.begin()) - 1;
        const char *keyText = m_keys.data() + m_keyStarts[title];
        m_found.insert(std::string_view(keyText, std::strlen(keyText)));
        // Jumping to the next title's start finds each title at most once; after the last title
        // the scan ends.
        at = next == m_starts.end() ? end : begin + *next;
    }
    return qsizetype(m_found.size());
}
