/*
 * Runs one AniList request at a time over a single HttpFetch and reports the outcome through
 * LookupService's signals. search and fetchDetails first cancel whatever was running, then record
 * which kind of request is out and post its body. answerArrived reads the reply according to that
 * record. Every signal goes through deliver, which queues it on the event loop tagged with the
 * current generation, so a cancel or newer request made before it runs drops it silently.
 */
#include "anilistservice.h"

#include <QTimer>

using AniList::kServiceName;

AniListService::AniListService(const QUrl &endpoint, const HttpLimits &limits, QObject *parent)
    : LookupService(parent)
    , m_endpoint(endpoint)
    , m_limits(limits)
{
    // Every request asks for JSON back, and post also declares each body it sends as JSON.
    m_fetch.setAccept(QByteArrayLiteral("application/json"));
    connect(&m_fetch, &HttpFetch::finished, this, &AniListService::answerArrived);
}

QString AniListService::displayName() const
{
    return kServiceName;
}

void AniListService::search(const QString &title)
{
    cancel();
    const QString wanted = title.trimmed();
    if (wanted.isEmpty()) {
        // An empty search would list whatever is popular, which matches nothing the user asked for.
        deliver([this] { Q_EMIT searchFinished({}); });
        return;
    }
    m_request = Request::Search;
    m_fetch.post(m_endpoint, AniList::searchRequest(wanted), QByteArrayLiteral("application/json"), m_limits);
}

void AniListService::fetchDetails(const LookupMatch &match)
{
    cancel();
    bool ok = false;
    const qint64 id = match.key.toLongLong(&ok);
    // A key that is not a positive number fails without touching the network. The failure is still
    // delivered later, never from inside the call.
    if (!ok || id <= 0) {
        deliver([this, key = match.key] {
            Q_EMIT failed(QStringLiteral("\"%1\" is not an %2 title key.").arg(key, kServiceName),
                          LookupFailure::Malformed);
        });
        return;
    }
    m_request = Request::Details;
    m_fetch.post(m_endpoint, AniList::detailsRequest(id), QByteArrayLiteral("application/json"), m_limits);
}

void AniListService::cancel()
{
    // Bumping the generation turns every delivery already queued into a no-op.
    ++m_generation;
    m_request = Request::None;
    m_fetch.abort();
}

void AniListService::answerArrived(const HttpResult &result)
{
    // The record is cleared before the answer is read, so any later finished signal that arrives
    // with no request out is ignored.
    const Request request = std::exchange(m_request, Request::None);
    if (request == Request::Search) {
        auto answer = AniList::readSearchAnswer(result);
        if (auto *matches = std::get_if<QList<LookupMatch>>(&answer))
            deliver([this, matches = std::move(*matches)] { Q_EMIT searchFinished(matches); });
        else
            deliver([this, failure = std::get<AniList::FailedAnswer>(answer)] {
                Q_EMIT failed(failure.message, failure.kind);
            });
    } else if (request == Request::Details) {
        auto answer = AniList::readDetailsAnswer(result);
        if (auto *details = std::get_if<LookupDetails>(&answer))
            deliver([this, details = std::move(*details)] { Q_EMIT detailsFinished(details); });
        else
            deliver([this, failure = std::get<AniList::FailedAnswer>(answer)] {
                Q_EMIT failed(failure.message, failure.kind);
            });
    }
}

void AniListService::deliver(std::function<void()> emitter)
{
    QTimer::singleShot(0, this, [this, generation = m_generation, emitter = std::move(emitter)] {
        if (generation == m_generation)
            emitter();
    });
}
