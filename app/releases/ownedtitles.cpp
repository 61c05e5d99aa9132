#include "ownedtitles.h"

#include "othernames.h"
#include "releasename.h"
#include "sql.h"

#include "sqlstatement.h"

#include <QMutex>
#include <algorithm>
#include <numeric>
#include <optional>
#include <sqlite3.h>


namespace CatalogueTitles {

QStringList all(const QSqlDatabase &db)
{
    auto query = runSql(db, QStringLiteral("SELECT ANIMETITLE FROM ANIME ORDER BY ANIMEID"));
    QStringList titles;
    while (query.next())
        titles.append(query.value(0).toString());
    return titles;
}

int countEqual(const QSqlDatabase &db, const QString &title)
{
    return scalar(db, QStringLiteral("SELECT COUNT(*) FROM ANIME WHERE KV_FOLD(ANIMETITLE) = KV_FOLD(?)"), {title})
        .toInt();
}

QString firstContaining(const QSqlDatabase &db, const QString &text)
{
    return scalar(db,
                  QStringLiteral("SELECT ANIMEID FROM ANIME WHERE KV_FOLD(ANIMETITLE) LIKE KV_FOLD(?) ESCAPE '\\' "
                                 "ORDER BY ANIMEID LIMIT 1"),
                  {QString(u'%' + escapeLike(text) + u'%')})
        .toString();
}

bool holdsSeries(const QSqlDatabase &db, const QString &seriesKey)
{
    NameMatch release;
    release.rule = MatchRule::Series;
    release.seriesKey = seriesKey;
    return !seriesKey.isEmpty() && owned(db)->owns(release);
}

QString firstWithSeries(const QSqlDatabase &db, const QString &seriesKey)
{
    if (seriesKey.isEmpty())
        return {};
    NameMatch release;
    release.rule = MatchRule::Series;
    release.seriesKey = seriesKey;
    const auto titles = owned(db);
    const qsizetype row = titles->updateTarget(release);
    return row < 0 ? QString() : titles->animeId(row);
}

namespace {

// What tells one state of a catalogue from another: the connection, the writes made through it and SQLite's
// count of commits by other connections.
struct CatalogueStamp
{
    QString file;
    const void *handle = nullptr;
    qint64 ownChanges = -1;
    qint64 otherChanges = -1;
    bool operator==(const CatalogueStamp &) const = default;
};

CatalogueStamp stampOf(const QSqlDatabase &db)
{
    sqlite3 *handle = sqliteHandle(db);
    return {db.databaseName(), handle, handle ? qint64(sqlite3_total_changes64(handle)) : -1,
            scalar(db, QStringLiteral("PRAGMA data_version")).toLongLong()};
}

// Every ANIMEID and title as SQLite holds them, one after the other in the table's own order (which costs no
// look-up per row), and the length of each.
struct StoredTitles
{
    QByteArray texts;
    QList<qsizetype> lengths;
    QStringList otherIds; // the other names' ANIMEIDs and names, in key order
    QStringList otherNames;
    bool operator==(const StoredTitles &) const = default;
};

StoredTitles titlesAsStored(const QSqlDatabase &db)
{
    SqlStatement query(db, QStringLiteral("SELECT ANIMEID, ANIMETITLE FROM ANIME"));
    StoredTitles stored;
    while (query.next()) {
        for (int column = 0; column < 2; ++column) {
            const QByteArrayView text = query.textView(column);
            stored.texts.append(text);
            stored.lengths.append(text.size());
        }
    }
    OtherNames::forEach(db, [&](const QString &animeId, const QString &name) {
        stored.otherIds.append(animeId);
        stored.otherNames.append(name);
    });
    return stored;
}

// Past this many renamed titles the whole set is worked out again, which then costs about the same.
constexpr qsizetype kMostRenamed = 64;

// The titles `now` holds under the same keys in the same order as `before`, with the same other names, that
// differ from it, by their row in the titles read from `before` (`rows`); nullopt when anything else changed or
// too many did.
std::optional<OwnedTitles::Renamed> renamedRows(const StoredTitles &before, const StoredTitles &now,
                                                 const QList<qsizetype> &rows)
{
    if (now.lengths.size() != before.lengths.size() || rows.size() * 2 != now.lengths.size()
        || now.otherIds != before.otherIds || now.otherNames != before.otherNames)
        return std::nullopt;
    OwnedTitles::Renamed renamed;
    const QByteArrayView textsBefore = before.texts;
    const QByteArrayView textsNow = now.texts;
    qsizetype atBefore = 0;
    qsizetype atNow = 0;
    for (qsizetype field = 0; field < now.lengths.size(); ++field) {
        const QByteArrayView was = textsBefore.sliced(atBefore, before.lengths.at(field));
        const QByteArrayView is = textsNow.sliced(atNow, now.lengths.at(field));
        atBefore += was.size();
        atNow += is.size();
        if (was == is)
            continue;
        // Even fields are keys: a key changed moves rows.
        if (field % 2 == 0 || renamed.size() >= kMostRenamed)
            return std::nullopt;
        renamed.append({rows.at(field / 2), QString::fromUtf8(is)});
    }
    return renamed;
}

// Each other name at the row of its title; a name whose title is gone leads nowhere and is left out.
QList<OtherTitleName> otherNamesByRow(const QStringList &animeIds, const StoredTitles &stored)
{
    QHash<QString, qsizetype> rowOf;
    rowOf.reserve(animeIds.size());
    for (qsizetype row = animeIds.size() - 1; row >= 0; --row)
        rowOf.insert(animeIds.at(row).trimmed(), row);
    QList<OtherTitleName> names;
    names.reserve(stored.otherNames.size());
    for (qsizetype i = 0; i < stored.otherNames.size(); ++i) {
        const qsizetype row = rowOf.value(stored.otherIds.at(i), -1);
        if (row >= 0 && !stored.otherNames.at(i).trimmed().isEmpty())
            names.append({row, stored.otherNames.at(i).trimmed()});
    }
    return names;
}

}

std::shared_ptr<const OwnedTitles> owned(const QSqlDatabase &db)
{
    static QMutex mutex;
    static CatalogueStamp cachedStamp;
    static StoredTitles cachedTitles;
    static std::shared_ptr<const OwnedTitles> cached;
    static QList<qsizetype> cachedRows; // the row of each stored title in cached
    const QMutexLocker locker(&mutex);
    const CatalogueStamp stamp = stampOf(db);
    if (cached && stamp == cachedStamp)
        return cached;
    // Most writes between two Grabs leave every title as it was (an Update raises an episode count): the titles
    // are read again, and only when one of them changed is the whole set folded and normalised again.
    StoredTitles stored = titlesAsStored(db);
    if (cached && stored == cachedTitles) {
        cachedStamp = stamp;
        return cached;
    }
    // An entry or two renamed (the keys and other names as they were): only those rows are worked out again.
    if (cached) {
        if (const auto renamed = renamedRows(cachedTitles, stored, cachedRows)) {
            cached = std::make_shared<const OwnedTitles>(*cached, *renamed);
            cachedStamp = stamp;
            cachedTitles = std::move(stored);
            return cached;
        }
    }
    QStringList animeIds;
    QStringList titles;
    const QByteArrayView texts = stored.texts;
    qsizetype at = 0;
    for (qsizetype field = 0; field < stored.lengths.size(); ++field) {
        const qsizetype length = stored.lengths.at(field);
        (field % 2 == 0 ? animeIds : titles).append(QString::fromUtf8(texts.sliced(at, length)));
        at += length;
    }
    // Put in key order here: the keys compare as SQLite's binary collation compares them.
    QList<qsizetype> rows(animeIds.size());
    std::iota(rows.begin(), rows.end(), 0);
    if (!std::is_sorted(animeIds.cbegin(), animeIds.cend())) {
        QList<qsizetype> order(animeIds.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](qsizetype a, qsizetype b) { return animeIds.at(a) < animeIds.at(b); });
        for (qsizetype row = 0; row < order.size(); ++row)
            rows[order.at(row)] = row;
        QStringList sortedIds;
        QStringList sortedTitles;
        sortedIds.reserve(order.size());
        sortedTitles.reserve(order.size());
        for (qsizetype row : order) {
            sortedIds.append(animeIds.at(row));
            sortedTitles.append(titles.at(row));
        }
        animeIds.swap(sortedIds);
        titles.swap(sortedTitles);
    }
    cached = std::make_shared<const OwnedTitles>(animeIds, titles, cached.get(), otherNamesByRow(animeIds, stored));
    cachedRows = std::move(rows);
    cachedStamp = stamp;
    cachedTitles = std::move(stored);
    return cached;
}

}

namespace {

// The first row of a form, -1 for none; the table, shared with the titles before, is copied only when it changes.
void setFirst(QHash<QString, qsizetype> &firsts, const QString &form, qsizetype first)
{
    const auto found = firsts.constFind(form);
    if (first < 0 && found != firsts.cend())
        firsts.remove(form);
    else if (first >= 0 && (found == firsts.cend() || *found != first))
        firsts.insert(form, first);
}

// A spelling finer than the series form: case aside and blanks dropped, every other character kept, so
// "100% Kanojo" and "100 Kanojo" stay apart.
QString spellingOf(const QString &title)
{
    QString text = title.toCaseFolded();
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

}

OwnedTitles::OwnedTitles(const QStringList &titles)
    : m_titles(titles)
{
}

OwnedTitles::OwnedTitles(const QStringList &animeIds, const QStringList &titles, const OwnedTitles *previous,
                         QList<OtherTitleName> otherNames)
    : m_animeIds(animeIds)
    , m_titles(titles)
    , m_otherNames(std::move(otherNames))
{
    // A catalogue changed by a title or two keeps every other title's forms; only forms already worked out are
    // taken, and only where the keys are the same in the same order.
    if (!previous || previous->m_animeIds != m_animeIds)
        return;
    if (previous->m_foldedBuilt.load(std::memory_order_acquire))
        m_knownFolded = unchangedForms(m_titles, *previous, previous->m_folded);
    if (previous->m_seriesBuilt.load(std::memory_order_acquire))
        m_knownSeries = unchangedForms(m_titles, *previous, previous->m_series);
    if (previous->m_otherNames != m_otherNames)
        return;
    if (previous->m_foldedBuilt.load(std::memory_order_acquire))
        m_knownOtherFolded = previous->m_otherFolded;
    if (previous->m_seriesBuilt.load(std::memory_order_acquire))
        m_knownOtherSeries = previous->m_otherSeries;
}

OwnedTitles::OwnedTitles(const OwnedTitles &previous, const Renamed &renamed)
    : m_animeIds(previous.m_animeIds)
    , m_titles(previous.m_titles)
    , m_otherNames(previous.m_otherNames)
{
    for (const auto &[row, title] : renamed)
        m_titles[row] = title;
    // Forms not worked out before are worked out on first use, as for any titles.
    if (previous.m_foldedBuilt.load(std::memory_order_acquire)) {
        m_folded = previous.m_folded;
        m_firstFolded = previous.m_firstFolded;
        m_otherFolded = previous.m_otherFolded;
        QStringList touched;
        for (const auto &[row, title] : renamed) {
            touched << m_folded.at(row);
            m_folded[row] = title.toCaseFolded();
            touched << m_folded.at(row);
        }
        for (const QString &form : std::as_const(touched)) {
            setFirst(m_firstFolded, form, firstWithForm(m_folded, m_otherFolded, form));
        }
        std::call_once(m_foldedOnce, [] {});
        m_foldedBuilt.store(true, std::memory_order_release);
    }
    if (previous.m_seriesBuilt.load(std::memory_order_acquire)) {
        m_series = previous.m_series;
        m_firstSeries = previous.m_firstSeries;
        m_nextSameSeries = previous.m_nextSameSeries;
        m_otherSeries = previous.m_otherSeries;
        QStringList touched;
        for (const auto &[row, title] : renamed) {
            touched << m_series.at(row);
            m_series[row] = normalisedSeriesTitle(title);
            m_nextSameSeries[row] = -1;
            touched << m_series.at(row);
        }
        // Each form touched has its rows linked again, in row order, and its first row found again.
        for (const QString &form : std::as_const(touched)) {
            if (form.isEmpty())
                continue;
            qsizetype last = -1;
            for (qsizetype row = 0; row < m_series.size(); ++row) {
                if (m_series.at(row) != form)
                    continue;
                if (last >= 0)
                    m_nextSameSeries[last] = row;
                last = row;
            }
            if (last >= 0)
                m_nextSameSeries[last] = -1;
            setFirst(m_firstSeries, form, firstWithForm(m_series, m_otherSeries, form));
        }
        std::call_once(m_seriesOnce, [] {});
        m_seriesBuilt.store(true, std::memory_order_release);
    }
}

qsizetype OwnedTitles::firstWithForm(const QStringList &forms, const QStringList &otherForms,
                                     const QString &form) const
{
    const qsizetype row = forms.indexOf(form);
    if (row >= 0)
        return row;
    const qsizetype other = otherForms.indexOf(form);
    return other >= 0 ? m_otherNames.at(other).row : -1;
}

QStringList OwnedTitles::unchangedForms(const QStringList &titles, const OwnedTitles &previous,
                                        const QStringList &previousForms)
{
    QStringList forms(titles.size());
    for (qsizetype row = 0; row < titles.size(); ++row) {
        if (titles.at(row) == previous.m_titles.at(row))
            forms[row] = previousForms.at(row);
    }
    return forms;
}

void OwnedTitles::buildFolded() const
{
    std::call_once(m_foldedOnce, [this] {
        const qsizetype n = m_titles.size();
        m_folded.reserve(n);
        m_firstFolded.reserve(n);
        for (qsizetype row = 0; row < n; ++row) {
            const QString known = m_knownFolded.value(row);
            // As KV_FOLD folds, so marking agrees with SQL.
            m_folded.append(known.isNull() ? m_titles.at(row).toCaseFolded() : known);
            if (!m_firstFolded.contains(m_folded.back()))
                m_firstFolded.insert(m_folded.back(), row);
        }
        // A title's own name comes first: another title's other name never takes it over.
        const bool known = m_knownOtherFolded.size() == m_otherNames.size();
        m_otherFolded.reserve(m_otherNames.size());
        for (qsizetype i = 0; i < m_otherNames.size(); ++i) {
            m_otherFolded.append(known ? m_knownOtherFolded.at(i) : m_otherNames.at(i).name.toCaseFolded());
            if (!m_firstFolded.contains(m_otherFolded.back()))
                m_firstFolded.insert(m_otherFolded.back(), m_otherNames.at(i).row);
        }
        m_knownOtherFolded = {};
        m_knownFolded = {};
        m_foldedBuilt.store(true, std::memory_order_release);
    });
}

void OwnedTitles::buildSeries() const
{
    std::call_once(m_seriesOnce, [this] {
        const qsizetype n = m_titles.size();
        m_series.reserve(n);
        m_nextSameSeries.fill(-1, n);
        m_firstSeries.reserve(n);
        QHash<QString, qsizetype> lastOfSeries;
        for (qsizetype row = 0; row < n; ++row) {
            const QString known = m_knownSeries.value(row);
            m_series.append(known.isNull() ? normalisedSeriesTitle(m_titles.at(row)) : known);
            const QString &series = m_series.back();
            if (series.isEmpty())
                continue;
            const auto last = lastOfSeries.constFind(series);
            if (last == lastOfSeries.cend())
                m_firstSeries.insert(series, row);
            else
                m_nextSameSeries[*last] = row;
            lastOfSeries.insert(series, row);
        }
        const bool known = m_knownOtherSeries.size() == m_otherNames.size();
        m_otherSeries.reserve(m_otherNames.size());
        for (qsizetype i = 0; i < m_otherNames.size(); ++i) {
            m_otherSeries.append(known ? m_knownOtherSeries.at(i) : normalisedSeriesTitle(m_otherNames.at(i).name));
            const QString &series = m_otherSeries.back();
            if (!series.isEmpty() && !m_firstSeries.contains(series))
                m_firstSeries.insert(series, m_otherNames.at(i).row);
        }
        m_knownOtherSeries = {};
        m_knownSeries = {};
        m_seriesBuilt.store(true, std::memory_order_release);
    });
}

qsizetype OwnedTitles::matchOf(const NameMatch &release) const
{
    if (release.rule == MatchRule::Series && !release.seriesKey.isEmpty()) {
        buildSeries();
        qsizetype row = m_firstSeries.value(release.seriesKey, -1);
        if (row < 0 && !release.otherSeriesKey.isEmpty()) // "Title (Other Title)": the catalogue may use either
            return m_firstSeries.value(release.otherSeriesKey, -1);
        if (row < 0 || m_nextSameSeries.at(row) < 0)
            return row;
        const QString spelling = spellingOf(release.matchKey);
        for (qsizetype same = row; same >= 0; same = m_nextSameSeries.at(same)) {
            if (spellingOf(m_titles.at(same)) == spelling)
                return same;
        }
        return row;
    }
    buildFolded();
    return m_firstFolded.value(release.matchKey.toCaseFolded(), -1);
}

qsizetype OwnedTitles::updateTarget(const NameMatch &release) const
{
    if (release.rule == MatchRule::Series && !release.seriesKey.isEmpty()) {
        if (const qsizetype row = matchOf(release); row >= 0)
            return row;
        for (qsizetype row = 0; row < m_series.size(); ++row) {
            if (m_series.at(row).contains(release.seriesKey))
                return row;
        }
        for (qsizetype i = 0; i < m_otherSeries.size(); ++i) {
            if (m_otherSeries.at(i).contains(release.seriesKey))
                return m_otherNames.at(i).row;
        }
        // The series' words may still lie inside a longer title, unless the release names a season its title
        // does not: "S04E28" is no release of the title's first season.
        if (normalisedSeriesTitle(release.matchKey) != release.seriesKey)
            return -1;
    }
    const QString containing = release.matchKey.toCaseFolded();
    buildFolded();
    for (qsizetype row = 0; row < m_folded.size(); ++row) {
        if (m_folded.at(row).contains(containing))
            return row;
    }
    for (qsizetype i = 0; i < m_otherFolded.size(); ++i) {
        if (m_otherFolded.at(i).contains(containing))
            return m_otherNames.at(i).row;
    }
    return -1;
}

qsizetype OwnedTitles::otherSeasonOf(const NameMatch &release) const
{
    if (release.rule != MatchRule::Series || seasonOfSeriesKey(release.seriesKey) < 2)
        return -1;
    buildSeries();
    const qsizetype row = m_firstSeries.value(seriesKeyWithoutSeason(release.seriesKey), -1);
    if (row >= 0 || release.otherSeriesKey.isEmpty())
        return row;
    return m_firstSeries.value(seriesKeyWithoutSeason(release.otherSeriesKey), -1);
}

QString OwnedTitles::refusalName(const NameMatch &release, qsizetype row) const
{
    if (row < 0 || release.rule != MatchRule::Series
        || m_titles.at(row).toCaseFolded() == release.matchKey.toCaseFolded())
        return release.matchKey;
    return m_titles.at(row);
}
