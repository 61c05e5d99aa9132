/*
 * Plans and writes the import of a MyAnimeList-format list. MalImportPlanner reads the catalogue
 * once at construction: categories, statuses, genres, the highest key numbers, the existing titles
 * each entry names (by folded title or other name) and their stored values and site links. It also
 * drops entries that repeat a title. plan and summary then turn the user's choices into a MalPlan
 * without writing anything. MalImport opens a transaction, appends the new categories and
 * statuses, then writes one action per writeNext until atEnd, after which finish commits or cancel
 * drops the transaction uncommitted. importMalFile runs the whole path with no window.
 */
#include "malimport.h"

#include "animeid.h"
#include "failure.h"
#include "genreorder.h"
#include "malstatus.h"
#include "othernames.h"
#include "texthelpers.h"
#include "valuelists.h"

#include <QFileInfo>
#include <algorithm>
#include <array>
#include <string>
#include <unordered_set>
#include <utility>

namespace {

// The rating code of a score: 1 to 10 halved, half up, to 1 to 5 stars; the code counts down from 5 stars.
int ratingOf(int score)
{
    // Scores 10 and 9 give code 0, 7 gives 1, 6 gives 2, and 2 and 1 give 4.
    return 5 - (score + 1) / 2;
}

QString lineNumber(int line)
{
    return QString::number(line).rightJustified(5, u'0');
}

int toInt(const QVariant &value)
{
    // Text that is not a number, blank included, gives 0.
    return value.toString().trimmed().toInt();
}

// "Unknown" is what the site writes when it does not know a title's type.
bool isUnknownType(const QString &foldedType)
{
    // Takes a type that is already folded. An empty type counts as unknown as well.
    return foldedType.isEmpty() || foldedType == QLatin1String("unknown");
}

// The category names a type may be stored under, the one to offer adding first. The site calls television series
// "TV" where a new catalogue says "TV Series", and keeps "TV Special" and "Unknown" apart from "Special",
// which a new catalogue has.
QStringList categoryNamesOf(const QString &type)
{
    const QString key = foldedKey(type);
    // "TV" tries "TV Series" first, then "TV" itself. The first name is the one offered for
    // adding.
    if (key == QLatin1String("tv"))
        return {QStringLiteral("TV Series"), type.trimmed()};
    // "TV Special", "Unknown" and an empty type all look only for "Special".
    if (key == QLatin1String("tv special") || isUnknownType(key))
        return {QStringLiteral("Special")};
    return {type.trimmed()};
}

// Code points, as SQL's length() counts them.
qsizetype characterCount(const QString &text)
{
    // A character outside the Basic Multilingual Plane takes two UTF-16 units but one code point.
    // Three plain letters plus one emoji make size 5 and a count of 4.
    return text.size() - std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLowSurrogate(); });
}

// Past a few hundred lengths nearly every title qualifies, and the statement would grow for nothing.
constexpr qsizetype kMostLengths = 300;

// The highest number in use after each key prefix (its first character, in capitals); a key whose rest is not a
// number counts as 0. Every key is read: most are a character and digits, read as bytes.
QHash<QChar, qint64> highestKeyNumbers(const QSqlDatabase &db)
{
    // Keys of 2 to 19 bytes hold at most 18 digits after the prefix, which always fit in qint64.
    // "a0012" gives prefix 'A' and number 12. Other keys are decoded and trimmed, and toLongLong
    // gives 0 for a rest such as "12x". An empty key is skipped.
    QHash<QChar, qint64> highest;
    SqlStatement keys(sqliteHandle(db), QStringLiteral("SELECT ANIMEID FROM ANIME"));
    while (keys.next()) {
        const QByteArrayView key = keys.textView(0);
        const bool plain = key.size() >= 2 && key.size() <= 19 && key[0] > ' ' && key[0] <= '~'
            && std::all_of(key.begin() + 1, key.end(), [](char c) { return c >= '0' && c <= '9'; });
        QChar prefix;
        qint64 number = 0;
        if (plain) {
            prefix = QChar(key[0] >= 'a' && key[0] <= 'z' ? key[0] - 'a' + 'A' : key[0]);
            for (const char digit : key.sliced(1))
                number = number * 10 + (digit - '0');
        } else {
            const QString animeId = QString::fromUtf8(key).trimmed();
            if (animeId.isEmpty())
                continue;
            prefix = animeId.front().toUpper();
            number = animeId.mid(1).toLongLong();
        }
        // operator[] starts a new prefix at 0 before the maximum is taken.
        qint64 &most = highest[prefix];
        most = std::max(most, number);
    }
    return highest;
}

// The titles among `wanted` (folded), each with the ANIMEID of the last title of that name in key order. There is no
// index on titles, so the table is read, but SQLite hands over only titles of the lengths the list's titles have,
// and those that begin or end with anything but a visible ASCII character (which may trim to another length).
QHash<QString, QString> titlesNamed(const QSqlDatabase &db, const QSet<QString> &wanted, const QVariantList &lengths)
{
    QHash<QString, QString> titles;
    // No names wanted means no query.
    if (wanted.isEmpty())
        return titles;
    QString select = QStringLiteral("SELECT ANIMEID, ANIMETITLE FROM ANIME");
    QVariantList values;
    // lengths holds one entry per distinct folded title, so it is non-empty here and the
    // placeholders match it: 3 lengths give "IN (?, ?, ?)". The extra conditions let through
    // titles that begin or end outside '!' to '~' (a blank or a non-ASCII character), whose
    // trimmed and folded length may differ from the stored one. Past kMostLengths there is no
    // filter and every row is read.
    if (lengths.size() <= kMostLengths) {
        select += QStringLiteral(" WHERE length(ANIMETITLE) IN (?") + QStringLiteral(", ?").repeated(lengths.size() - 1)
            + QStringLiteral(") OR substr(ANIMETITLE, 1, 1) NOT BETWEEN '!' AND '~' "
                             "OR substr(ANIMETITLE, -1) NOT BETWEEN '!' AND '~'");
        values = lengths;
    }
    struct Found
    {
        QByteArray key; // as stored, which orders the keys
        QString animeId;
        QString title;
    };
    // A title of ASCII letters alone folds as its bytes do: most are let go without being decoded.
    std::unordered_set<std::string> wantedBytes;
    for (const QString &title : wanted)
        wantedBytes.insert(title.toStdString());
    std::string folded;
    std::vector<Found> found;
    SqlStatement rows(sqliteHandle(db), select, values);
    while (rows.next()) {
        const QByteArrayView stored = rows.textView(1);
        // Rows with a non-ASCII byte always go on to the full foldedKey check below. A pure-ASCII
        // row that misses after trimming and lowering A to Z is skipped without being decoded.
        if (std::all_of(stored.begin(), stored.end(), [](char c) { return c > 0; })) {
            const QByteArrayView trimmed = stored.trimmed();
            folded.assign(trimmed.data(), size_t(trimmed.size()));
            for (char &c : folded)
                c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
            if (!wantedBytes.count(folded))
                continue;
        }
        QString title = foldedKey(QString::fromUtf8(stored));
        if (!wanted.contains(title))
            continue;
        const QByteArrayView key = rows.textView(0);
        QString animeId = QString::fromUtf8(key).trimmed();
        // A row with a blank ANIMEID cannot be updated and is dropped.
        if (!animeId.isEmpty())
            found.push_back({key.toByteArray(), std::move(animeId), std::move(title)});
    }
    // Sorting by the raw key bytes and then inserting lets later keys overwrite earlier ones. Two
    // titles "Naruto" under A0003 and A0010 map to A0010.
    std::sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.key < b.key; });
    for (Found &title : found)
        titles.insert(std::move(title.title), std::move(title.animeId));
    return titles;
}

QString entryCount(int count)
{
    return count == 1 ? QStringLiteral("1 entry") : QString::number(count) + QStringLiteral(" entries");
}

}

MalImportPlanner::MalImportPlanner(const QSqlDatabase &db, MalDocument document)
    : m_document(std::move(document))
{
    // Codes come in ascending order, so m_firstCategory is the lowest code, used as the fallback
    // category, and m_nextCategory ends one past the highest.
    SqlStatement categories(db, QStringLiteral("SELECT CATEGORY, DESCRIPTION FROM CATEGORY ORDER BY CATEGORY"));
    bool firstCategory = true;
    while (categories.next()) {
        const int code = toInt(categories.value(0));
        if (std::exchange(firstCategory, false))
            m_firstCategory = code;
        // Only the first of two equal descriptions counts, as in every other look-up.
        const QString name = foldedKey(categories.value(1).toString());
        if (!m_categories.contains(name))
            m_categories.insert(name, code);
        // Each code keeps the first description read for it, trimmed, for the mapping lines.
        if (!m_categoryNames.contains(code))
            m_categoryNames.insert(code, categories.value(1).toString().trimmed());
        m_nextCategory = std::max(m_nextCategory, code + 1);
    }
    // Titles refer to a status by its key, which need not be its place in the list: keys may have gaps.
    SqlStatement statuses(db, QStringLiteral("SELECT STATUS, DESCRIPTION FROM STATUS ORDER BY STATUS"));
    while (statuses.next()) {
        // A status whose name gives an empty key is still listed and still raises m_nextStatus,
        // but it can never be found by name.
        const MalStatusChoice status{toInt(statuses.value(0)), statuses.value(1).toString().trimmed()};
        const QString key = statusNameKey(status.name);
        if (!key.isEmpty() && !m_statusKeys.contains(key))
            m_statusKeys.insert(key, status.key);
        m_nextStatus = std::max(m_nextStatus, status.key + 1);
        m_statuses << status;
    }
    // Genres are stored as positions in description order, as the entry editor lists them.
    const QStringList genres = genreDescriptions(db);
    // Descriptions that fold alike resolve to their first position, as in ImportGenres.
    for (int position = 0; position < genres.size(); ++position) {
        const QString name = foldedKey(genres.at(position));
        if (!m_genres.contains(name))
            m_genres.insert(name, position);
    }

    m_highestKeys = highestKeyNumbers(db);
    // Only the titles the list names are looked for.
    QSet<QString> wanted;
    QSet<qsizetype> seenLengths;
    QVariantList lengths;
    // lengths keeps each distinct length once, in the order the list first shows it.
    for (const MalEntry &entry : std::as_const(m_document.entries)) {
        const QString key = foldedKey(entry.title);
        wanted.insert(key);
        const qsizetype length = characterCount(key);
        if (!seenLengths.contains(length)) {
            seenLengths.insert(length);
            lengths << length;
        }
    }
    QHash<QString, QString> titles = titlesNamed(db, wanted, lengths); // folded title -> ANIMEID
    // An entry names an existing title by any of its names; a title's own name comes first.
    const QHash<QString, QStringList> byOtherName =
        OtherNames::titlesByName(db, wanted, lengths.size() <= kMostLengths ? lengths : QVariantList());
    // A title's own name wins. An other name counts only when no title is called that, and then
    // the first ANIMEID listed for it is taken.
    for (auto other = byOtherName.cbegin(); other != byOtherName.cend(); ++other) {
        if (!titles.contains(other.key()) && !other.value().isEmpty())
            titles.insert(other.key(), other.value().constFirst());
    }

    // Entries repeating a title of the list are left out: the first one is written.
    QHash<QString, int> seen;
    QList<MalEntry> kept;
    for (MalEntry &entry : m_document.entries) {
        const QString key = foldedKey(entry.title);
        const auto earlier = seen.constFind(key);
        if (earlier != seen.constEnd()) {
            m_document.skipped << entry.name() + QStringLiteral(" was left out: it repeats the title of entry ")
                    + QString::number(*earlier) + u'.';
            continue;
        }
        seen.insert(key, entry.number);
        // m_existing runs parallel to the kept entries: index i belongs to entry i, and "" means
        // the entry is new.
        m_existing << titles.value(key);
        kept << std::move(entry);
    }
    m_document.entries = std::move(kept);

    // The list's types and statuses are few: each is resolved once per plan, never once per entry.
    QHash<QString, int> typeGroups; // folded type -> its group
    m_entryType.reserve(m_document.entries.size());
    m_entryStatus.reserve(m_document.entries.size());
    // m_types keeps the types in the order of first appearance. m_entryType and m_entryStatus run
    // parallel to the entries, holding a group index and a status index.
    for (qsizetype i = 0; i < m_document.entries.size(); ++i) {
        const MalEntry &entry = m_document.entries.at(i);
        const QString key = foldedKey(entry.type);
        auto group = typeGroups.constFind(key);
        if (group == typeGroups.constEnd()) {
            group = typeGroups.insert(key, int(m_types.size()));
            m_types.push_back({entry.type.trimmed(), isUnknownType(key)});
        }
        TypeGroup &type = m_types[size_t(*group)];
        ++type.entries;
        if (m_existing.at(i).isEmpty())
            ++type.newEntries;
        m_entryType.push_back(*group);
        // The status is matched exactly, case included. Anything not in the site's list, an empty
        // status too, falls to kNoStatus.
        const qsizetype status = malStatusNames().indexOf(entry.status);
        const int index = status < 0 ? kNoStatus : int(status);
        ++m_statusEntries[size_t(index)];
        m_entryStatus.push_back(index);
    }

    // Both statements are prepared once and run for each existing title.
    SqlStatement stored(sqliteHandle(db),
                        QStringLiteral("SELECT ANIMECATG, STATUS, RATING, EPITOTAL, EPIDL, COMMENT, ANIMEGENRE, "
                                       "EPICOPIED FROM ANIME WHERE ANIMEID = ?"),
                        SqlStatement::PrepareOnly{});
    SqlStatement sites(sqliteHandle(db), QStringLiteral("SELECT LINENUM, WEBSITE FROM WEBSITE WHERE ANIMEID = ?"),
                       SqlStatement::PrepareOnly{});
    // Each distinct ANIMEID is read once, however many entries name it. A title with no row keeps
    // a default Stored.
    for (const QString &animeId : std::as_const(m_existing)) {
        if (animeId.isEmpty() || m_stored.contains(animeId))
            continue;
        Stored values;
        stored.run({animeId});
        if (stored.next()) {
            // The fields go in Stored's order: category, status, rating, total, downloaded, copied
            // (column 7), comment untrimmed, genres trimmed, site ids, last line.
            values = {toInt(stored.value(0)), toInt(stored.value(1)),  toInt(stored.value(2)),
                      toInt(stored.value(3)), toInt(stored.value(4)),  toInt(stored.value(7)),
                      stored.value(5).toString(), stored.value(6).toString().trimmed(), {}, 0};
        }
        sites.run({animeId});
        while (sites.next()) {
            // lastSiteLine is the highest line in use, so a new link goes after it. Only addresses
            // from which malAnimeIdOf reads a non-zero id are recorded as linked.
            values.lastSiteLine = std::max(values.lastSiteLine, toInt(sites.value(0)));
            if (const qint64 id = malAnimeIdOf(sites.value(1).toString()))
                values.malIds.insert(id);
        }
        m_stored.insert(animeId, values);
    }
}

// Prefers a status named "incomplete", then the first one not named "completed", then the first,
// then 0 when there are none. With [Completed, Watching] it gives Watching.
int MalImportPlanner::defaultOtherStatus() const
{
    for (const MalStatusChoice &status : m_statuses) {
        if (statusNameKey(status.name) == QLatin1String("incomplete"))
            return status.key;
    }
    for (const MalStatusChoice &status : m_statuses) {
        if (statusNameKey(status.name) != QLatin1String("completed"))
            return status.key;
    }
    return m_statuses.isEmpty() ? 0 : m_statuses.first().key;
}

QStringList MalImportPlanner::missingCategories() const
{
    QStringList missing;
    for (const TypeGroup &type : m_types) {
        // A stored title keeps its category when the list does not know the type: nothing to add for it.
        if (type.unknown && type.newEntries == 0)
            continue;
        // Only the first name is ever offered: "TV" missing from the catalogue as both "TV Series"
        // and "TV" asks to add "TV Series". Repeats are dropped without regard to case.
        const QString name = categoryNamesOf(type.type).first();
        if (!name.isEmpty() && !missing.contains(name, Qt::CaseInsensitive) && !categoryOf(type.type, {}))
            missing << name;
    }
    return missing;
}

QStringList MalImportPlanner::missingStatuses() const
{
    QStringList missing;
    // Only statuses that some entry uses are offered. Entries with no known status are counted
    // under kNoStatus, which this loop never reaches.
    for (qsizetype i = 0; i < malStatusNames().size(); ++i) {
        const QString &name = malStatusNames().at(i);
        if (m_statusEntries[size_t(i)] > 0 && !statusOf(name, {}))
            missing << name;
    }
    return missing;
}

std::optional<int> MalImportPlanner::categoryOf(const QString &type, const QHash<QString, int> &added) const
{
    // The names are tried in order, and for each name the stored categories are checked before the
    // added ones.
    for (const QString &name : categoryNamesOf(type)) {
        const QString key = foldedKey(name);
        if (key.isEmpty())
            continue;
        if (const auto found = m_categories.constFind(key); found != m_categories.constEnd())
            return *found;
        if (const auto found = added.constFind(key); found != added.constEnd())
            return *found;
    }
    return std::nullopt;
}

std::optional<int> MalImportPlanner::statusOf(const QString &status, const QHash<QString, int> &added) const
{
    const QString key = statusNameKey(status);
    // An empty name never resolves, so entries without a status always fall through to the other
    // status.
    if (key.isEmpty())
        return std::nullopt;
    if (const auto found = m_statusKeys.constFind(key); found != m_statusKeys.constEnd())
        return *found;
    if (const auto found = added.constFind(key); found != added.constEnd())
        return *found;
    return std::nullopt;
}

// Unknown tags are dropped, each position is kept once, and the result is sorted: tags at
// positions 12, 3 and 3 give "3, 12". No match gives "".
QString MalImportPlanner::genresOf(const QStringList &tags) const
{
    QList<int> positions;
    for (const QString &tag : tags) {
        const auto found = m_genres.constFind(foldedKey(tag));
        if (found != m_genres.constEnd() && !positions.contains(*found))
            positions << *found;
    }
    std::sort(positions.begin(), positions.end());
    QStringList texts;
    for (const int position : std::as_const(positions))
        texts << QString::number(position);
    return texts.join(QStringLiteral(", "));
}

MalPlan MalImportPlanner::plan(const MalChoices &choices) const
{
    return build(choices, true);
}

// Counts only: new entries are tallied without actions, and updates are worked out but not kept.
MalPlan MalImportPlanner::summary(const MalChoices &choices) const
{
    return build(choices, false);
}

MalPlan MalImportPlanner::build(const MalChoices &choices, bool withActions) const
{
    MalPlan plan;
    plan.highestKeys = m_highestKeys;
    plan.firstNewCategory = m_nextCategory;
    plan.firstNewStatus = m_nextStatus;
    QHash<QString, int> addedCategories;
    // The planned keys run on from m_nextCategory: with next 7 and two missing categories, 7 and
    // 8. MalImport later swaps them for the keys actually given.
    if (choices.addCategories) {
        int next = m_nextCategory;
        for (const QString &name : missingCategories()) {
            plan.newCategories << name;
            addedCategories.insert(foldedKey(name), next++);
        }
    }
    QHash<QString, int> addedStatuses;
    if (choices.addStatuses) {
        int next = m_nextStatus;
        for (const QString &name : missingStatuses()) {
            plan.newStatuses << name;
            addedStatuses.insert(statusNameKey(name), next++);
        }
    }
    plan.mapping = mappingLines(choices, addedCategories, addedStatuses);
    std::vector<std::optional<int>> categories;
    // Each type and status is resolved once here, and the entries only index into these arrays.
    for (const TypeGroup &type : m_types)
        categories.push_back(categoryOf(type.type, addedCategories));
    std::array<std::optional<int>, kNoStatus + 1> statuses;
    for (qsizetype i = 0; i < malStatusNames().size(); ++i)
        statuses[size_t(i)] = statusOf(malStatusNames().at(i), addedStatuses);
    for (qsizetype i = 0; i < m_document.entries.size(); ++i) {
        const QString &animeId = m_existing.at(i);
        // In summary mode a new entry needs no action to be counted. Existing ones still go
        // through the comparison, since only it tells updated from unchanged.
        if (animeId.isEmpty() && !withActions) {
            ++plan.added;
            continue;
        }
        const MalEntry &entry = m_document.entries.at(i);
        const std::optional<int> category = categories[size_t(m_entryType[size_t(i)])];
        const std::optional<int> status = statuses[size_t(m_entryStatus[size_t(i)])];
        const QString genres = genresOf(entry.tags);
        MalAction action;
        action.title = entry.title;
        action.downloaded = entry.watched;
        if (animeId.isEmpty()) {
            // A missing category falls back to the first category, and a missing status to the
            // chosen other status.
            action.category = category.value_or(m_firstCategory);
            action.status = status.value_or(choices.otherStatus);
            action.rating = entry.score > 0 ? ratingOf(entry.score) : 5;
            action.total = entry.episodes;
            action.comment = entry.comments;
            action.genres = genres;
            action.siteId = entry.animeDbId;
            // A completed entry counts as fully downloaded and copied. With 0 episodes and 12
            // watched, the total, downloaded and copied are all 12.
            if (entry.completed) {
                action.total = entry.episodes > 0 ? entry.episodes : entry.watched;
                action.downloaded = action.copied = action.total;
            }
            plan.actions << action;
            ++plan.added;
            continue;
        }
        const Stored stored = m_stored.value(animeId);
        // With updating off, every existing title counts as unchanged, even when the list differs.
        if (!choices.updateExisting) {
            ++plan.unchanged;
            continue;
        }
        // What the list does not know (no score, an unknown total or type, no status, no comment, no genre) keeps
        // the stored value.
        action.animeId = animeId;
        action.category = m_types[size_t(m_entryType[size_t(i)])].unknown ? stored.category
                                                                            : category.value_or(m_firstCategory);
        action.status = entry.status.isEmpty() ? stored.status : status.value_or(choices.otherStatus);
        action.rating = entry.score > 0 ? ratingOf(entry.score) : stored.rating;
        action.total = entry.episodes > 0 ? entry.episodes : stored.total;
        action.copied = stored.copied;
        // With the total unknown, a completed entry keeps the larger of the stored total and the
        // watched count: stored 24 and watched 12 give 24 for all three counts.
        if (entry.completed) {
            if (entry.episodes <= 0)
                action.total = std::max(stored.total, entry.watched);
            action.downloaded = action.copied = action.total;
        }
        action.comment = entry.comments.isEmpty() ? stored.comment : entry.comments;
        action.genres = genres.isEmpty() ? stored.genres : genres;
        // A link is added only for an id the title does not already link, on the line after its
        // last.
        if (entry.animeDbId > 0 && !stored.malIds.contains(entry.animeDbId)) {
            action.siteId = entry.animeDbId;
            action.siteLine = stored.lastSiteLine + 1;
        }
        // Any new link makes the title count as updated, even when every value matches.
        const bool same = action.category == stored.category && action.status == stored.status
            && action.rating == stored.rating && action.total == stored.total
            && action.downloaded == stored.downloaded && action.copied == stored.copied
            && action.comment == stored.comment && action.genres == stored.genres && action.siteId == 0;
        if (same) {
            ++plan.unchanged;
            continue;
        }
        if (withActions)
            plan.actions << action;
        ++plan.updated;
    }
    return plan;
}

// One line per status that entries use, in the site's order with "(none)" last, then one per type,
// for example "Status Watching → Watching (3 entries)". Each line names where the value goes: a
// stored value, one to be added, or the fallback.
QStringList MalImportPlanner::mappingLines(const MalChoices &choices, const QHash<QString, int> &addedCategories,
                                           const QHash<QString, int> &addedStatuses) const
{
    // A key with no stored status, such as an other status the table lacks, shows as "status N".
    const auto statusName = [this](int key) {
        for (const MalStatusChoice &status : m_statuses) {
            if (status.key == key)
                return status.name;
        }
        return QStringLiteral("status %1").arg(key);
    };
    QStringList lines;
    // Statuses in the site's order, then entries with none.
    for (int index = 0; index <= kNoStatus; ++index) {
        const int count = m_statusEntries[size_t(index)];
        if (count == 0)
            continue;
        // The kNoStatus slot has no name, so statusOf fails and it takes the fallback branch with
        // its note.
        const QString name = index < kNoStatus ? malStatusNames().at(index) : QString();
        QString line = QStringLiteral("Status ") + (name.isEmpty() ? QStringLiteral("(none)") : name)
            + QStringLiteral(" \u2192 ");
        if (const std::optional<int> key = statusOf(name, {})) {
            line += statusName(*key);
        } else if (statusOf(name, addedStatuses)) {
            line += name + QStringLiteral(", added to the statuses");
        } else {
            line += statusName(choices.otherStatus) + QStringLiteral(", the status chosen below");
            if (name.isEmpty())
                line += QStringLiteral(" (titles already there keep theirs)");
        }
        lines << line + QStringLiteral(" (") + entryCount(count) + u')';
    }
    // Types in the order the list first names them.
    for (const TypeGroup &type : m_types) {
        QString line = QStringLiteral("Type ") + (type.type.isEmpty() ? QStringLiteral("(none)") : type.type)
            + QStringLiteral(" \u2192 ");
        const QString wanted = categoryNamesOf(type.type).first();
        if (const std::optional<int> code = categoryOf(type.type, {})) {
            line += m_categoryNames.value(*code);
        } else if (categoryOf(type.type, addedCategories)) {
            line += wanted + QStringLiteral(", added to the categories");
        } else {
            // Unresolved types name the first category by code, the one the plan falls back to.
            line += m_categoryNames.value(m_firstCategory) + QStringLiteral(", the first category");
        }
        if (type.unknown)
            line += QStringLiteral(" (titles already there keep theirs)");
        lines << line + QStringLiteral(" (") + entryCount(type.entries) + u')';
    }
    return lines;
}

// The transaction is open by the time the constructor body runs. The appended list values are
// therefore part of the import, committed or dropped with the titles.
MalImport::MalImport(const QSqlDatabase &db, MalPlan plan)
    : m_db(db)
    , m_plan(std::move(plan))
    , m_transaction(std::in_place, db)
    , m_insert(sqliteHandle(db),
               QStringLiteral("INSERT INTO ANIME(ANIMEID, ANIMETITLE, ANIMECATG, ANIMEGENRE, EPITOTAL, EPIDL, "
                              "EPICOPIED, STATUS, COMMENT, FAVOURITE, RATING, OPTIONAL01, OPTIONAL02, OPTIONAL03, "
                              "OPTIONAL04, OPTIONAL05, OPTIONAL06, OPTIONAL07, OPTIONAL08, OPTIONAL09, OPTIONAL10) "
                              "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, '', '', '', '', '', '', '', '', '', '')"),
               SqlStatement::PrepareOnly{})
    , m_update(sqliteHandle(db),
               QStringLiteral("UPDATE ANIME SET ANIMECATG = ?, ANIMEGENRE = ?, EPITOTAL = ?, EPIDL = ?, EPICOPIED = ?, "
                              "STATUS = ?, COMMENT = ?, RATING = ? WHERE ANIMEID = ?"),
               SqlStatement::PrepareOnly{})
    , m_site(sqliteHandle(db), QStringLiteral("INSERT INTO WEBSITE(ANIMEID, LINENUM, WEBSITE) VALUES(?, ?, ?)"),
             SqlStatement::PrepareOnly{})
{
    // New values go after the last key, as every import appends them: nothing stored is renumbered. The titles
    // take the keys the values got, whatever the plan foresaw.
    appendListValues(m_db, QStringLiteral("CATEGORY"), m_plan.newCategories);
    appendListValues(m_db, QStringLiteral("STATUS"), m_plan.newStatuses);
    // Maps each planned key to the one actually given: planned 7 and 8 stored as 9 and 10 give
    // {7→9, 8→10}.
    m_categoryKeys = addedKeys(QStringLiteral("CATEGORY"), m_plan.newCategories, m_plan.firstNewCategory);
    m_statusKeys = addedKeys(QStringLiteral("STATUS"), m_plan.newStatuses, m_plan.firstNewStatus);
}

QHash<int, int> MalImport::addedKeys(const QString &table, const QStringList &names, int firstPlanned) const
{
    QHash<int, int> keys;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // When the description already existed, MAX picks the highest key with it, which is the
        // value just appended after the last key. No row at all means the append failed, and the
        // import stops with a Failure.
        const QVariant key = scalar(m_db, QStringLiteral("SELECT MAX(%1) FROM %1 WHERE trim(DESCRIPTION) = ?").arg(table),
                                    {names.at(i).trimmed()});
        if (key.isNull())
            throw Failure(FailureNumber::InternalError,
                          QStringLiteral("'%1' was not added to the %2 list.").arg(names.at(i), table));
        keys.insert(firstPlanned + int(i), key.toInt());
    }
    return keys;
}

QString MalImport::newKey(const QString &title)
{
    // The keys were read as the list was planned, and the window is modal: no one else adds a title meanwhile.
    const QChar prefix = animeIdPrefix(title);
    // A prefix never seen starts at 0, so its first key is 1. A highest of 41 under 'A' gives
    // "A0042". Padding only lengthens, so 12345 stays five digits.
    const qint64 number = ++m_plan.highestKeys[prefix];
    return QString(prefix) + QString::number(number).rightJustified(4, u'0');
}

void MalImport::writeNext()
{
    // Past the transaction a write would be kept alone, outside the import.
    if (!m_transaction)
        throw Failure(FailureNumber::InternalError, QStringLiteral("The import was already taken back."));
    // Callers check atEnd first, as importMalFile does. m_next advances before the write.
    MalAction action = m_plan.actions.at(m_next++);
    // Codes that are not in the maps pass through unchanged. Planned new keys start above every
    // stored code, so they cannot be mistaken for an existing one.
    action.category = m_categoryKeys.value(action.category, action.category);
    action.status = m_statusKeys.value(action.status, action.status);
    QString animeId = action.animeId;
    if (animeId.isEmpty()) {
        animeId = newKey(action.title);
        m_insert.run({animeId, action.title, action.category, action.genres, action.total, action.downloaded,
                      action.copied, action.status, action.comment, action.rating});
    } else {
        m_update.run({action.category, action.genres, action.total, action.downloaded, action.copied, action.status,
                      action.comment, action.rating, animeId});
    }
    // The link goes in after the title row, under the key just made for a new title.
    if (action.siteId > 0)
        m_site.run({animeId, lineNumber(action.siteLine), malAnimeAddress(action.siteId)});
}

void MalImport::finish()
{
    if (!m_transaction)
        throw Failure(FailureNumber::InternalError, QStringLiteral("The import was already taken back."));
    // Resetting after the commit makes any later writeNext or finish throw instead of writing
    // outside the import.
    m_transaction->commit();
    m_transaction.reset();
}

void MalImport::cancel()
{
    // Releases the open transaction without committing. After this, writeNext and finish throw.
    m_transaction.reset();
}

MalPlan importMalFile(const QSqlDatabase &db, const QString &path, MalChoices choices, bool defaultStatus)
{
    const MalImportPlanner planner(db, parseMalDocument(readMalFile(path), QFileInfo(path).fileName()));
    // When asked, the planner's own default replaces whatever other status the choices held.
    if (defaultStatus)
        choices.otherStatus = planner.defaultOtherStatus();
    MalPlan plan = planner.plan(choices);
    // Every action is written, then committed in one go. An exception leaves `import` going out of
    // scope uncommitted.
    MalImport import(db, plan);
    while (!import.atEnd())
        import.writeNext();
    import.finish();
    return plan;
}
