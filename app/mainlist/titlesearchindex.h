#pragma once

#include "titlefilter.h"

#include <QSqlDatabase>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

struct sqlite3;

// The main list's search, kept instant at any size: every title's texts (title, comment, optional texts, other
// names) folded once and held in memory, one after another, and scanned for what is typed. The titles found answer
// KV_FOUND(ANIMEID) on the connection it is attached to (the list reader's), so the list's query narrows by them
// without folding a title per key. The texts are read again whenever the catalogue changed since (by this
// connection or another).
class TitleSearchIndex
{
public:
    // Registers KV_FOUND on a connection and forgets what was read from any other. Throws Failure.
    void attach(const QSqlDatabase &db);
    // Reads the texts again when the catalogue or where the search looks changed since. Throws Failure.
    void update(const QSqlDatabase &db, const SearchScope &scope);
    // Finds the titles whose texts contain a key (as searchKey() gives it); KV_FOUND answers for them.
    // Returns how many were found.
    qsizetype find(const QString &key);
    // Whether KV_FOUND answers on this connection.
    bool attachedTo(const QSqlDatabase &db) const;
    bool found(std::string_view animeId) const { return m_found.count(animeId) > 0; }

private:
    std::int64_t changeMark(sqlite3 *db) const;

    sqlite3 *m_db = nullptr;
    std::int64_t m_mark = -1;
    QStringList m_scopeColumns;
    bool m_scopeOtherNames = false;
    bool m_read = false;
    // The folded texts of all titles, each followed by a line break, and where each title's begins.
    std::string m_texts;
    std::vector<std::uint32_t> m_starts;
    std::string m_keys; // the ANIMEIDs, each followed by a zero byte
    std::vector<std::uint32_t> m_keyStarts;
    std::unordered_set<std::string_view> m_found; // views into m_keys
};
