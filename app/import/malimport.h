#pragma once

#include "malxml.h"
#include "sql.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

// What the user chooses in the window before a list is written.
struct MalChoices
{
    bool updateExisting = true; // a title already there takes the list's values, else it is left alone
    int otherStatus = 0;        // the status key of every entry whose status the status list lacks
    bool addCategories = false; // the list's types missing from the category list are added as categories
    bool addStatuses = false;   // the list's statuses missing from the status list are added as statuses
};

// A status of the catalogue: its key (keys may have gaps) and its name.
struct MalStatusChoice
{
    int key = 0;
    QString name;
};

// One title the import writes: a new row (animeId empty) or the values an existing one is updated to.
struct MalAction
{
    QString animeId;
    QString title;
    int category = 0;
    int status = 0;
    int rating = 5;
    int total = 0;
    int downloaded = 0;
    int copied = 0;
    QString comment;
    QString genres;
    qint64 siteId = 0; // a page address to add for this number, 0 for none
    int siteLine = 1;
};
Q_DECLARE_TYPEINFO(MalAction, Q_RELOCATABLE_TYPE);

// What writing the list would do, counted before anything is written.
struct MalPlan
{
    QList<MalAction> actions;
    int added = 0;
    int updated = 0;
    int unchanged = 0;
    QStringList newCategories;         // added before the titles, in this order
    QStringList newStatuses;           // likewise
    int firstNewCategory = 0;          // the key of the first new category, the others following it
    int firstNewStatus = 0;
    QHash<QChar, qint64> highestKeys;  // key prefix -> the highest number in use
    // Where the list's statuses and types go, one line each ("On-Hold → On-Hold, added (2 entries)"), for the
    // user to see before anything is written.
    QStringList mapping;
};

// Matches a list's entries with the catalogue, reading it once: the titles (compared without regard to case, as
// the main list's filter compares them), the lookup lists and the stored values of the titles the list names.
// An entry repeating an earlier entry's title is left out, so no title is ever doubled. Throws Failure.
//
// Each of the list's statuses goes to the catalogue status of the same name (case, blanks and hyphens
// ignored), or to a status added under the list's name when the user asks for it, else to the status the user
// chooses. Each type goes to the category of its name ("TV" to "TV Series", "TV Special" and "Unknown" to
// "Special"), or to one added, else to the first category. A title the list calls Completed is stored complete,
// as the entry editor wants a completed title: its Downloaded and Copied Episodes are its Total Episodes (the
// watched count when the list knows no total).
class MalImportPlanner
{
public:
    MalImportPlanner(const QSqlDatabase &db, MalDocument document);

    const QList<MalEntry> &entries() const { return m_document.entries; }
    // The entries left out, each named with its reason.
    const QStringList &skipped() const { return m_document.skipped; }
    // The statuses in key order, and the key every other entry gets unless the user picks another.
    const QList<MalStatusChoice> &statuses() const { return m_statuses; }
    int defaultOtherStatus() const;
    // The categories the list's types want ("ONA", "Music") that the category list lacks, which the user may
    // have added.
    QStringList missingCategories() const;
    // The list's statuses the status list lacks, in the site's order, which the user may have added.
    QStringList missingStatuses() const;

    MalPlan plan(const MalChoices &choices) const;
    // The plan's counts, new values and mapping without its titles: quick enough to follow every choice.
    MalPlan summary(const MalChoices &choices) const;

private:
    struct Stored
    {
        int category = 0;
        int status = 0;
        int rating = 5;
        int total = 0;
        int downloaded = 0;
        int copied = 0;
        QString comment;
        QString genres;
        QSet<qint64> malIds;
        int lastSiteLine = 0;
    };

    // The category code of a type, or nullopt when the list lacks it.
    std::optional<int> categoryOf(const QString &type, const QHash<QString, int> &added) const;
    // The status key of a list status, or nullopt when the list lacks it.
    std::optional<int> statusOf(const QString &status, const QHash<QString, int> &added) const;
    QString genresOf(const QStringList &tags) const;
    MalPlan build(const MalChoices &choices, bool withActions) const;
    QStringList mappingLines(const MalChoices &choices, const QHash<QString, int> &addedCategories,
                             const QHash<QString, int> &addedStatuses) const;

    MalDocument m_document;
    QList<QString> m_existing;                  // per entry: the ANIMEID of the title it names, or ""
    QHash<QString, Stored> m_stored;            // ANIMEID -> its stored values
    QHash<QString, int> m_categories;           // folded description -> code (the first)
    QHash<int, QString> m_categoryNames;        // code -> description
    int m_nextCategory = 0;
    int m_firstCategory = 0;
    QList<MalStatusChoice> m_statuses;
    QHash<QString, int> m_statusKeys;           // status name key (statusNameKey) -> key (the first)
    int m_nextStatus = 0;
    QHash<QString, int> m_genres;               // folded description -> position in description order
    QHash<QChar, qint64> m_highestKeys;

    // The list's types as it first writes each, and how many entries (and new titles) have it. "Unknown" and none
    // say nothing of the category: a stored title keeps its own.
    struct TypeGroup
    {
        QString type;
        bool unknown = false;
        int entries = 0;
        int newEntries = 0;
    };
    static constexpr int kNoStatus = 5; // the index of entries without a status, after the site's five
    std::vector<TypeGroup> m_types;
    std::vector<int> m_entryType;       // per entry: its group in m_types
    std::vector<int> m_entryStatus;     // per entry: its status's index in malStatusNames(), or kNoStatus
    std::array<int, kNoStatus + 1> m_statusEntries{};
};

// Writes a plan in one transaction, one title at a time so a window can show progress between them.
// Nothing is kept unless finish() commits: a failure, or an import dropped unfinished, writes nothing.
class MalImport
{
public:
    // Begins the transaction and adds the new categories and statuses. Throws Failure.
    MalImport(const QSqlDatabase &db, MalPlan plan);

    bool atEnd() const { return m_next >= m_plan.actions.size(); }
    int done() const { return int(m_next); }
    int total() const { return int(m_plan.actions.size()); }
    // Writes the next title. Throws Failure.
    void writeNext();
    // Commits every title written. Throws Failure, having written nothing.
    void finish();
    // Takes back every title written, and the categories and statuses added: the catalogue is as it was.
    void cancel();

private:
    QString newKey(const QString &title);
    // The keys the new values got, by the keys the plan gave them.
    QHash<int, int> addedKeys(const QString &table, const QStringList &names, int firstPlanned) const;

    QSqlDatabase m_db;
    MalPlan m_plan;
    QHash<int, int> m_categoryKeys;
    QHash<int, int> m_statusKeys;
    qsizetype m_next = 0;
    std::optional<ScopedTransaction> m_transaction;
    SqlStatement m_insert;
    SqlStatement m_update;
    SqlStatement m_site;
};

// Reads, plans and writes a list file in one call, as the window does with its choices (tests and benchmark).
// Returns the plan written. Throws Failure.
MalPlan importMalFile(const QSqlDatabase &db, const QString &path, MalChoices choices, bool defaultStatus = true);
