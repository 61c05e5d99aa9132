#pragma once

#include "failure.h"
#include "mainlistquery.h"
#include "titlefilter.h"

#include <QObject>
#include <QPair>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

class Recordset;

// What the main list asks for: the titles Show and the filter admit, in an order, read with the list recordset's
// statement.
struct TitleListRequest
{
    QString catalogue; // the catalogue file
    QString select;    // the list recordset's statement and its own order, as it was opened
    QString order;
    Condition show;
    TitleFilter filter;
    QString sort;      // an ORDER BY list
    QString keepTitle; // an ANIMEID whose row the answer names, when it is listed
    QString procName;  // the handler a failure is reported under
};

// What came of a request: the rows, or why there are none.
struct TitleListAnswer
{
    std::unique_ptr<Recordset> rows;
    qint64 showTotal = -1; // the titles Show admits, counted when the filter narrows them
    QString keptTitle; // the request's keepTitle, and its row in the rows (-1: not listed)
    int keptRow = -1;
    std::optional<Failure> failure;
    QString procName;
};

// The main list's query, off the window's thread: a thread of its own with a read-only connection to the
// catalogue, the list's search index on it (KV_FOUND answers there), and one request at a time. A new request
// supersedes the one running: its statement is interrupted (a generation checked as SQLite steps) and its answer,
// whenever it comes, is never delivered, so an older list never replaces a newer one. The index is read whole
// even when superseded, as every next search needs it. Answers come on the owner's thread through answered().
class TitleListReader : public QObject
{
    Q_OBJECT
public:
    explicit TitleListReader(QObject *parent = nullptr);
    // Interrupts what runs and waits for the thread to end.
    ~TitleListReader() override;

    void read(TitleListRequest request);
    // Whether an answer to the last request is still to come.
    bool reading() const { return m_delivered != m_requested; }
    // A write is waiting for the catalogue: the running statement ends now and runs again after it.
    void yieldToWriter() { m_yield = true; }

    bool yieldRequested() const { return m_yield; }

    // For tests: called on the reader's thread as the list's rows are read (Reading, many times) and once an answer
    // is ready to be sent (Answered), with the request's generation (1 for the first).
    enum class Stage { Reading, Answered };
    void setTestHook(std::function<void(Stage, quint64)> hook);

Q_SIGNALS:
    void answered(TitleListAnswer &answer);

private:
    void run();
    // Reads one request on the reader's connection; nothing when it was superseded.
    std::optional<TitleListAnswer> answer(const TitleListRequest &request, quint64 generation);
    std::unique_ptr<Recordset> readRows(const TitleListRequest &request, const Condition &condition);
    void openFor(const QString &catalogue);
    void deliver(quint64 generation, std::shared_ptr<TitleListAnswer> answer);
    static int progress(void *self);

    const QString m_connection;
    QString m_openPath;
    QPair<quint64, quint64> m_openIdentity; // device and inode of the file opened
    std::unique_ptr<class TitleSearchIndex> m_index;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<TitleListRequest> m_pending;
    std::function<void(Stage, quint64)> m_hook;
    bool m_stopping = false;

    std::atomic<quint64> m_latest{0};  // the generation of the last request
    std::atomic<quint64> m_running{0}; // the generation the reader works on
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_yield{false};
    std::atomic<bool> m_supersedable{false}; // the running statement ends when a newer request comes
    quint64 m_requested = 0;                 // owner's thread
    quint64 m_delivered = 0;
    std::function<void(Stage, quint64)> m_runningHook; // the reader's copy

    std::thread m_thread;
};
