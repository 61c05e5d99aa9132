#pragma once

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>

// The parts of a zip-packed workbook. The central directory is checked before any part is unpacked: a file
// whose parts unpack to more than kMaxUnpackedBytes in all, or one packed past any real compression, is
// refused as a zip bomb. Every failure throws Failure with kBadFileFormat, naming the file.
class ZipArchive
{
public:
    explicit ZipArchive(const QString &path);
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // Part names compare without regard to case, as the packaging rules say.
    bool contains(const QString &name) const;
    qint64 unpackedSize(const QString &name) const;
    // The whole part; an absent part is an empty array.
    QByteArray read(const QString &name);
    // The part as a stream for an XML reader, read a piece at a time; null when the part is absent. Only one
    // part may be open at a time. A damaged part ends its stream early and sets partFailed().
    std::unique_ptr<QIODevice> open(const QString &name);
    bool partFailed() const { return m_partFailed; }
    // Unpacks the parts not read so far and checks them whole, so a damaged file is refused rather than read
    // in part; checkCancel is called between pieces, so Cancel is not held up by a large part. Throws Failure.
    void verifyRest(const std::function<void()> &checkCancel);

    static constexpr qint64 kMaxUnpackedBytes = qint64(512) * 1024 * 1024;
    // Text packs at most a few hundred to one; deflate cannot pass about a thousand to one.
    static constexpr qint64 kMaxRatio = 400;

    [[noreturn]] void damaged() const;

private:
    struct Entry
    {
        quint64 directoryOffset = 0;
        quint64 fileNumber = 0;
        qint64 unpacked = 0;
        bool read = false;
    };
    friend class ZipPartDevice;
    void readDirectory();
    void select(const Entry &entry);

    QString m_path;
    void *m_zip = nullptr;
    bool m_partFailed = false;
    QHash<QString, Entry> m_entries; // by folded name
};
