/*
 * Reads a list source on a thread of its own into batches of up to 256 rows and hands them to
 * next() as views. Each row's values and title are copied end to end into one string, with their
 * end offsets. At most four filled batches wait at once, and used batches go back to a spare pile
 * so their buffers keep their capacity. A failure in the reader is stored and rethrown by next()
 * once the rows read before it are used up.
 */
#include "readahead.h"

namespace {

constexpr int kRowsPerBatch = 256;
// How many batches may wait to be written: enough to keep both sides busy, few enough to keep memory flat.
constexpr size_t kBatchesAhead = 4;

}

// Each row is its values plus the title; the count is taken from the source's row before the
// reader thread starts.
ReadAhead::ReadAhead(ListSource &source)
    : m_source(source)
    , m_valuesPerRow(source.row().values.size() + 1)
    , m_reader([this] { read(); })
{
    m_row.values.resize(m_valuesPerRow - 1);
}

ReadAhead::~ReadAhead()
{
    {
        const std::lock_guard lock(m_mutex);
        // Set under the lock so the reader's wait predicate sees it; a reader in the middle of a
        // batch stops at its next wait.
        m_stop = true;
    }
    m_changed.notify_all();
    m_reader.join();
}

void ReadAhead::read()
{
    try {
        for (;;) {
            Batch batch;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_stop || m_full.size() < kBatchesAhead; });
                if (m_stop)
                    return;
                if (!m_spare.empty()) {
                    batch = std::move(m_spare.back());
                    m_spare.pop_back();
                }
            }
            batch.text.clear(); // keeps the room
            batch.ends.clear();
            batch.rows = 0;
            bool more = true;
            // more is assigned only when another row is asked for, so a batch that fills at 256
            // rows leaves it true.
            while (batch.rows < kRowsPerBatch && (more = m_source.next())) {
                const ListRow &row = m_source.row();
                for (const QByteArrayView value : row.values) {
                    batch.text.append(value.data(), size_t(value.size()));
                    batch.ends.push_back(qsizetype(batch.text.size()));
                }
                batch.text.append(row.title.data(), size_t(row.title.size()));
                batch.ends.push_back(qsizetype(batch.text.size()));
                ++batch.rows;
            }
            {
                const std::lock_guard lock(m_mutex);
                // An empty batch means the source had no rows left, and it is not queued.
                if (batch.rows > 0)
                    m_full.push_back(std::move(batch));
                m_readerDone = !more;
            }
            m_changed.notify_all();
            if (!more)
                return;
        }
    } catch (...) {
        {
            const std::lock_guard lock(m_mutex);
            m_error = std::current_exception();
            m_readerDone = true;
        }
        m_changed.notify_all();
    }
}

bool ReadAhead::next()
{
    if (m_rowInBatch >= m_current.rows) {
        std::unique_lock lock(m_mutex);
        // The default-made batch m_current starts with has no rows and is not kept. The notify
        // wakes a reader that may be waiting for the room freed when this batch left m_full.
        if (m_current.rows > 0)
            m_spare.push_back(std::move(m_current));
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_full.empty() || m_readerDone; });
        if (m_full.empty()) {
            // The rows read before a failure are all written first, so the failure names the title it met.
            if (m_error)
                std::rethrow_exception(m_error);
            m_current = {};
            return false;
        }
        m_current = std::move(m_full.front());
        m_full.pop_front();
        m_rowInBatch = 0;
        m_valueInBatch = 0;
    }
    // Value i runs from ends[i-1] (0 for the first) to ends[i]. For example, values "ab" and "c"
    // with title "xyz" give text "abcxyz" and ends 2, 3, 6, so the title starts at 3 with length
    // 3.
    const auto valueAt = [this](size_t index) {
        const qsizetype start = index == 0 ? 0 : m_current.ends[index - 1];
        return QByteArrayView(m_current.text.data() + start, m_current.ends[index] - start);
    };
    for (size_t i = 0; i + 1 < m_valuesPerRow; ++i)
        m_row.values[i] = valueAt(m_valueInBatch + i);
    m_row.title = valueAt(m_valueInBatch + m_valuesPerRow - 1);
    m_valueInBatch += m_valuesPerRow;
    ++m_rowInBatch;
    return true;
}
