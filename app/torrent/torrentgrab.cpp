#include "torrentgrab.h"

#include "appglobals.h"
#include "catalogue.h"
#include "ownedtitles.h"

#include <QSet>
#include <algorithm>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

QString failedFeedLine(const QString &address, const QString &reason)
{
    return address + QStringLiteral(": ") + reason.trimmed();
}

FeedReading readFeeds(const QList<QByteArray> &bodies, const std::shared_ptr<const OwnedTitles> &owned,
                      const QStringList &addresses)
{
    FeedReading reading;
    QList<Release> releases;
    QSet<QString> seen;
    for (qsizetype feed = 0; feed < bodies.size(); ++feed) {
        std::optional<Failure> failed;
        try {
            // One feed's releases are taken whole or not at all.
            QList<Release> read = readReleaseFeed(bodies.at(feed));
            for (Release &release : read) {
                if (!release.identity.isEmpty()) {
                    if (seen.contains(release.identity))
                        continue;
                    seen.insert(release.identity);
                }
                releases.append(std::move(release));
            }
            ++reading.feedsRead;
        } catch (const Failure &failure) {
            failed = failure;
        } catch (const std::exception &e) { // away from the window's thread nothing may escape
            failed = Failure(FailureNumber::InternalError, QString::fromUtf8(e.what()));
        }
        if (failed) {
            if (!reading.failure)
                reading.failure = failed;
            reading.failedFeeds.append(
                failedFeedLine(addresses.value(feed, QStringLiteral("A feed")), failed->description()));
        }
    }
    // The catalogue's normalised forms are worked out here, off the window's thread, on their first use.
    reading.releases.reserve(releases.size());
    for (Release &release : releases) {
        const bool isOwned = owned && owned->owns(release);
        reading.releases.append(ListedRelease{std::move(release), isOwned});
    }
    return reading;
}

QString moreFeedsKey()
{
    return QStringLiteral("MORERSS");
}

QStringList feedAddresses()
{
    // The user may change the feeds in the settings file while the program runs: each Grab takes them from the
    // file as it is now. The main feed read at start stays unless the file's value has changed since.
    const QString section = QStringLiteral("ANIMESUKI");
    const QString mainFeed = Settings.readCurrentValue(section, QStringLiteral("RSS"));
    if (mainFeed != Settings.readValue(section, QStringLiteral("RSS")))
        TorrentFeed = mainFeed.trimmed();
    QStringList addresses;
    if (!TorrentFeed.trimmed().isEmpty())
        addresses.append(TorrentFeed.trimmed());
    addresses += Settings.readCurrentValue(section, moreFeedsKey()).simplified().split(u' ', Qt::SkipEmptyParts);
    addresses.removeDuplicates();
    return addresses;
}

QString feedSiteName()
{
    QString host = QUrl(TorrentFeed.trimmed()).host();
    if (host.startsWith(QStringLiteral("www.")))
        host.remove(0, 4);
    return host.isEmpty() ? QStringLiteral("AnimeSuki") : host;
}

TorrentGrab::TorrentGrab(QObject *parent)
    : QObject(parent)
    , m_fetch(new HttpFetch(this))
{
    connect(m_fetch, &HttpFetch::finished, this, &TorrentGrab::fetched);
}

TorrentGrab::~TorrentGrab()
{
    abort();
}

void TorrentGrab::start(const QStringList &addresses, const HttpFetch::Limits &limits)
{
    abort();
    m_addresses = addresses;
    m_limits = limits;
    m_running = true;
    if (addresses.isEmpty()) {
        // Told from the event loop like every other outcome, so the caller is never re-entered.
        m_reading = new QFutureWatcher<FeedReading>(this);
        connect(m_reading, &QFutureWatcherBase::finished, this, &TorrentGrab::readDone);
        m_reading->setFuture(QtConcurrent::run([] {
            FeedReading reading;
            reading.failure = Failure(FailureNumber::InvalidArgument,
                                      QStringLiteral("No release feed address is set in the settings file."));
            return reading;
        }));
        return;
    }
    fetchNext();
}

void TorrentGrab::abort()
{
    m_running = false;
    m_fetch->abort();
    // A reading under way finishes unseen: its watcher goes, the work it watched ends on its own.
    delete m_reading;
    m_reading = nullptr;
    m_bodies.clear();
    m_bodyAddresses.clear();
    m_failedFeeds.clear();
    m_next = 0;
    m_fetchFailure.reset();
    m_stopped = false;
}

void TorrentGrab::stop()
{
    if (!m_running || m_reading) // a reading under way tells of every feed fetched
        return;
    m_fetch->abort();
    m_stopped = true;
    // Told from the event loop like every other outcome, so the caller is never re-entered.
    QMetaObject::invokeMethod(this, &TorrentGrab::read, Qt::QueuedConnection);
}

void TorrentGrab::fetchNext()
{
    if (m_next == m_addresses.size()) {
        read();
        return;
    }
    const QString &address = m_addresses.at(m_next);
    Q_EMIT waiting(m_next + 1, int(m_addresses.size()), address);
    if (m_running && !m_stopped) // the caller may have stopped the Grab on hearing of it
        m_fetch->get(QUrl(address), m_limits);
}

void TorrentGrab::fetched(const HttpResult &result)
{
    if (m_stopped)
        return;
    const QString &address = m_addresses.at(m_next++);
    if (result.ok()) {
        m_bodies.append(result.body);
        m_bodyAddresses.append(address);
    } else {
        // The other feeds are still fetched and listed; the window names this one.
        const Failure failure(result.status != 0 ? result.status : FailureNumber::FileIo,
                              QStringLiteral("The release feed %1 could not be read. %2").arg(address, result.errorText),
                              QStringLiteral("HTTP"));
        if (!m_fetchFailure)
            m_fetchFailure = failure;
        m_failedFeeds.append(failedFeedLine(address, result.errorText));
    }
    fetchNext();
}

void TorrentGrab::read()
{
    if (m_reading || !m_running)
        return;
    std::shared_ptr<const OwnedTitles> titles;
    try {
        titles = CatalogueTitles::owned(cnCatalogue()); // the last Grab's, unless the catalogue changed since
    } catch (const Failure &failure) {
        m_fetchFailure = failure;
        m_bodies.clear();
        m_bodyAddresses.clear();
    }
    m_reading = new QFutureWatcher<FeedReading>(this);
    connect(m_reading, &QFutureWatcherBase::finished, this, &TorrentGrab::readDone);
    m_reading->setFuture(
        QtConcurrent::run(readFeeds, std::exchange(m_bodies, {}), titles, std::exchange(m_bodyAddresses, {})));
}

void TorrentGrab::readDone()
{
    FeedReading reading = m_reading->result();
    // The feeds that could not be fetched come first: they failed before any was read.
    if (m_fetchFailure)
        reading.failure = m_fetchFailure;
    reading.failedFeeds = m_failedFeeds + reading.failedFeeds;
    reading.stopped = m_stopped;
    m_reading->deleteLater();
    m_reading = nullptr;
    m_fetchFailure.reset();
    m_failedFeeds.clear();
    m_next = 0;
    m_stopped = false;
    m_running = false;
    Q_EMIT finished(reading);
}
