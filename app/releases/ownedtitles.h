#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

class OwnedTitles;

// How a name is matched against the catalogue's titles.
enum class MatchRule {
    Exact,  // the series title equals a catalogue title, case aside
    Series, // the normalised series title equals a catalogue title's normalised form
};

// What a release or a file name is matched by: its series title as written and, for the Series rule, its
// normalised form.
struct NameMatch
{
    QString matchKey; // the series title, trimmed: what is looked up in the catalogue
    MatchRule rule = MatchRule::Exact;
    QString seriesKey; // the normalised series title the Series rule matches by
    QString otherSeriesKey; // the normalised form of another title the name gives ("Title (Other Title)")
};

// The catalogue's titles as release and file names are matched against them. Every comparison is
// case-insensitive (non-ASCII letters included) and literal: a "%", "_" or apostrophe in a feed is a character.
namespace CatalogueTitles {

// Every title of the catalogue, in key order, read with one query.
QStringList all(const QSqlDatabase &db);
// How many titles equal the given one.
int countEqual(const QSqlDatabase &db, const QString &title);
// ANIMEID of the first title, in key order, that contains the given text; "" when none does.
QString firstContaining(const QSqlDatabase &db, const QString &text);

// The same two questions asked by normalised series title (see normalisedSeriesTitle): whether a title has
// the series' form, and the first title, in key order, whose form is the series' own or else contains it.
bool holdsSeries(const QSqlDatabase &db, const QString &seriesKey);
QString firstWithSeries(const QSqlDatabase &db, const QString &seriesKey);

// The catalogue's titles ready for marking. Grab, Add and Update share one: the titles are read again only
// when the catalogue changed since (a write of this program or of another), and normalised on first use.
std::shared_ptr<const OwnedTitles> owned(const QSqlDatabase &db);

}

// Another name a title is known by (OTHERNAME): it leads to the title's row, whose own name stays what is shown.
struct OtherTitleName
{
    qsizetype row = -1;
    QString name;
    bool operator==(const OtherTitleName &) const = default;
};

// The titles a release list is marked against, folded once so marking a whole feed costs no further query.
// Its forms are worked out on first use, from any thread, once.
class OwnedTitles
{
public:
    OwnedTitles() = default;
    explicit OwnedTitles(const QStringList &titles);
    // Titles in key order with their ANIMEIDs, and their other names in key order. A release is matched by a
    // title's own name first, then by any other name. The forms of the titles that `previous` (the titles these
    // replace) holds unchanged, under the same keys in the same order, are taken from it rather than worked out
    // again; so are those of the other names when they are all the same.
    OwnedTitles(const QStringList &animeIds, const QStringList &titles, const OwnedTitles *previous = nullptr,
                QList<OtherTitleName> otherNames = {});
    // The titles of `previous` with a few rows given new titles (row, title), the keys and other names as they
    // were. The forms `previous` worked out are taken and only the renamed rows' worked out again, so a catalogue
    // with a title or two renamed is ready without folding and normalising every title again.
    using Renamed = QList<std::pair<qsizetype, QString>>;
    OwnedTitles(const OwnedTitles &previous, const Renamed &renamed);

    bool owns(const NameMatch &release) const { return matchOf(release) >= 0; }
    // The catalogue title a release is of, as Add refuses it; -1 when none. By the Series rule several titles
    // may share the release's form ("100 Kanojo", "100% Kanojo"): the one spelled as the release is first, else
    // the first in key order. A season the release gives ("S04E28") must be the title's too.
    qsizetype matchOf(const NameMatch &release) const;
    // The title Update opens: the release's own title, else the first in key order that contains its series;
    // -1 when none.
    qsizetype updateTarget(const NameMatch &release) const;
    // For a release of a later season than the catalogue holds ("S03E12" against "Title" alone): the title of
    // its series, which Update names instead of saying the series is missing; -1 when there is none.
    qsizetype otherSeasonOf(const NameMatch &release) const;
    // The text Add's refusal names: the feed's spelling when the title differs from it in case only, else
    // the catalogue's title.
    QString refusalName(const NameMatch &release, qsizetype row) const;

    qsizetype size() const { return m_titles.size(); }
    const QString &title(qsizetype row) const { return m_titles.at(row); }
    QString animeId(qsizetype row) const { return m_animeIds.value(row); }

private:
    void buildFolded() const;
    void buildSeries() const;
    // The forms of rows whose title `previous` holds unchanged; a null string where the form is to be worked out.
    static QStringList unchangedForms(const QStringList &titles, const OwnedTitles &previous,
                                      const QStringList &previousForms);
    // The first row whose form is `form`, else the row of the first other name of that form; -1 when none.
    qsizetype firstWithForm(const QStringList &forms, const QStringList &otherForms, const QString &form) const;

    QStringList m_animeIds;
    QStringList m_titles;
    QList<OtherTitleName> m_otherNames;
    mutable std::once_flag m_foldedOnce;
    mutable std::once_flag m_seriesOnce;
    mutable std::atomic<bool> m_foldedBuilt = false;
    mutable std::atomic<bool> m_seriesBuilt = false;
    mutable QStringList m_knownFolded; // from the titles these replaced, used once by the build
    mutable QStringList m_knownSeries;
    mutable QStringList m_folded;             // by row
    mutable QHash<QString, qsizetype> m_firstFolded;
    mutable QStringList m_series;             // by row
    mutable QHash<QString, qsizetype> m_firstSeries;
    mutable QList<qsizetype> m_nextSameSeries; // the next row of the same form, -1 after the last
    mutable QStringList m_knownOtherFolded;
    mutable QStringList m_knownOtherSeries;
    mutable QStringList m_otherFolded; // by other name
    mutable QStringList m_otherSeries;
};
