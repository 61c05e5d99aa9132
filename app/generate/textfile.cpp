#include "textfile.h"

#include "failure.h"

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
