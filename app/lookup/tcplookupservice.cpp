/*
 * Asks a TCP title service for matches or for a title's details, one request at a time, over a
 * socket made for each request. start checks the host and port and connects, sendRequest writes
 * the request once connected, receive gathers the reply until its end marker or the size cap, and
 * finish parses it. A single timer bounds first the connection and then the wait for the reply.
 * Every result, failures included, is delivered from the event loop and dropped if the generation
 * counter has moved on meanwhile, which is how cancel stops a result already queued.
 */
#include "tcplookupservice.h"

#include "tcpreply.h"
#include "westerntext.h"

#include <QTcpSocket>

namespace {

const QString kConnectionError = QStringLiteral("Connection error.");

}

TcpLookupService::TcpLookupService(const QString &host, const QString &port, Waits waits, QObject *parent)
    : LookupService(parent), m_host(host), m_port(port), m_waits(waits)
{
    m_timer.setSingleShot(true);
    // A time-out before the connection counts as a connection failure; after it, the reply is
    // taken as ended and whatever arrived is parsed.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_connected)
            finish();
        else
            failConnection();
    });
}

TcpLookupService::TcpLookupService(const QString &host, const QString &port, QObject *parent)
    : TcpLookupService(host, port, Waits{}, parent)
{
}

TcpLookupService::~TcpLookupService()
{
    dropSocket();
}

const QString TcpLookupService::kServiceName = QStringLiteral("AnimeNfo");

QString TcpLookupService::displayName() const
{
    return kServiceName;
}

void TcpLookupService::search(const QString &title)
{
    m_keptKey.clear();
    m_keptReply.clear();
    QString request = title;
    // Spaces in the title are sent as underscores.
    request.replace(u' ', u'_');
    start(Request::Search, request);
}

void TcpLookupService::fetchDetails(const LookupMatch &match)
{
    // The single match of the last search is answered from that search's reply without connecting
    // again; search clears the kept key, so only the most recent search counts.
    if (!m_keptKey.isNull() && match.key == m_keptKey) {
        cancel();
        deliverOutcome(readDetailsReply(m_keptReply));
        return;
    }
    start(Request::Details, match.key);
}

void TcpLookupService::cancel()
{
    // Bumping the generation drops any result that deliver queued but has not emitted yet.
    ++m_generation;
    m_timer.stop();
    m_request = Request::None;
    dropSocket();
}

void TcpLookupService::dropSocket()
{
    if (!m_socket)
        return;
    // Disconnected first so the abort's own signals do not reach finish or failConnection; deleted
    // later because the call may come from within the socket's own signal.
    m_socket->disconnect(this);
    m_socket->abort();
    m_socket->deleteLater();
    m_socket = nullptr;
}

void TcpLookupService::start(Request request, const QString &title)
{
    cancel();
    m_request = request;
    m_title = title;
    m_connected = false;
    m_received.clear();

    bool isNumber = false;
    const uint port = m_port.toUInt(&isNumber);
    // A port such as 0, 65536 or "80a" fails as a connection error, delivered like any other.
    if (m_host.isEmpty() || !isNumber || port < 1 || port > 65535) {
        failConnection();
        return;
    }
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, &TcpLookupService::sendRequest);
    connect(m_socket, &QTcpSocket::readyRead, this, &TcpLookupService::receive);
    // Before the connection a socket error means no connection; after it, the reply has ended.
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_connected)
            finish();
        else
            failConnection();
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        if (m_connected)
            finish();
    });
    m_timer.start(m_waits.connectMs);
    m_socket->connectToHost(m_host, quint16(port));
}

void TcpLookupService::sendRequest()
{
    m_connected = true;
    m_timer.start(m_waits.replyMs);
    m_socket->write(titleRequest(m_title));
}

void TcpLookupService::receive()
{
    if (!m_socket || m_request == Request::None)
        return;
    // The marker search starts far enough back to catch an end marker split across two reads.
    const qsizetype searchFrom = qMax<qsizetype>(0, m_received.size() - (kReplyEnd.size() - 1));
    m_received += m_socket->read(kReplyCap - m_received.size());
    if (m_received.size() >= kReplyCap || m_received.indexOf(kReplyEnd.toLatin1(), searchFrom) >= 0)
        finish();
}

void TcpLookupService::finish()
{
    // errorOccurred and disconnected can both follow one reply; the first call resets m_request
    // through cancel, so later calls do nothing.
    if (m_request == Request::None)
        return;
    if (m_socket && m_received.size() < kReplyCap)
        m_received += m_socket->read(kReplyCap - m_received.size()); // what arrived with the close
    // Copied before cancel resets m_request to None.
    const Request request = m_request;
    const QString reply = fromWestern(m_received);
    cancel();
    m_received.clear();

    if (request == Request::Search) {
        const auto outcome = readSearchReply(reply);
        if (const auto *matches = std::get_if<QList<LookupMatch>>(&outcome); matches && matches->size() == 1) {
            m_keptKey = matches->first().key;
            m_keptReply = reply;
        }
        deliverOutcome(outcome);
    } else {
        deliverOutcome(readDetailsReply(reply));
    }
}

void TcpLookupService::failConnection()
{
    cancel();
    deliverOutcome(ReplyFailure{kConnectionError, LookupFailure::Connection});
}

void TcpLookupService::deliver(std::function<void()> emitter)
{
    const quint64 generation = m_generation;
    QMetaObject::invokeMethod(
        this,
        [this, generation, emitter = std::move(emitter)] {
            if (generation == m_generation)
                emitter();
        },
        Qt::QueuedConnection);
}

template<class Outcome>
void TcpLookupService::deliverOutcome(const Outcome &outcome)
{
    if constexpr (std::is_same_v<Outcome, ReplyFailure>)
        deliver([this, outcome] { announce(outcome); });
    else
        deliver([this, outcome] { std::visit([this](const auto &result) { announce(result); }, outcome); });
}

void TcpLookupService::announce(const QList<LookupMatch> &matches)
{
    Q_EMIT searchFinished(matches);
}

void TcpLookupService::announce(const LookupDetails &details)
{
    Q_EMIT detailsFinished(details);
}

void TcpLookupService::announce(const ReplyFailure &failure)
{
    Q_EMIT failed(failure.message, failure.kind);
}
