#pragma once

#include "anilistquery.h"
#include "anilistreply.h"
#include "httpfetch.h"
#include "lookupservice.h"

#include <functional>

// AniList's public GraphQL API as a title service: a search lists up to 25 anime by title, a match is
// fetched by its AniList id. The title only ever travels as a GraphQL variable, never inside the query.
class AniListService : public LookupService
{
    Q_OBJECT

public:
    static constexpr HttpLimits kDefaultLimits{10000, 1024 * 1024};

    explicit AniListService(const QUrl &endpoint, const HttpLimits &limits = kDefaultLimits,
                            QObject *parent = nullptr);

    QString displayName() const override;
    void search(const QString &title) override;
    void fetchDetails(const LookupMatch &match) override;
    void cancel() override;

private:
    enum class Request { None, Search, Details };

    void answerArrived(const HttpResult &result);
    // Signals go out from the event loop, so a receiver may start the next request or close its window.
    void deliver(std::function<void()> emitter);

    QUrl m_endpoint;
    HttpLimits m_limits;
    HttpFetch m_fetch;
    Request m_request = Request::None;
    quint64 m_generation = 0; // moves on with every request and cancel, so a stale delivery is dropped
};
