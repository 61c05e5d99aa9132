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
};
