#pragma once

#include "listsource.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A list source's titles read ahead on a thread of their own, a batch at a time, so reading the catalogue and
// writing the list go on side by side on two cores. The source is the reader's alone until this is destroyed.
class ReadAhead
{
public:
    explicit ReadAhead(ListSource &source);
    // Stops the reader (it finishes the batch it is reading) and waits for it.
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    // Moves to the next title; false after the last. Throws what reading the source threw, where it threw it.
    bool next();
    // The current title, valid until the next call of next().
    const ListRow &row() const { return m_row; }

private:
    // Rows copied out of the source: every value of a row, its title last, one after the other in `text`.
    struct Batch
    {
        std::string text; // appended to as plainly as can be: every value of every title passes here
        std::vector<qsizetype> ends; // where each value ends in `text`
        int rows = 0;
    };

    void read();

    ListSource &m_source;
    const size_t m_valuesPerRow;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_full;  // read, not yet written
    std::vector<Batch> m_spare; // written, to be filled again
    bool m_readerDone = false;
    bool m_stop = false;
    std::exception_ptr m_error;

    Batch m_current;
    int m_rowInBatch = 0;
    size_t m_valueInBatch = 0;
    ListRow m_row;
    std::thread m_reader; // last: started once everything it uses is in place
};
