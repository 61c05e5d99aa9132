/*
 * A loopback server that counts connections and gives each socket its own buffer. Once "</ANIME>"
 * arrives, the request is recorded and the responder's blocks are written one per 1 ms timer turn,
 * then the socket is optionally closed. With no responder, an empty reply just closes the
 * connection.
 */
#include "standinserver.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>

StandInServer::StandInServer()
{
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++m_connections;
            socket->setParent(this);
            serve(socket);
        }
    });
}

void StandInServer::answer(const Reply &reply)
{
    m_responder = [reply](const QByteArray &) { return reply; };
}

void StandInServer::closeConnections()
{
    for (QTcpSocket *socket : findChildren<QTcpSocket *>())
        socket->disconnectFromHost();
}

QByteArray StandInServer::requestedTitle(const QByteArray &request)
{
    const QByteArray open = "<ANIME><TITLE>";
    const qsizetype end = request.indexOf("</TITLE>");
    // For example, "<ANIME><TITLE>A B</TITLE>" gives "A B"; a request with any other start gives
    // empty bytes.
    return request.startsWith(open) && end > 0 ? request.mid(open.size(), end - open.size()) : QByteArray();
}

void StandInServer::serve(QTcpSocket *socket)
{
    // The request gathered so far lives as long as the connection that reads it: a socket destroyed with the
    // server, after the server's own connections are gone, would never report its end.
    const auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        // This is checked before appending, so bytes after the first "</ANIME>" on a connection
        // never trigger a second reply.
        const bool complete = buffer->contains("</ANIME>");
        *buffer += socket->readAll();
        if (complete || !buffer->contains("</ANIME>"))
            return;
        m_requests.append(*buffer);
        const Reply reply = m_responder ? m_responder(*buffer) : Reply{};
        sendBlocks(socket, reply.blocks, reply.close);
    });
}

void StandInServer::sendBlocks(QTcpSocket *socket, QList<QByteArray> blocks, bool close)
{
    // The QPointer lets a later timer turn notice that the socket was deleted in the meantime.
    QPointer<QTcpSocket> guarded(socket);
    if (!guarded || guarded->state() != QAbstractSocket::ConnectedState)
        return;
    if (blocks.isEmpty()) {
        if (close)
            guarded->disconnectFromHost();
        return;
    }
    guarded->write(blocks.takeFirst());
    guarded->flush();
    // The remaining blocks are captured by value, so each turn sends the next one, until the empty
    // list triggers the optional close.
    QTimer::singleShot(1, this, [this, guarded, blocks, close] {
        if (guarded)
            sendBlocks(guarded, blocks, close);
    });
}

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    // The probe server stops listening when it is destroyed on return, which leaves nothing on
    // this port.
    return probe.serverPort(); // free again once the probe is gone
}
