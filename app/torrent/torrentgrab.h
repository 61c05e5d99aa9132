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

// What a Grab brought: the releases of its feeds, each once, in feed order; and the failure that stopped it,
// if one did (the releases read before it are kept).
struct FeedReading
{
    QList<ListedRelease> releases;
    std::optional<Failure> failure;
};

// Reads fetched feed bodies in order, leaves out a release an earlier feed listed already and marks those the
// catalogue holds. Pure work: no thread, window or database of its own.
FeedReading readFeeds(const QList<QByteArray> &bodies, const std::shared_ptr<const OwnedTitles> &owned);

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
    std::optional<Failure> m_fetchFailure; // a feed that could not be fetched ends the Grab
    HttpFetch::Limits m_limits;
    bool m_running = false;
};
