#pragma once

#include "httpfetch.h"
#include "lookupservice.h"

#include <QJsonObject>
#include <functional>
#include <variant>

// AniList's public GraphQL API as a title service: a search lists up to 25 anime by title, a match is
// fetched by its AniList id. The title only ever travels as a GraphQL variable, never inside the query.
class AniListService : public LookupService
{
    Q_OBJECT

public:
    static constexpr HttpLimits DefaultLimits{10000, 1024 * 1024};

    explicit AniListService(const QUrl &endpoint, const HttpLimits &limits = DefaultLimits,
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

// The widget-free halves of the exchange, for the service and its tests.
namespace AniList {

// Where and how a request or answer failed, in the words the user is shown.
struct FailedAnswer
{
    QString message;
    LookupFailure kind;
};

QByteArray searchRequest(const QString &title);
QByteArray detailsRequest(qint64 id);

std::variant<QList<LookupMatch>, FailedAnswer> readSearchAnswer(const HttpResult &result);
std::variant<LookupDetails, FailedAnswer> readDetailsAnswer(const HttpResult &result);

// The field values and information text of one Media object; a missing, null or mistyped field is "".
LookupDetails detailsFromMedia(const QJsonObject &media);
// A description's HTML as plain text: line breaks kept, other tags dropped, character entities decoded.
QString plainDescription(const QString &html);

}
