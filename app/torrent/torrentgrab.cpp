#include "torrentgrab.h"

#include "appglobals.h"
#include "catalogue.h"
#include "ownedtitles.h"

#include <QSet>
#include <algorithm>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

FeedReading readFeeds(const QList<QByteArray> &bodies, const std::shared_ptr<const OwnedTitles> &owned)
{
    FeedReading reading;
    QList<Release> releases;
    try {
        QSet<QString> seen;
        for (const QByteArray &body : bodies) {
            for (Release &release : readReleaseFeed(body)) {
                if (!release.identity.isEmpty()) {
                    if (seen.contains(release.identity))
                        continue;
                    seen.insert(release.identity);
                }
                releases.append(std::move(release));
            }
        }
    } catch (const Failure &failure) {
        reading.failure = failure;
    } catch (const std::exception &e) { // away from the window's thread nothing may escape
        reading.failure = Failure(FailureNumber::InternalError, QString::fromUtf8(e.what()));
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
    QStringList addresses;
    if (!TorrentFeed.trimmed().isEmpty())
        addresses.append(TorrentFeed.trimmed());
    addresses += Settings.readValue(QStringLiteral("ANIMESUKI"), moreFeedsKey()).simplified().split(u' ', Qt::SkipEmptyParts);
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
    m_fetchFailure.reset();
}

void TorrentGrab::fetchNext()
{
    if (m_bodies.size() == m_addresses.size()) {
        read();
        return;
    }
    const QString &address = m_addresses.at(m_bodies.size());
    Q_EMIT waiting(int(m_bodies.size()) + 1, int(m_addresses.size()), address);
    if (m_running) // the caller may have stopped the Grab on hearing of it
        m_fetch->get(QUrl(address), m_limits);
}

void TorrentGrab::fetched(const HttpResult &result)
{
    if (!result.ok()) {
        m_fetchFailure = Failure(result.status != 0 ? result.status : FailureNumber::FileIo,
                                 QStringLiteral("The release feed %1 could not be read. %2")
                                     .arg(m_addresses.at(m_bodies.size()), result.errorText),
                                 QStringLiteral("HTTP"));
        read(); // the feeds fetched before it are still listed
        return;
    }
    m_bodies.append(result.body);
    fetchNext();
}

void TorrentGrab::read()
{
    std::shared_ptr<const OwnedTitles> titles;
    try {
        titles = CatalogueTitles::owned(cnCatalogue()); // the last Grab's, unless the catalogue changed since
    } catch (const Failure &failure) {
        m_fetchFailure = failure;
        m_bodies.clear();
    }
    m_reading = new QFutureWatcher<FeedReading>(this);
    connect(m_reading, &QFutureWatcherBase::finished, this, &TorrentGrab::readDone);
    m_reading->setFuture(QtConcurrent::run(readFeeds, std::exchange(m_bodies, {}), titles));
}

void TorrentGrab::readDone()
{
    FeedReading reading = m_reading->result();
    if (!reading.failure && m_fetchFailure)
        reading.failure = m_fetchFailure;
    m_reading->deleteLater();
    m_reading = nullptr;
    m_fetchFailure.reset();
    m_running = false;
    Q_EMIT finished(reading);
}
