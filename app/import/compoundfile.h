#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// The streams of a compound document (the container of legacy Office files), read from the file's bytes.
// Every chain of sectors is followed with a bound, so a damaged or hostile file cannot loop or reach outside
// itself. Failures throw Failure with kBadFileFormat, naming the file.
class CompoundFile
{
public:
    CompoundFile(const QString &path, QByteArray bytes);

    // The names of the streams at the top of the container.
    QStringList streamNames() const;
    bool contains(const QString &name) const;
    // A whole stream; empty when absent.
    QByteArray stream(const QString &name) const;

    [[noreturn]] void damaged() const;

private:
    struct Entry
    {
        QString name;
        int type = 0;
        quint32 start = 0;
        quint64 size = 0;
    };
    quint32 read32(qint64 offset) const;
    QByteArray chain(quint32 start, quint64 size, bool mini) const;
    const Entry *find(const QString &name) const;

    QString m_path;
    QByteArray m_bytes;
    int m_sectorSize = 512;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    QByteArray m_miniStream;
    quint32 m_miniCutoff = 4096;
    std::vector<Entry> m_entries;
};
