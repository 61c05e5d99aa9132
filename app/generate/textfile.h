#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QString>

// A new text file written in pieces, every write checked: a full disk or a lost device fails the write
// that meets it, or close(), with Failure.
class TextFile
{
public:
    explicit TextFile(const QString &path);
    void write(QByteArrayView bytes);
    void close();

private:
    [[noreturn]] void fail();

    QFile m_file;
    qint64 m_written = 0;
    qint64 m_handedToDisk = 0; // what the system was asked to start writing out
};
