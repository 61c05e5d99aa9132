#pragma once

#include "lookupservice.h"

#include <QByteArray>
#include <QPointer>
#include <QTimer>

class QTcpSocket;
struct ReplyFailure;

// The title service reached over a plain TCP connection: one request per connection, the reply collected
// until its end marker arrives, the peer closes, the reply wait passes or the reply reaches its size cap.
// A search reply that describes its one match is kept, so fetching that match needs no second exchange.
class TcpLookupService : public LookupService
{
    Q_OBJECT

public:
    struct Waits
    {
        int connectMs = 5000;
        int replyMs = 5000;
    };
    static constexpr qsizetype kReplyCap = 1024 * 1024;
    // The service's name as the user sees it in captions and headings.
    static const QString kServiceName;

    // host and port as the settings hold them; a port that is not a number in 1 ... 65535 fails to connect.
    TcpLookupService(const QString &host, const QString &port, Waits waits, QObject *parent = nullptr);
    TcpLookupService(const QString &host, const QString &port, QObject *parent = nullptr);
    ~TcpLookupService() override;

    QString displayName() const override;
    // Blanks in the title travel as "_".
    void search(const QString &title) override;
    void fetchDetails(const LookupMatch &match) override;
    void cancel() override;

private:
    enum class Request { None, Search, Details };

    void start(Request request, const QString &title);
    void sendRequest();
    void receive();
    void finish();
    void failConnection();
    // Signals go out from the event loop, never from inside a socket's own signal, so a receiver may
    // start the next request or close its window at once.
    void deliver(std::function<void()> emitter);
    template<class Outcome>
    void deliverOutcome(const Outcome &outcome);
    void announce(const QList<LookupMatch> &matches);
    void announce(const LookupDetails &details);
    void announce(const ReplyFailure &failure);
    void dropSocket();

    const QString m_host;
    const QString m_port;
    const Waits m_waits;
    QPointer<QTcpSocket> m_socket;
    QTimer m_timer;
    Request m_request = Request::None;
    bool m_connected = false;
    QString m_title;
    QByteArray m_received;
    quint64 m_generation = 0; // moves on with every request and cancel, so a stale delivery is dropped
    QString m_keptKey;        // the one match whose details m_keptReply holds
    QString m_keptReply;
};
