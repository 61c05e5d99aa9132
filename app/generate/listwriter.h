#pragma once

#include "listsource.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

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
// number of writes grows with the list.
class LineBuffer
{
public:
    explicit LineBuffer(ByteSink sink)
        : m_sink(std::move(sink))
    {
        m_text.reserve(kFlushSize + kFlushSize / 4);
    }

    QByteArray &text() { return m_text; }
    void endLine()
    {
        m_text += "\r\n";
        if (m_text.size() >= kFlushSize)
            flush();
    }
    void line(QByteArrayView text)
    {
        m_text += text;
        endLine();
    }
    void lineText(const QString &text) { line(QByteArrayView(text.toUtf8())); }
    void flush()
    {
        if (!m_text.isEmpty())
            m_sink(m_text);
        m_text.resize(0); // keeps the room for the next piece
    }

private:
    static constexpr qsizetype kFlushSize = 256 * 1024;
    ByteSink m_sink;
    QByteArray m_text;
};
