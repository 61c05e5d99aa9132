#pragma once

#include "listsource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <charconv>
#include <cstring>
#include <functional>
#include <memory>

// Where a text list's bytes go: a file, or memory in tests. Throws Failure when they cannot be written.
using ByteSink = std::function<void(QByteArrayView bytes)>;

// Writes one kind of list: the heading, then each title in order, then the end. Every call throws Failure
// when its part cannot be written.
class ListWriter
{
public:
    virtual ~ListWriter() = default;
    virtual void begin() = 0;
    // index is the title's 0-based position in the list.
    virtual void row(qint64 index, const ListRow &row) = 0;
    virtual void end() = 0;
};

// The maker the lists name.
inline QString authorCredit()
{
    return QStringLiteral("the Kanvoro List team");
}

// Collects a text list's lines and hands them to the sink in large pieces, so neither memory nor the
// number of writes grows with the list. A list appends a few short pieces for every field of every title: the
// pieces are copied straight into room kept ready, with nothing else to check on the way.
class LineBuffer
{
public:
    explicit LineBuffer(ByteSink sink)
        : m_sink(std::move(sink))
        , m_bytes(std::make_unique<char[]>(size_t(kRoom)))
        , m_end(m_bytes.get())
        , m_limit(m_bytes.get() + kRoom)
    {
    }

    void append(QByteArrayView bytes)
    {
        const qsizetype size = bytes.size();
        if (size > m_limit - m_end)
            makeRoom(size);
        if (size > 0)
            std::memcpy(m_end, bytes.data(), size_t(size));
        m_end += size;
    }
    void append(char c)
    {
        if (m_end == m_limit)
            makeRoom(1);
        *m_end++ = c;
    }
    void appendNumber(qint64 number)
    {
        if (m_limit - m_end < 24)
            makeRoom(24);
        m_end = std::to_chars(m_end, m_limit, number).ptr;
    }
    void endLine()
    {
        append(QByteArrayView("\r\n"));
        if (m_end - m_bytes.get() >= kFlushSize)
            flush();
    }
    void line(QByteArrayView text)
    {
        append(text);
        endLine();
    }
    void lineText(const QString &text) { line(QByteArrayView(text.toUtf8())); }
    void flush()
    {
        if (m_end != m_bytes.get())
            m_sink(QByteArrayView(m_bytes.get(), m_end - m_bytes.get()));
        m_end = m_bytes.get();
    }

private:
    static constexpr qsizetype kFlushSize = 256 * 1024;
    static constexpr qsizetype kRoom = kFlushSize + kFlushSize / 4;

    // What is collected goes to the sink first; a piece longer than the room (a very long comment) gets room of
    // its own size.
    void makeRoom(qsizetype size)
    {
        flush();
        if (size > m_limit - m_end) {
            m_bytes = std::make_unique<char[]>(size_t(size));
            m_end = m_bytes.get();
            m_limit = m_end + size;
        }
    }

    ByteSink m_sink;
    std::unique_ptr<char[]> m_bytes;
    char *m_end;
    char *m_limit;
};
