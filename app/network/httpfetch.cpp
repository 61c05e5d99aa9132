/*
 * Runs one HTTP request at a time on a QNetworkAccessManager, bounded by a deadline and a body
 * size limit. start drops any earlier reply, rejects addresses that are not http or https, sets up
 * the request and starts the timer. The reply's signals feed checkDeclaredLength, readArrived and
 * replyFinished, while the timer or a passed limit leads to giveUp. Every outcome ends in finish,
 * which drops the reply before emitting finished, so a receiver already sees isRunning() false.
 * m_generation rises on each dropReply, which lets a queued report of a bad address tell whether
 * its request is still the current one.
 */
#include "httpfetch.h"

#include "appglobals.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <utility>

namespace {

constexpr int kMaxRedirects = 5;

QString secondsText(int ms)
{
    // Three significant digits: 30000 ms reads "30" and 2500 ms reads "2.5".
    return QString::number(ms / 1000.0, 'g', 3);
}

} // namespace

QByteArray httpUserAgent()
{
    return QByteArrayLiteral("KanvoroList/") + AppVersion.toLatin1();
}

HttpFetch::HttpFetch(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_deadline(new QTimer(this))
{
    m_manager->setProxy(QNetworkProxy::NoProxy);
    m_deadline->setSingleShot(true);
    connect(m_deadline, &QTimer::timeout, this, [this] {
        giveUp(tr("The server did not answer within %1 seconds.").arg(secondsText(m_timeoutMs)));
    });
}

HttpFetch::~HttpFetch()
{
    dropReply();
}

void HttpFetch::get(const QUrl &url, const Limits &limits)
{
    start(url, QByteArrayLiteral("GET"), {}, {}, limits);
}

void HttpFetch::post(const QUrl &url, const QByteArray &body, const QByteArray &contentType, const Limits &limits)
{
    start(url, QByteArrayLiteral("POST"), body, contentType, limits);
}

void HttpFetch::abort()
{
    dropReply();
}

void HttpFetch::start(const QUrl &url, const QByteArray &verb, const QByteArray &body,
                      const QByteArray &contentType, const Limits &limits)
{
    dropReply();
    m_body.clear();
    // A negative limit becomes 0, and a timeout below 1 ms becomes 1, so the timer always runs.
    m_maxBytes = qMax<qint64>(0, limits.maxBytes);
    m_timeoutMs = qMax(1, limits.timeoutMs);

    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        // Reported from the event loop, as every other outcome is, so callers connect after the call.
        const quint64 generation = m_generation;
        const QString text = tr("The address \"%1\" is not a web address.").arg(url.toDisplayString());
        QTimer::singleShot(0, this, [this, generation, text] {
            if (generation == m_generation)
                finish(HttpResult{0, text, {}});
        });
        return;
    }

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, httpUserAgent());
    request.setRawHeader("Accept", m_accept);
    // The cache is neither read nor written.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);

    // Any verb other than "POST" is sent as a GET.
    m_reply = verb == "POST" ? m_manager->post(request, body) : m_manager->get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &HttpFetch::checkDeclaredLength);
    connect(m_reply, &QIODevice::readyRead, this, &HttpFetch::readArrived);
    connect(m_reply, &QNetworkReply::finished, this, &HttpFetch::replyFinished);
    // The timer spans the whole transfer, redirects included, and is stopped only in dropReply.
    m_deadline->start(m_timeoutMs);
}

void HttpFetch::checkDeclaredLength()
{
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // A declared length over the limit ends the request before any of the body is read.
    if (length.isValid() && length.toLongLong() > m_maxBytes)
        giveUp(tr("The answer is larger than the limit of %1 bytes.").arg(m_maxBytes));
}

void HttpFetch::readArrived()
{
    // Read as it arrives so the limit holds without the network layer buffering the excess first.
    const qint64 room = m_maxBytes - m_body.size();
    // Reading at most one byte more than the room left is enough to show the limit was passed:
    // with a limit of 10 and 8 bytes held, up to 3 are read, and 11 bytes end the request.
    m_body += m_reply->read(qMin(room + 1, m_reply->bytesAvailable()));
    if (m_body.size() > m_maxBytes)
        giveUp(tr("The answer is larger than the limit of %1 bytes.").arg(m_maxBytes));
}

void HttpFetch::replyFinished()
{
    readArrived();
    // giveUp in readArrived clears m_reply, and the result has then already been sent.
    if (!m_reply)
        return; // the limit was passed by the last block

    HttpResult result;
    result.status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A non-2xx status is reported before any network error, so the server's own reason phrase is
    // shown; a status of 0 without an error means no HTTP answer came.
    if (result.status != 0 && (result.status < 200 || result.status >= 300)) {
        const QString reason = m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().trimmed();
        result.errorText = reason.isEmpty()
            ? tr("The server answered with HTTP status %1.").arg(result.status)
            : tr("The server answered with HTTP status %1 (%2).").arg(result.status).arg(reason);
    } else if (m_reply->error() != QNetworkReply::NoError) {
        result.errorText = m_reply->errorString();
    } else if (result.status == 0) {
        result.errorText = tr("The server sent no HTTP answer.");
    }
    result.body = std::move(m_body);
    finish(std::move(result));
}

void HttpFetch::giveUp(const QString &errorText)
{
    // Once the reply is dropped, a later timeout or limit has nothing to end and sends nothing.
    if (!m_reply)
        return;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    finish(HttpResult{status, errorText, {}});
}

void HttpFetch::finish(HttpResult result)
{
    dropReply();
    m_body.clear();
    // The last thing done: a receiver may start the next request or delete this object.
    Q_EMIT finished(result);
}

void HttpFetch::dropReply()
{
    // Raised even when there is no reply, so a queued bad-address report from before is discarded.
    ++m_generation;
    m_deadline->stop();
    if (!m_reply)
        return;
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    // Disconnected first, so the finished signal that abort() may raise never reaches
    // replyFinished.
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    // Deleted later, as this may run inside one of the reply's own signal handlers.
    reply->deleteLater();
}
