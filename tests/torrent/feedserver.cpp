#include "feedserver.h"

#include <QTcpSocket>

FeedServer::FeedServer(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            socket->setParent(this);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        }
    });
    m_server.listen(QHostAddress::LocalHost);
}

QUrl FeedServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
}

void FeedServer::serve(const QString &path, const QByteArray &body, int status)
{
    const QByteArray reason = status == 200 ? QByteArrayLiteral("OK") : QByteArrayLiteral("Not Found");
    m_replies.insert(path.toUtf8(), "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason
                                        + "\r\nContent-Type: application/xml\r\nContent-Length: "
                                        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
}

void FeedServer::readFrom(QTcpSocket *socket)
{
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    ++m_requestCount;
    const QByteArray path = request.left(request.indexOf("\r\n")).split(' ').value(1);
    const auto reply = m_replies.constFind(path);
    if (reply == m_replies.constEnd()) {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
    } else if (!reply->isEmpty()) {
        socket->write(*reply);
        socket->disconnectFromHost();
    }
}
