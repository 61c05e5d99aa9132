#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>
#include <functional>

// A title service stand-in on 127.0.0.1: it reads each connection's request up to "</ANIME>" and answers
// with the blocks its responder gives, one block per turn of the event loop, so a reply arrives in pieces.
class StandInServer : public QObject
{
    Q_OBJECT

public:
    struct Reply
    {
        QList<QByteArray> blocks;
        bool close = true; // false: the connection stays open after the last block
    };
    using Responder = std::function<Reply(const QByteArray &request)>;

    StandInServer();

    quint16 port() const { return m_server.serverPort(); }
    QString portText() const { return QString::number(port()); }
    void setResponder(Responder responder) { m_responder = std::move(responder); }
    // Every request gets the same reply.
    void answer(const Reply &reply);

    // Closes every connection still open from this side.
    void closeConnections();

    const QList<QByteArray> &requests() const { return m_requests; }
    int connections() const { return m_connections; }

    // The title a request names, with its blanks as they travel.
    static QByteArray requestedTitle(const QByteArray &request);

private:
    void serve(QTcpSocket *socket);
    void sendBlocks(QTcpSocket *socket, QList<QByteArray> blocks, bool close);

    QTcpServer m_server;
    Responder m_responder;
    QList<QByteArray> m_requests;
    int m_connections = 0;
};

// A port on 127.0.0.1 where nothing listens.
quint16 closedPort();
