#include "malimport.h"

#include "animeid.h"
#include "failure.h"

#include <QFileInfo>
#include <algorithm>

namespace {

QString folded(const QString &text)
{
    // The same folding KV_FOLD gives every catalogue comparison.
    return text.trimmed().toCaseFolded();
}

// The rating code of a score: 1 to 10 halved, half up, to 1 to 5 stars; the code counts down from 5 stars.
int ratingOf(int score)
{
    return 5 - (score + 1) / 2;
}

QString lineNumber(int line)
{
    return QString::number(line).rightJustified(5, u'0');
}

int toInt(const QVariant &value)
{
    return value.toString().trimmed().toInt();
}

}

MalImportPlanner::MalImportPlanner(const QSqlDatabase &db, MalDocument document)
    : m_document(std::move(document))
{
    SqlStatement categories(db, QStringLiteral("SELECT CATEGORY, DESCRIPTION FROM CATEGORY ORDER BY CATEGORY"));
    while (categories.next()) {
        const int code = toInt(categories.value(0));
        // Only the first of two equal descriptions counts, as in every other look-up.
        const QString name = folded(categories.value(1).toString());
        if (!m_categories.contains(name))
            m_categories.insert(name, code);
        m_nextCategory = std::max(m_nextCategory, code + 1);
    }
    SqlStatement statuses(db, QStringLiteral("SELECT STATUS, DESCRIPTION FROM STATUS ORDER BY STATUS"));
    while (statuses.next()) {
        const QString name = statuses.value(1).toString().trimmed();
        if (m_completedStatus < 0 && folded(name) == QLatin1String("completed"))
            m_completedStatus = toInt(statuses.value(0));
        m_statusNames << name;
    }
    // Genres are stored as positions in description order, as the entry editor lists them.
    SqlStatement genres(db, QStringLiteral("SELECT DESCRIPTION FROM GENRE ORDER BY DESCRIPTION, GENRE"));
    for (int position = 0; genres.next(); ++position) {
        const QString name = folded(genres.value(0).toString());
        if (!m_genres.contains(name))
            m_genres.insert(name, position);
    }

    QHash<QString, QString> titles; // folded title -> ANIMEID
    SqlStatement rows(db, QStringLiteral("SELECT ANIMEID, ANIMETITLE FROM ANIME ORDER BY ANIMEID"));
    while (rows.next()) {
        const QString animeId = rows.value(0).toString().trimmed();
        if (animeId.isEmpty())
            continue;
        const qint64 number = animeId.mid(1).toLongLong();
        qint64 &highest = m_highestKeys[animeId.front().toUpper()];
        highest = std::max(highest, number);
        titles.insert(folded(rows.value(1).toString()), animeId);
    }

    // Entries repeating a title of the list are left out: the first one is written.
    QHash<QString, int> seen;
    QList<MalEntry> kept;
    for (MalEntry &entry : m_document.entries) {
        const QString key = folded(entry.title);
        const auto earlier = seen.constFind(key);
        if (earlier != seen.constEnd()) {
            m_document.skipped << entry.name() + QStringLiteral(" was left out: it repeats the title of entry ")
                    + QString::number(*earlier) + u'.';
            continue;
        }
        seen.insert(key, entry.number);
        m_existing << titles.value(key);
        kept << std::move(entry);
    }
    m_document.entries = std::move(kept);

    SqlStatement stored(sqliteHandle(db),
                        QStringLiteral("SELECT ANIMECATG, STATUS, RATING, EPITOTAL, EPIDL, COMMENT, ANIMEGENRE "
                                       "FROM ANIME WHERE ANIMEID = ?"),
                        SqlStatement::PrepareOnly{});
    SqlStatement sites(sqliteHandle(db), QStringLiteral("SELECT LINENUM, WEBSITE FROM WEBSITE WHERE ANIMEID = ?"),
                       SqlStatement::PrepareOnly{});
    for (const QString &animeId : std::as_const(m_existing)) {
        if (animeId.isEmpty() || m_stored.contains(animeId))
            continue;
        Stored values;
        stored.run({animeId});
        if (stored.next()) {
            values = {toInt(stored.value(0)), toInt(stored.value(1)), toInt(stored.value(2)), toInt(stored.value(3)),
                      toInt(stored.value(4)), stored.value(5).toString(), stored.value(6).toString().trimmed(), {}, 0};
        }
        sites.run({animeId});
        while (sites.next()) {
            values.lastSiteLine = std::max(values.lastSiteLine, toInt(sites.value(0)));
            if (const qint64 id = malAnimeIdOf(sites.value(1).toString()))
                values.malIds.insert(id);
        }
        m_stored.insert(animeId, values);
    }
}

int MalImportPlanner::defaultOtherStatus() const
{
    for (qsizetype i = 0; i < m_statusNames.size(); ++i) {
        if (m_statusNames.at(i).compare(QLatin1String("Incomplete"), Qt::CaseInsensitive) == 0)
            return int(i);
    }
    for (qsizetype i = 0; i < m_statusNames.size(); ++i) {
        if (int(i) != m_completedStatus)
            return int(i);
    }
    return 0;
}

QStringList MalImportPlanner::missingCategories() const
{
    QStringList missing;
    for (const MalEntry &entry : m_document.entries) {
        const QString type = folded(entry.type);
        const QString name = type == QLatin1String("ona") ? QStringLiteral("ONA")
            : type == QLatin1String("music")             ? QStringLiteral("Music")
                                                          : QString();
        if (!name.isEmpty() && !missing.contains(name) && !categoryOf(entry.type, {}))
            missing << name;
    }
    return missing;
}

std::optional<int> MalImportPlanner::categoryOf(const QString &type, const QHash<QString, int> &added) const
{
    const QString key = folded(type);
    if (key.isEmpty())
        return std::nullopt;
    if (const auto found = m_categories.constFind(key); found != m_categories.constEnd())
        return *found;
    // The list calls television series "TV"; a new catalogue calls them "TV Series".
    if (key == QLatin1String("tv")) {
        if (const auto found = m_categories.constFind(QStringLiteral("tv series")); found != m_categories.constEnd())
            return *found;
    }
    if (const auto found = added.constFind(key); found != added.constEnd())
        return *found;
    return std::nullopt;
}

QString MalImportPlanner::genresOf(const QStringList &tags) const
{
    QList<int> positions;
    for (const QString &tag : tags) {
        const auto found = m_genres.constFind(folded(tag));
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
    MalPlan plan;
    plan.highestKeys = m_highestKeys;
    QHash<QString, int> added;
    if (choices.addCategories) {
        int next = m_nextCategory;
        for (const QString &name : missingCategories()) {
            plan.newCategories << name;
            added.insert(folded(name), next++);
        }
    }
    const int completedStatus = m_completedStatus >= 0 ? m_completedStatus : choices.otherStatus;
    for (qsizetype i = 0; i < m_document.entries.size(); ++i) {
        const MalEntry &entry = m_document.entries.at(i);
        const QString &animeId = m_existing.at(i);
        const std::optional<int> category = categoryOf(entry.type, added);
        const QString genres = genresOf(entry.tags);
        MalAction action;
        action.title = entry.title;
        action.status = entry.completed ? completedStatus : choices.otherStatus;
        action.downloaded = entry.watched;
        if (animeId.isEmpty()) {
            action.category = category.value_or(0);
            action.rating = entry.score > 0 ? ratingOf(entry.score) : 5;
            action.total = entry.episodes;
            action.comment = entry.comments;
            action.genres = genres;
            action.siteId = entry.animeDbId;
            plan.actions << action;
            ++plan.added;
            continue;
        }
        const Stored stored = m_stored.value(animeId);
        if (!choices.updateExisting) {
            ++plan.unchanged;
            continue;
        }
        // What the list does not know (no score, an unknown total, no comment, no genre) keeps the stored value.
        action.animeId = animeId;
        action.category = category.value_or(stored.category);
        action.rating = entry.score > 0 ? ratingOf(entry.score) : stored.rating;
        action.total = entry.episodes > 0 ? entry.episodes : stored.total;
        action.comment = entry.comments.isEmpty() ? stored.comment : entry.comments;
        action.genres = genres.isEmpty() ? stored.genres : genres;
        if (entry.animeDbId > 0 && !stored.malIds.contains(entry.animeDbId)) {
            action.siteId = entry.animeDbId;
            action.siteLine = stored.lastSiteLine + 1;
        }
        const bool same = action.category == stored.category && action.status == stored.status
            && action.rating == stored.rating && action.total == stored.total
            && action.downloaded == stored.downloaded && action.comment == stored.comment
            && action.genres == stored.genres && action.siteId == 0;
        if (same) {
            ++plan.unchanged;
            continue;
        }
        plan.actions << action;
        ++plan.updated;
    }
    return plan;
}

MalImport::MalImport(const QSqlDatabase &db, MalPlan plan)
    : m_db(db)
    , m_plan(std::move(plan))
    , m_transaction(db)
    , m_insert(sqliteHandle(db),
               QStringLiteral("INSERT INTO ANIME(ANIMEID, ANIMETITLE, ANIMECATG, ANIMEGENRE, EPITOTAL, EPIDL, "
                              "EPICOPIED, STATUS, COMMENT, FAVOURITE, RATING, OPTIONAL01, OPTIONAL02, OPTIONAL03, "
                              "OPTIONAL04, OPTIONAL05, OPTIONAL06, OPTIONAL07, OPTIONAL08, OPTIONAL09, OPTIONAL10) "
                              "VALUES(?, ?, ?, ?, ?, ?, 0, ?, ?, 1, ?, '', '', '', '', '', '', '', '', '', '')"),
               SqlStatement::PrepareOnly{})
    , m_update(sqliteHandle(db),
               QStringLiteral("UPDATE ANIME SET ANIMECATG = ?, ANIMEGENRE = ?, EPITOTAL = ?, EPIDL = ?, STATUS = ?, "
                              "COMMENT = ?, RATING = ? WHERE ANIMEID = ?"),
               SqlStatement::PrepareOnly{})
    , m_site(sqliteHandle(db), QStringLiteral("INSERT INTO WEBSITE(ANIMEID, LINENUM, WEBSITE) VALUES(?, ?, ?)"),
             SqlStatement::PrepareOnly{})
{
    if (!m_plan.newCategories.isEmpty()) {
        int next = scalar(m_db, QStringLiteral("SELECT COALESCE(MAX(CATEGORY) + 1, 0) FROM CATEGORY")).toInt();
        for (const QString &name : std::as_const(m_plan.newCategories))
            runSql(m_db, QStringLiteral("INSERT INTO CATEGORY(CATEGORY, DESCRIPTION) VALUES(?, ?)"), {next++, name});
    }
}

QString MalImport::newKey(const QString &title)
{
    // The keys were read as the list was planned, and the window is modal: no one else adds a title meanwhile.
    const QChar prefix = animeIdPrefix(title);
    const qint64 number = ++m_plan.highestKeys[prefix];
    return QString(prefix) + QString::number(number).rightJustified(4, u'0');
}

void MalImport::writeNext()
{
    const MalAction &action = m_plan.actions.at(m_next++);
    QString animeId = action.animeId;
    if (animeId.isEmpty()) {
        animeId = newKey(action.title);
        m_insert.run({animeId, action.title, action.category, action.genres, action.total, action.downloaded,
                      action.status, action.comment, action.rating});
    } else {
        m_update.run({action.category, action.genres, action.total, action.downloaded, action.status, action.comment,
                      action.rating, animeId});
    }
    if (action.siteId > 0)
        m_site.run({animeId, lineNumber(action.siteLine), malAnimeAddress(action.siteId)});
}

void MalImport::finish()
{
    m_transaction.commit();
}

MalPlan importMalFile(const QSqlDatabase &db, const QString &path, MalChoices choices, bool defaultStatus)
{
    const MalImportPlanner planner(db, parseMalDocument(readMalFile(path), QFileInfo(path).fileName()));
    if (defaultStatus)
        choices.otherStatus = planner.defaultOtherStatus();
    MalPlan plan = planner.plan(choices);
    MalImport import(db, plan);
    while (!import.atEnd())
        import.writeNext();
    import.finish();
    return plan;
}
