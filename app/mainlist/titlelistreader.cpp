#include "titlelistreader.h"

#include "catalogue.h"
#include "filtervalues.h"
#include "recordset.h"
#include "sqlstatement.h"
#include "titlesearchindex.h"

#include <QFile>
#include <sqlite3.h>
#include <sys/stat.h>

namespace {

// SQLite asks whether to go on every this many steps of its program: often enough that a superseded statement
// ends at once, seldom enough to cost nothing.
constexpr int kProgressSteps = 100;
// A read that writers keep stopping is given up after this many, and reported.
constexpr int kMostYields = 50;

std::atomic<int> g_readers{0};

// The file a path names now: a catalogue rebuilt and renamed over the old one is another file.
QPair<quint64, quint64> fileIdentity(const QString &path)
{
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {0, 0};
    return {quint64(info.st_dev), quint64(info.st_ino)};
}

}

TitleListReader::TitleListReader(QObject *parent)
    : QObject(parent)
    , m_connection(QStringLiteral("titleListReader%1").arg(++g_readers))
{
    m_thread = std::thread([this] { run(); });
}

TitleListReader::~TitleListReader()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_stop = true;
    m_wake.notify_one();
    m_thread.join();
}

void TitleListReader::read(TitleListRequest request)
{
    const quint64 generation = ++m_requested;
    {
        const std::lock_guard lock(m_mutex);
        m_pending = std::move(request);
        m_latest = generation;
    }
    m_wake.notify_one();
}

void TitleListReader::setTestHook(std::function<void(Stage, quint64)> hook)
{
    const std::lock_guard lock(m_mutex);
    m_hook = std::move(hook);
}

void TitleListReader::run()
{
    for (;;) {
        TitleListRequest request;
        quint64 generation = 0;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_pending.has_value(); });
            if (m_stopping)
                break;
            request = std::move(*m_pending);
            m_pending.reset();
            generation = m_latest;
            m_runningHook = m_hook;
        }
        m_running = generation;
        std::optional<TitleListAnswer> result = answer(request, generation);
        if (result) {
            if (m_runningHook)
                m_runningHook(Stage::Answered, generation);
            auto shared = std::make_shared<TitleListAnswer>(std::move(*result));
            // Posted to this object: an answer still on its way when the reader goes is dropped with it.
            QMetaObject::invokeMethod(this, [this, generation, shared] { deliver(generation, shared); },
                                      Qt::QueuedConnection);
        }
        // A test's hook may be gone once its request is over.
        m_runningHook = {};
    }
    m_index.reset();
    removeCatalogueReader(m_connection);
}

void TitleListReader::deliver(quint64 generation, std::shared_ptr<TitleListAnswer> answer)
{
    // An answer to anything but the last request is never shown.
    if (generation != m_requested)
        return;
    m_delivered = generation;
    Q_EMIT answered(*answer);
}

int TitleListReader::progress(void *self)
{
    auto *reader = static_cast<TitleListReader *>(self);
    if (reader->m_runningHook && reader->m_supersedable)
        reader->m_runningHook(Stage::Reading, reader->m_running);
    const bool superseded = reader->m_supersedable && reader->m_latest != reader->m_running;
    return (reader->m_stop || reader->m_yield || superseded) ? 1 : 0;
}

void TitleListReader::openFor(const QString &catalogue)
{
    // The same file still: the open connection sees every commit made since.
    const QPair<quint64, quint64> identity = fileIdentity(catalogue);
    if (m_index && catalogue == m_openPath && identity == m_openIdentity)
        return;
    m_index.reset();
    m_openPath.clear();
    removeCatalogueReader(m_connection);
    const QSqlDatabase db = openCatalogueReader(m_connection, catalogue);
    sqlite3_progress_handler(sqliteHandle(db), kProgressSteps, progress, this);
    auto index = std::make_unique<TitleSearchIndex>();
    index->attach(db);
    m_index = std::move(index);
    m_openPath = catalogue;
    m_openIdentity = identity;
}

std::optional<TitleListAnswer> TitleListReader::answer(const TitleListRequest &request, quint64 generation)
{
    const auto superseded = [this, generation] { return m_stop || m_latest != generation; };
    TitleListAnswer result;
    result.procName = request.procName;
    result.keptTitle = request.keepTitle;
    for (int attempt = 0;; ++attempt) {
        m_yield = false;
        try {
            openFor(request.catalogue);
            const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            // Where the search looks is read only for a filter: a damaged optional field table leaves Show working.
            const SearchScope scope = request.filter.isEmpty() ? SearchScope{} : SearchScope::of(db);
            const QString key = searchKey(request.filter.search);
            if (!key.isEmpty()) {
                // Read whole even when a newer key comes: that key needs it too.
                m_index->update(db, scope);
                m_index->find(key);
            }
            if (superseded())
                return {};
            const Condition narrowed = request.filter.isEmpty()
                ? Condition{}
                : titleFilterCondition(request.filter, scope, SearchForm::FoundByIndex);
            m_supersedable = true;
            result.rows = readRows(request, joinConditions(request.show, narrowed));
            if (!request.filter.isEmpty())
                result.showTotal = countTitles(db, request.show);
            m_supersedable = false;
            if (!request.keepTitle.isEmpty()) {
                const int field = result.rows->fieldIndex(QStringLiteral("ANIMEID"));
                const int count = result.rows->recordCount();
                for (int row = 0; row < count && result.keptRow < 0; ++row) {
                    if (result.rows->fetchedValue(row, field).toString().trimmed() == request.keepTitle)
                        result.keptRow = row;
                }
            }
            if (superseded())
                return {};
            return result;
        } catch (const std::exception &error) {
            m_supersedable = false;
            result.rows.reset();
            if (superseded())
                return {};
            // A write stopped the read: it runs again once the write is done.
            if (m_yield && attempt < kMostYields)
                continue;
            const auto *failure = dynamic_cast<const Failure *>(&error);
            result.failure = failure ? *failure
                                     : Failure(FailureNumber::InternalError, QString::fromLocal8Bit(error.what()));
            return result;
        }
    }
}

std::unique_ptr<Recordset> TitleListReader::readRows(const TitleListRequest &request, const Condition &condition)
{
    auto rows = std::make_unique<Recordset>();
    rows->open(m_connection, request.select, request.order);
    rows->setFilter(condition.sql, condition.values);
    rows->setSort(request.sort);
    rows->recordCount();
    return rows;
}
