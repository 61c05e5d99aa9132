/*
 * Answers questions about the titles of the ANIME table and builds OwnedTitles, a set held in
 * memory for marking a whole release list without further queries. The title queries go through
 * runSql and scalar, and they compare with KV_FOLD applied to both sides. The series questions
 * work differently: they read every row, normalise each title with normalisedSeriesTitle and
 * compare in C++. Every query orders by ANIMEID, so the first match returned is the one with the
 * lowest key. OwnedTitles folds with toCaseFolded, so that its marks agree with the SQL checks.
 */
#include "ownedtitles.h"

#include "releasename.h"
#include "sql.h"

#include <QList>
#include <algorithm>
#include <utility>


namespace CatalogueTitles {

QStringList all(const QSqlDatabase &db)
{
    // Titles are returned as stored, without folding; OwnedTitles folds them itself when it is
    // built from this list.
    auto query = runSql(db, QStringLiteral("SELECT ANIMETITLE FROM ANIME ORDER BY ANIMEID"));
    QStringList titles;
    while (query.next())
        titles.append(query.value(0).toString());
    return titles;
}

int countEqual(const QSqlDatabase &db, const QString &title)
{
    // KV_FOLD is applied to both the column and the argument, so the count ignores case; 0 means
    // the catalogue does not hold the title.
    return scalar(db, QStringLiteral("SELECT COUNT(*) FROM ANIME WHERE KV_FOLD(ANIMETITLE) = KV_FOLD(?)"), {title})
        .toInt();
}

QString firstContaining(const QSqlDatabase &db, const QString &text)
{
    // Wrapping the escaped text in % turns LIKE into a substring test, and the ESCAPE clause names
    // the backslash as the escape character of the pattern. An empty result means no row matched.
    return scalar(db,
                  QStringLiteral("SELECT ANIMEID FROM ANIME WHERE KV_FOLD(ANIMETITLE) LIKE KV_FOLD(?) ESCAPE '\\' "
                                 "ORDER BY ANIMEID LIMIT 1"),
                  {QString(u'%' + escapeLike(text) + u'%')})
        .toString();
}

namespace {
// Normalises every row in C++, so each series question costs one full read of the table, in
// ANIMEID order.
QList<std::pair<QString, QString>> keysAndSeries(const QSqlDatabase &db)
{
    auto query = runSql(db, QStringLiteral("SELECT ANIMEID, ANIMETITLE FROM ANIME ORDER BY ANIMEID"));
    QList<std::pair<QString, QString>> rows;
    while (query.next())
        rows.append({query.value(0).toString(), normalisedSeriesTitle(query.value(1).toString())});
    return rows;
}
}

bool holdsSeries(const QSqlDatabase &db, const QString &seriesKey)
{
    // A title without letters or digits normalises to an empty form, so an empty key would match
    // it; the key is refused before any query is made.
    if (seriesKey.isEmpty())
        return false;
    const auto rows = keysAndSeries(db);
    return std::any_of(rows.cbegin(), rows.cend(), [&](const auto &row) { return row.second == seriesKey; });
}

QString firstWithSeries(const QSqlDatabase &db, const QString &seriesKey)
{
    if (seriesKey.isEmpty())
        return {};
    QString containing;
    for (const auto &[animeId, series] : keysAndSeries(db)) {
        if (series == seriesKey)
            return animeId;
        // Only the first containing row is remembered, and the loop goes on because an exact match
        // later in key order still wins over it.
        if (containing.isEmpty() && series.contains(seriesKey))
            containing = animeId;
    }
    return containing;
}

}

// Both sets are filled in one pass. With withSeries false, m_series stays empty and owns decides
// every release by the folded title alone.
OwnedTitles::OwnedTitles(const QStringList &titles, bool withSeries)
{
    m_folded.reserve(titles.size());
    for (const QString &title : titles) {
        m_folded.insert(title.toCaseFolded()); // as KV_FOLD folds, so marking agrees with Add's check
        if (withSeries) {
            const QString series = normalisedSeriesTitle(title);
            // Empty forms are left out, just as holdsSeries refuses an empty key.
            if (!series.isEmpty())
                m_series.insert(series);
        }
    }
}

bool OwnedTitles::owns(const Release &release) const
{
    // A Series-rule release is owned by its series form first. For an Exact-rule release, or when
    // the series form is absent, the folded match key decides.
    if (release.rule == MatchRule::Series && !release.seriesKey.isEmpty() && m_series.contains(release.seriesKey))
        return true;
    return m_folded.contains(release.matchKey.toCaseFolded());
}

QString editorEpisode(const QString &episode)
{
    if (isNumericText(episode))
        return episode;
    const qsizetype dash = episode.indexOf(u'-');
    // For example, "01-12" is not numeric, so the text after the dash gives "12"; "OVA" has no
    // dash and gives "0".
    return dash < 0 ? QStringLiteral("0") : episode.mid(dash + 1);
}
