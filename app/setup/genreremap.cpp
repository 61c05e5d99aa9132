/*
 * Rewrites the numeric genre positions in comma-separated genre lists after the genre list itself
 * has been reordered or shortened. A GenreMapping gives each old position its new one, or a
 * negative value for a removed genre. remapGenreList rewrites one stored string. remapTitleGenres
 * applies it to every title in one UPDATE, registering it as an SQL function only while that
 * statement runs.
 */
#include "genreremap.h"

#include "failure.h"
#include "sql.h"
#include "sqlstatement.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

std::string_view trimmedItem(std::string_view item)
{
    // Only spaces and tabs are trimmed.
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t'))
        item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t'))
        item.remove_suffix(1);
    return item;
}

// A whole number of digits only; anything else (signs, letters, a number too large) is not a position.
std::optional<int> positionOf(std::string_view item)
{
    if (item.empty() || !std::all_of(item.begin(), item.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    int value = 0;
    // A digit string too big for an int makes from_chars report result_out_of_range, which is
    // rejected below.
    const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
    if (error != std::errc() || end != item.data() + item.size())
        return std::nullopt;
    return value;
}

template<class Visit>
void forEachItem(std::string_view stored, Visit visit)
{
    while (true) {
        // Splits at every comma, e.g. "1, ,2" visits "1", "" and "2"; an empty string visits one
        // empty item.
        const size_t comma = stored.find(',');
        visit(trimmedItem(stored.substr(0, comma)));
        if (comma == std::string_view::npos)
            return;
        stored.remove_prefix(comma + 1);
    }
}

// The SQL function the remap statement calls: KV_REMAPGENRES(text) with the mapping as its user data.
void remapFunction(sqlite3_context *context, int, sqlite3_value **arguments)
{
    if (sqlite3_value_type(arguments[0]) != SQLITE_TEXT) {
        sqlite3_result_value(context, arguments[0]); // a null or a number is no list of ours: kept
        return;
    }
    const auto *mapping = static_cast<const GenreMapping *>(sqlite3_user_data(context));
    // The text is fetched before its byte count, the order SQLite needs for the count to describe
    // the text returned.
    const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    const int bytes = sqlite3_value_bytes(arguments[0]);
    // A text value whose text comes back null could not be converted for lack of memory.
    if (!text) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const std::string remapped = remapGenreList(std::string_view(text, size_t(bytes)), *mapping);
    // SQLITE_TRANSIENT makes SQLite copy the result, because remapped goes away on return.
    sqlite3_result_text(context, remapped.data(), int(remapped.size()), SQLITE_TRANSIENT);
}

// Registers the function for the life of the object: the mapping it points to lives no longer.
class RegisteredRemap
{
public:
    RegisteredRemap(sqlite3 *db, const GenreMapping &mapping) : m_db(db)
    {
        // The mapping is passed as user data with no destructor, so the object does not own it.
        if (sqlite3_create_function_v2(m_db, "KV_REMAPGENRES", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                       const_cast<GenreMapping *>(&mapping), remapFunction, nullptr, nullptr,
                                       nullptr)
            != SQLITE_OK)
            throw Failure::fromSqlite(m_db);
    }
    ~RegisteredRemap()
    {
        // Registering the name again with no function removes it, so nothing can reach the mapping
        // once it is gone.
        sqlite3_create_function_v2(m_db, "KV_REMAPGENRES", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                   nullptr, nullptr, nullptr);
    }
    RegisteredRemap(const RegisteredRemap &) = delete;
    // Not copyable, so the function is removed exactly once.
    RegisteredRemap &operator=(const RegisteredRemap &) = delete;

private:
    sqlite3 *m_db;
};

}

bool isIdentity(const GenreMapping &mapping)
{
    // An empty mapping counts as the identity.
    for (size_t position = 0; position < mapping.size(); ++position) {
        if (mapping[position] != int(position))
            return false;
    }
    return true;
}

std::string remapGenreList(std::string_view stored, const GenreMapping &mapping)
{
    std::vector<int> positions;
    std::vector<std::string_view> others;
    bool changed = false;
    forEachItem(stored, [&](std::string_view item) {
        const std::optional<int> position = positionOf(item);
        if (!position) {
            if (!item.empty()) // an empty item holds nothing to keep
                others.push_back(item);
            return;
        }
        // For example, position 12 with a 10-entry mapping is kept as 12.
        if (*position >= int(mapping.size())) {
            positions.push_back(*position); // a position past the list is not ours to move
            return;
        }
        // A negative value drops the position, and that counts as a change too.
        const int moved = mapping[size_t(*position)];
        changed = changed || moved != *position;
        if (moved >= 0)
            positions.push_back(moved);
    });
    // When nothing moved, the input is returned byte for byte, including its spacing and empty
    // items.
    if (!changed)
        return std::string(stored);
    // Sorted positions come first, then the other items in their original order, joined by ", ".
    // For example, "1, 2, Drama" with mapping {1, -1, 0} drops 1 and turns 2 into 0, giving "0,
    // Drama". Positions that map to the same place each stay in the list.
    std::sort(positions.begin(), positions.end());
    std::string result;
    result.reserve(stored.size() + 4);
    const auto append = [&result](std::string_view item) {
        if (!result.empty())
            result += ", ";
        result += item;
    };
    // Enough room for any int written in decimal.
    char digits[16];
    for (const int position : positions) {
        const auto end = std::to_chars(digits, digits + sizeof digits, position).ptr;
        append(std::string_view(digits, size_t(end - digits)));
    }
    for (const std::string_view other : others)
        append(other);
    return result;
}

QString remapGenreList(const QString &stored, const GenreMapping &mapping)
{
    // Goes through UTF-8 so this overload sees the same bytes the std::string_view overload works
    // on.
    const QByteArray utf8 = stored.toUtf8();
    const std::string remapped = remapGenreList(std::string_view(utf8.constData(), size_t(utf8.size())), mapping);
    return QString::fromUtf8(remapped.data(), qsizetype(remapped.size()));
}

std::vector<int> genrePositionsOf(std::string_view stored)
{
    // Positions come in stored order, unsorted and unchecked against any mapping. Non-numeric
    // items are skipped.
    std::vector<int> positions;
    forEachItem(stored, [&positions](std::string_view item) {
        if (const std::optional<int> position = positionOf(item))
            positions.push_back(*position);
    });
    return positions;
}

void remapTitleGenres(const QSqlDatabase &db, const GenreMapping &mapping)
{
    // An identity mapping can change no title, so neither the registration nor the update is
    // needed.
    if (isIdentity(mapping))
        return;
    sqlite3 *raw = sqliteHandle(db);
    // Registered until the function returns, which covers the statement below. Its WHERE skips
    // null lists as well as empty ones, because NULL <> '' is not true.
    const RegisteredRemap function(raw, mapping);
    // One pass over the titles; a title whose genres stay is not written.
    SqlStatement(raw, QStringLiteral("UPDATE ANIME SET ANIMEGENRE = KV_REMAPGENRES(ANIMEGENRE) "
                                     "WHERE ANIMEGENRE <> '' AND KV_REMAPGENRES(ANIMEGENRE) IS NOT ANIMEGENRE"));
}
