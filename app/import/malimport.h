#pragma once

#include "malxml.h"
#include "sql.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// What the user chooses in the window before a list is written.
struct MalChoices
{
    bool updateExisting = true; // a title already there takes the list's values, else it is left alone
    int otherStatus = 0;        // the status code of every entry not completed
    bool addCategories = false; // the list's types missing from the category list are added as categories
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
    QString comment;
    QString genres;
    qint64 siteId = 0; // a page address to add for this number, 0 for none
    int siteLine = 1;
};

// What writing the list would do, counted before anything is written.
struct MalPlan
{
    QList<MalAction> actions;
    int added = 0;
    int updated = 0;
    int unchanged = 0;
    QStringList newCategories;         // added before the titles, in this order
    QHash<QChar, qint64> highestKeys;  // key prefix -> the highest number in use
};

// Matches a list's entries with the catalogue, reading it once: the titles (compared without regard to case, as
// the main list's filter compares them), the lookup lists and the stored values of the titles the list names.
// An entry repeating an earlier entry's title is left out, so no title is ever doubled. Throws Failure.
class MalImportPlanner
{
public:
    MalImportPlanner(const QSqlDatabase &db, MalDocument document);

    const QList<MalEntry> &entries() const { return m_document.entries; }
    // The entries left out, each named with its reason.
    const QStringList &skipped() const { return m_document.skipped; }
    // The statuses in code order, and the one every other entry gets unless the user picks another.
    const QStringList &statusNames() const { return m_statusNames; }
    int defaultOtherStatus() const;
    // The types of the list ("ONA", "Music") the category list lacks, which the user may have added.
    QStringList missingCategories() const;

    MalPlan plan(const MalChoices &choices) const;

private:
    struct Stored
    {
        int category = 0;
        int status = 0;
        int rating = 5;
        int total = 0;
        int downloaded = 0;
        QString comment;
        QString genres;
        QSet<qint64> malIds;
        int lastSiteLine = 0;
    };

    // The category code of a type, or nullopt when the list lacks it.
    std::optional<int> categoryOf(const QString &type, const QHash<QString, int> &added) const;
    QString genresOf(const QStringList &tags) const;

    MalDocument m_document;
    QList<QString> m_existing;                  // per entry: the ANIMEID of the title it names, or ""
    QHash<QString, Stored> m_stored;            // ANIMEID -> its stored values
    QHash<QString, int> m_categories;           // folded description -> code (the first)
    int m_nextCategory = 0;
    QStringList m_statusNames;
    int m_completedStatus = -1;
    QHash<QString, int> m_genres;               // folded description -> position in description order
    QHash<QChar, qint64> m_highestKeys;
};

// Writes a plan in one transaction, one title at a time so a window can show progress between them.
// Nothing is kept unless finish() commits: a failure, or an import dropped unfinished, writes nothing.
class MalImport
{
public:
    // Begins the transaction and adds the new categories. Throws Failure.
    MalImport(const QSqlDatabase &db, MalPlan plan);

    bool atEnd() const { return m_next >= m_plan.actions.size(); }
    int done() const { return int(m_next); }
    int total() const { return int(m_plan.actions.size()); }
    // Writes the next title. Throws Failure.
    void writeNext();
    // Commits every title written. Throws Failure, having written nothing.
    void finish();

private:
    QString newKey(const QString &title);

    QSqlDatabase m_db;
    MalPlan m_plan;
    qsizetype m_next = 0;
    ScopedTransaction m_transaction;
    SqlStatement m_insert;
    SqlStatement m_update;
    SqlStatement m_site;
};

// Reads, plans and writes a list file in one call, as the window does with its choices (tests and benchmark).
// Returns the plan written. Throws Failure.
MalPlan importMalFile(const QSqlDatabase &db, const QString &path, MalChoices choices, bool defaultStatus = true);
