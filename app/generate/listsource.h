#pragma once

#include "listfields.h"
#include "listquery.h"
#include "sqlstatement.h"

#include <QByteArray>
#include <QByteArrayView>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

// One title of a list: the selected fields' values after the value rules, as UTF-8.
struct ListRow
{
    std::vector<QByteArrayView> values;
    QByteArrayView title; // names the title when one of its values cannot be written
};

// The value rules every kind of list shares, on a value as stored (null, its number, its text).
// The favourite mark 0 reads "*", anything else ""; the rating codes 0 to 4 read "5" to "1", 5 (not rated)
// reads "", any other code stays as stored; every other value is its text without surrounding blanks.
QByteArrayView favouriteText(bool isNull, qint64 number);
QByteArrayView ratingText(QByteArrayView trimmed);
QByteArrayView trimBlanks(QByteArrayView text);

// Reads a list's titles straight from the catalogue file on a connection of its own (so it can run on a
// worker thread), one row at a time: memory does not grow with the list.
class ListSource
{
public:
    // Throws Failure when the file cannot be opened or the statement is not valid for it.
    ListSource(const QString &databasePath, const ListQuery &query, const std::vector<ListField> &fields);
    ~ListSource();
    ListSource(const ListSource &) = delete;
    ListSource &operator=(const ListSource &) = delete;

    // How many titles the list holds.
    qint64 count();
    // Moves to the next title; false after the last. Throws Failure when the read fails.
    bool next();
    // The current title, valid until the next call of next().
    const ListRow &row() const { return m_row; }

private:
    enum class Rule { Plain, Favourite, Rating, Genres };

    struct CloseDatabase
    {
        void operator()(sqlite3 *db) const;
    };

    QByteArrayView read(int column);
    // The names of the stored genre positions ("0, 3"), joined by ", "; a position without a genre is left out.
    QByteArrayView genreNames(int column);

    std::unique_ptr<sqlite3, CloseDatabase> m_db;
    ListQuery m_query;
    std::optional<SqlStatement> m_select;
    std::vector<Rule> m_rules;
    std::vector<QByteArray> m_repaired; // values whose stored text was not valid UTF-8, made valid
    std::vector<QByteArray> m_genres;   // each genre's name by position, read once with the list
    QByteArray m_genreText;
    ListRow m_row;
};
