#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// What one request brought back. The body is kept whatever the status, so a caller can show the server's
// own explanation of a refusal.
struct HttpResult
{
    int status = 0;    // the HTTP status, 0 when no answer arrived
    QString errorText; // empty when the transfer itself succeeded
    QByteArray body;
    bool ok() const { return errorText.isEmpty() && status >= 200 && status < 300; }
};
Q_DECLARE_METATYPE(HttpResult)

// Bounds of one request. Declared outside the class because a default argument inside it cannot use a
// nested type's member initialisers.
struct HttpLimits
{
    int timeoutMs = 30000;              // the longest the whole request may take
    qint64 maxBytes = 16 * 1024 * 1024; // the largest body accepted
};

// One HTTP request at a time, answered asynchronously. Nothing from the server may hang or flood the
// program: the whole transfer has a deadline and the body a size limit. No cache and no proxy, so what the
// user sees is what the server says now.
class HttpFetch : public QObject
{
    Q_OBJECT

public:
    using Limits = HttpLimits;

    explicit HttpFetch(QObject *parent = nullptr);
    ~HttpFetch() override;

    // A request still running is dropped without a signal.
    void get(const QUrl &url, const Limits &limits = {});
    void post(const QUrl &url, const QByteArray &body, const QByteArray &contentType, const Limits &limits = {});
    void abort(); // no signal follows
    bool isRunning() const { return m_reply != nullptr; }

    // The media types the caller reads, sent with every later request; "*/*" unless set.
    void setAccept(const QByteArray &accept) { m_accept = accept; }

Q_SIGNALS:
    void finished(const HttpResult &result); // exactly once per get/post, never from inside get/post

private:
    void start(const QUrl &url, const QByteArray &verb, const QByteArray &body, const QByteArray &contentType,
               const Limits &limits);
    void readArrived();
    void checkDeclaredLength();
    void replyFinished();
    void giveUp(const QString &errorText);
    void finish(HttpResult result);
    void dropReply();

    QNetworkAccessManager *m_manager;
    QTimer *m_deadline;
    QNetworkReply *m_reply = nullptr;
    QByteArray m_body;
    QByteArray m_accept = QByteArrayLiteral("*/*");
    qint64 m_maxBytes = 0;
    int m_timeoutMs = 0;
    quint64 m_generation = 0; // tells a queued early failure whether its request is still the current one
};

// The User-Agent every request carries.
QByteArray httpUserAgent();
