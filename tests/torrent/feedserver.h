#pragma once

#include "localhttpserver.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QUrl>

// The shared stand-in web server answering each path with canned bytes, so the Grab runs its real network
// code against feeds made in the test. A path it does not know gets a 404.
class FeedServer : public QObject
{
    Q_OBJECT

public:
    explicit FeedServer(QObject *parent = nullptr);

    bool isListening() const { return m_server.isListening(); }
    QUrl url(const QString &path) const;

    // A complete answer with the given status and body.
    void serve(const QString &path, const QByteArray &body, int status = 200);
    // A path whose requests are read and never answered.
    void stall(const QString &path) { m_replies.insert(path.toUtf8(), QByteArray()); }
    int requestCount() const { return int(m_server.requests().size()); }

private:
    LocalHttpServer m_server;
    QHash<QByteArray, QByteArray> m_replies;
};
