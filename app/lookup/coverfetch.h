#pragma once

#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>
#include <QString>

class HttpFetch;
struct HttpResult;

// Fetches a cover picture from a web address through the program's one HTTP fetcher (at most 5 MB, 20 s) and
// turns it into its stored form off the window's thread. One picture at a time: a new fetch drops the one
// before, and so does cancel(), without a signal.
class CoverFetch : public QObject
{
    Q_OBJECT

public:
    explicit CoverFetch(QObject *parent = nullptr);
    ~CoverFetch() override;

    void fetch(const QString &address);
    void cancel();
    // A picture is on its way: fetched() or failed() is still to come. It stays so until the signal is sent,
    // also while the converted picture waits to be delivered to the window's thread.
    bool isRunning() const { return m_pending; }

Q_SIGNALS:
    void fetched(const QByteArray &jpeg);
    void failed(const QString &message); // in the user's words

private:
    void downloaded(const HttpResult &result);
    void converted();

    HttpFetch *m_http;
    QFutureWatcher<QByteArray> m_conversion;
    quint64 m_generation = 0;
    quint64 m_converting = 0; // the generation of the picture being converted
    bool m_pending = false;
};
