#include "textfile.h"

#include "failure.h"

#include <fcntl.h>

namespace {

// How much is written before the system is asked to start putting it on the disk.
constexpr qint64 kWriteBehindBytes = qint64(8) << 20;

}

TextFile::TextFile(const QString &path)
    : m_file(path)
{
    // The writers hand over large pieces: a second buffer would only copy them again.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        fail();
}

void TextFile::write(QByteArrayView bytes)
{
    if (m_file.write(bytes.data(), bytes.size()) != bytes.size())
        fail();
    m_written += bytes.size();
    // The finished file is flushed to the disk before it replaces the old one; a list of many megabytes would
    // then wait for all of it at the end. Asking for each piece to go out while the rest is written lets the disk
    // work beside the writer. Only a request: the flush at the end reports what failed.
    if (m_written - m_handedToDisk >= kWriteBehindBytes) {
        ::sync_file_range(m_file.handle(), m_handedToDisk, m_written - m_handedToDisk, SYNC_FILE_RANGE_WRITE);
        m_handedToDisk = m_written;
    }
}

void TextFile::close()
{
    if (!m_file.flush())
        fail();
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        fail();
}

void TextFile::fail()
{
    throw Failure(FailureNumber::FileIo, QStringLiteral("Cannot write the file '%1': %2")
                                             .arg(m_file.fileName(), m_file.errorString()));
}
