#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>

#include <functional>

// One request as the stand-in server read it; header names in lower case.
struct SeenRequest
{
    QByteArray method;
    QByteArray path;
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;
};

// A web server on 127.0.0.1 that answers every request with the same canned bytes, so tests exercise the
// real network code without leaving the machine.
class LocalHttpServer : public QObject
{
    Q_OBJECT

public:
    explicit LocalHttpServer(QObject *parent = nullptr);

    bool isListening() const { return m_server.isListening(); }
    QUrl url(const QString &path = QStringLiteral("/")) const;

    // The raw bytes sent back for each following request; empty bytes make a server that never answers.
    void setReply(const QByteArray &raw) { m_reply = raw; }
    // Raw bytes chosen for each request, for a server that answers requests differently.
    void setResponder(std::function<QByteArray(const SeenRequest &)> responder) { m_responder = std::move(responder); }
    const QList<SeenRequest> &requests() const { return m_requests; }

    // A complete answer; without a declared length the end of the body is the end of the connection.
    static QByteArray reply(int status, const QByteArray &body,
                            const QByteArray &contentType = QByteArrayLiteral("application/json"),
                            bool declareLength = true);

Q_SIGNALS:
    void requestSeen();

private:
    void readFrom(QTcpSocket *socket);

    QTcpServer m_server;
    QByteArray m_reply;
    std::function<QByteArray(const SeenRequest &)> m_responder;
    QList<SeenRequest> m_requests;
};
