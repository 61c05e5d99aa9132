#pragma once

#include "listquery.h"
#include "listwriter.h"

#include <QByteArray>
#include <QStringList>
#include <functional>

// One title as the MyAnimeList list carries it, as UTF-8 text straight from the catalogue.
struct MalListTitle
{
    qint64 animeDbId = 0;   // from a stored page address of the site, else 0
    QByteArrayView title;
    QByteArrayView type;    // series_type: the category as the site names it
    qint64 episodes = 0;
    qint64 watched = 0;
    int score = 0;          // 0 none, else 2 to 10
    QByteArrayView status;  // my_status: the list's name of the title's status
    QByteArrayView comment;
    QByteArray tags;        // the genres' names joined by ", "
};

// The list's counts, written in its myinfo block.
struct MalListCounts
{
    qint64 total = 0;
    qint64 completed = 0;
    qint64 onHold = 0;
    qint64 dropped = 0;
    qint64 planToWatch = 0;

    qint64 watching() const { return total - completed - onHold - dropped - planToWatch; }
    // Counts titles under the list's name of their status (malStatus).
    void add(QByteArrayView status, qint64 titles)
    {
        total += titles;
        if (status == "Completed")
            completed += titles;
        else if (status == "On-Hold")
            onHold += titles;
        else if (status == "Dropped")
            dropped += titles;
        else if (status == "Plan to Watch")
            planToWatch += titles;
    }
};

// A myanimelist document as the list sites export and import it: UTF-8, every value escaped.
class MalListWriter
{
public:
    explicit MalListWriter(ByteSink sink);
    void begin(const MalListCounts &counts);
    void title(const MalListTitle &title);
    void end();

private:
    void element(const char *name, QByteArrayView value);
    void element(const char *name, qint64 value);

    LineBuffer m_out;
};

// The type the site gives a category: its own name for the categories it knows ("TV Series" is its "TV"),
// the category's own name otherwise, "Unknown" for none.
QByteArray malSeriesType(QByteArrayView category);
// The list's name of a catalogue status: the list's status of the same name (case, blanks and hyphens ignored),
// "Watching" for a status the list does not have (a title not completed is one the user is still on).
QByteArray malStatus(QByteArrayView status);
// The score of a rating code (0 = five stars ... 4 = one star): twice the stars; 0 for no rating.
int malScore(QByteArrayView ratingCode);
// The title number a page address of the site names, 0 when it names none.
qint64 malAnimeIdOfAddress(QByteArrayView address);

// The SELECT of a MyAnimeList list: the genres, the status's name and the first stored page
// address of the site, then the list query's own columns (the title, category, counts, rating, comment).
ListStatement malListStatement(const ListQuery &query);

// Writes the titles the query chooses from the catalogue file as a MyAnimeList list at target, through the one
// file-replacing helper. Reads on a connection of its own, so it can run on a worker thread. progress(done,
// total) is called now and then. Throws Failure.
void generateMalList(const QString &databasePath, const ListQuery &query, const QString &target,
                     const std::function<void(qint64 done, qint64 total)> &progress = {});
