/*
 * Keeps a path-to-reply table, and the LocalHttpServer responder looks up each request path in it;
 * a path missing from the table gets an empty 404.
 */
#include "feedserver.h"

FeedServer::FeedServer(QObject *parent)
    : QObject(parent)
{
    m_server.setResponder([this](const SeenRequest &request) {
        const auto reply = m_replies.constFind(request.path);
        return reply == m_replies.constEnd() ? LocalHttpServer::reply(404, QByteArray(), "text/plain") : *reply;
    });
}

QUrl FeedServer::url(const QString &path) const
{
    // Keeps the server's scheme, host and port, and puts the given path in place of its own.
    return QUrl(m_server.url().toString(QUrl::RemovePath) + path);
}

void FeedServer::serve(const QString &path, const QByteArray &body, int status)
{
    // QHash::insert replaces any earlier reply for the same path, so a test can serve a path again
    // with new content.
    m_replies.insert(path.toUtf8(), LocalHttpServer::reply(status, body, "application/xml"));
}
