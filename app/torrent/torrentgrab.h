#pragma once

#include "failure.h"
#include "httpfetch.h"
#include "releasefeed.h"

#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>

class OwnedTitles;

// A release as the list holds it: marked when the catalogue already has its series.
struct ListedRelease
{
    Release release;
    bool owned = false;
};

// What a Grab brought: the releases of the feeds it read, each once, in feed order. A feed that could not be
// fetched or read is named in failedFeeds and leaves the others' releases listed; failure is the first such
// failure (or one that stopped the whole Grab), so a Grab that read no feed at all fails as a whole.
struct FeedReading
{
    QList<ListedRelease> releases;
    std::optional<Failure> failure;
    QStringList failedFeeds; // one line each: the feed's address and why it could not be read
    int feedsRead = 0;
    bool stopped = false; // the user stopped the Grab before every feed was fetched

    // Whether the list leaves out releases of a feed: one failed, or the Grab was stopped.
    bool isPartial() const { return feedsRead > 0 && (stopped || !failedFeeds.isEmpty()); }
};

// Reads fetched feed bodies in order, leaves out a release an earlier feed listed already and marks those the
// catalogue holds. A body that cannot be read is named by its address and the others are still read. Pure
// work: no thread, window or database of its own.
FeedReading readFeeds(const QList<QByteArray> &bodies, const std::shared_ptr<const OwnedTitles> &owned,
                      const QStringList &addresses = {});
// The line that names a feed that could not be read.
QString failedFeedLine(const QString &address, const QString &reason);

// The feed addresses the settings name: the main feed, then the further ones listed beside it.
QStringList feedAddresses();
// The settings key, in the main feed's section, that lists further feed addresses separated by blanks.
QString moreFeedsKey();
// The site's name as captions show it: the main feed's host, without "www.".
QString feedSiteName();

// One Grab: fetches the feeds in turn and reads them away from the window's thread, so the program keeps
// painting; the catalogue's titles are read once, on this thread, when the last feed has arrived.
class TorrentGrab : public QObject
{
    Q_OBJECT

public:
    explicit TorrentGrab(QObject *parent = nullptr);
    ~TorrentGrab() override;

    // A Grab still running is dropped without a signal.
    void start(const QStringList &addresses, const HttpFetch::Limits &limits = {});
    void abort(); // no signal follows
    // Fetches no further feed: the feeds fetched so far are read and finished() tells of them, marked stopped.
    void stop();
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    // Before each fetch: the feed waited for, counted from 1 of feeds.
    void waiting(int feed, int feeds, const QString &address);
    void finished(const FeedReading &reading); // once per start, never from inside start

private:
    void fetchNext();
    void fetched(const HttpResult &result);
    void read();
    void readDone();

    HttpFetch *m_fetch;
    QFutureWatcher<FeedReading> *m_reading = nullptr;
    QStringList m_addresses;
    QList<QByteArray> m_bodies;
    QStringList m_bodyAddresses;           // the feed each body came from
    int m_next = 0;                        // the feed fetched next
    QStringList m_failedFeeds;             // feeds that could not be fetched, one line each
    std::optional<Failure> m_fetchFailure; // the first of them, or a failure that ends the Grab
    bool m_stopped = false;
    HttpFetch::Limits m_limits;
    bool m_running = false;
};
