/*
 * A loopback web server on a port the system picks. Each socket's bytes are buffered until the
 * headers and the declared body have arrived. The request is then recorded and answered with the
 * responder's bytes, or the fixed reply, and the socket is closed. requestSeen fires for each
 * complete request, whether or not it was answered.
 */
#include "localhttpserver.h"

#include <QTcpSocket>

LocalHttpServer::LocalHttpServer(QObject *parent)
    : QObject(parent)
{
    // Listening on port 0 lets the system choose the port; url reads the real one back.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // Parenting the socket to this object deletes it along with the server.
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        }
    });
}

QUrl LocalHttpServer::url(const QString &path) const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_server.serverPort());
    url.setPath(path);
    return url;
}

QByteArray LocalHttpServer::reply(int status, const QByteArray &body, const QByteArray &contentType,
                                  bool declareLength)
{
    // For example, reply(404, "x") gives a 404 status line, a JSON content type, "Content-Length:
    // 1", "Connection: close", a blank line and then x.
    QByteArray raw = "HTTP/1.1 " + QByteArray::number(status) + " Canned\r\n";
    raw += "Content-Type: " + contentType + "\r\n";
    if (declareLength)
        raw += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    raw += "Connection: close\r\n\r\n";
    return raw + body;
}

void LocalHttpServer::readFrom(QTcpSocket *socket)
{
    // The request so far is kept on the socket itself until its headers and declared body are in.
    QByteArray pending = socket->property("pending").toByteArray() + socket->readAll();
    socket->setProperty("pending", pending);
    const qsizetype headerEnd = pending.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;

    SeenRequest request;
    const QList<QByteArray> lines = pending.left(headerEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // A missing header reads as 0, so a request without a body is complete at the blank line.
    const qsizetype length = request.headers.value("content-length").toLongLong();
    // With headerEnd 50 and length 10, at least 64 bytes are needed, because the separator itself
    // is 4 bytes.
    if (pending.size() < headerEnd + 4 + length)
        return;
    request.body = pending.mid(headerEnd + 4, length);
    // Clearing the buffer lets a later request on an unanswered, still open socket start fresh.
    socket->setProperty("pending", QByteArray());
    m_requests.append(request);

    // A responder takes precedence over the fixed reply.
    const QByteArray raw = m_responder ? m_responder(request) : m_reply;
    if (!raw.isEmpty()) {
        socket->write(raw);
        socket->disconnectFromHost();
    }
    Q_EMIT requestSeen();
}
