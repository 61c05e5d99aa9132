#include "ziparchive.h"

#include "failure.h"
#include "workbook.h"

#include <QDir>
#include <QFile>

#include <minizip/unzip.h>

namespace {

// Parts are found by name without regard to case or a leading slash, as the packaging rules say.
QString partKey(const QString &name)
{
    QString key = name.toCaseFolded();
    if (key.startsWith(u'/'))
        key.remove(0, 1);
    return key;
}

[[noreturn]] void zipBomb(const QString &path)
{
    throw Failure(kBadFileFormat, QStringLiteral("The file '%1' is not a spreadsheet the program reads: its packed "
                                                "parts would unpack to more than %2 MB, far more than any list of "
                                                "titles holds.")
                                     .arg(QDir::toNativeSeparators(path))
                                     .arg(ZipArchive::kMaxUnpackedBytes / (1024 * 1024)));
}

}

// One part being unpacked; it ends the archive's current-file read when it is destroyed.
class ZipPartDevice final : public QIODevice
{
public:
    ZipPartDevice(ZipArchive &archive, qint64 size) : m_archive(archive), m_left(size)
    {
        if (unzOpenCurrentFile(m_archive.m_zip) != UNZ_OK)
            m_archive.damaged();
        m_opened = true;
        QIODevice::open(QIODevice::ReadOnly);
    }
    ~ZipPartDevice() override
    {
        if (m_opened)
            unzCloseCurrentFile(m_archive.m_zip);
    }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return m_left + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_left <= 0)
            return finish();
        const int wanted = int(qMin<qint64>(qMin<qint64>(maxSize, m_left), 1 << 20));
        // Qt asks for nothing now and then; the library's 0 for that is no sign of damage.
        if (wanted <= 0)
            return 0;
        const int got = unzReadCurrentFile(m_archive.m_zip, data, unsigned(wanted));
        if (got <= 0) // damaged, or shorter than the directory said
            return fail();
        m_left -= got;
        return got;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 finish()
    {
        if (m_opened) {
            m_opened = false;
            // A part longer than the directory said, or whose check sum fails, is damaged.
            char extra = 0;
            const bool longer = unzReadCurrentFile(m_archive.m_zip, &extra, 1) != 0;
            if (unzCloseCurrentFile(m_archive.m_zip) != UNZ_OK || longer)
                return fail();
        }
        return 0;
    }
    // No exception crosses the XML reader: the failure is kept for the archive's owner to see.
    qint64 fail()
    {
        m_archive.m_partFailed = true;
        m_left = 0; // the stream ends here, so no reader waits for more
        return -1;
    }

    ZipArchive &m_archive;
    qint64 m_left;
    bool m_opened = false;
};

ZipArchive::ZipArchive(const QString &path) : m_path(path)
{
    m_zip = unzOpen64(QFile::encodeName(path).constData());
    if (!m_zip)
        damaged(); // a cut-off file has no central directory
    try {
        readDirectory();
    } catch (...) {
        // No destructor runs for an object whose constructor failed.
        unzClose(m_zip);
        m_zip = nullptr;
        throw;
    }
}

void ZipArchive::readDirectory()
{
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(m_zip, &global) != UNZ_OK)
        damaged();
    qint64 total = 0;
    int status = unzGoToFirstFile(m_zip);
    while (status == UNZ_OK) {
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(m_zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            damaged();
        const qint64 unpacked = qint64(qMin<quint64>(info.uncompressed_size, quint64(kMaxUnpackedBytes) + 1));
        total += unpacked;
        if (total > kMaxUnpackedBytes)
            zipBomb(m_path);
        // Small parts may pack well past the ratio (a run of blanks); only a large one is a bomb.
        if (unpacked > 1024 * 1024 && unpacked / qMax<quint64>(info.compressed_size, 1) > quint64(kMaxRatio))
            zipBomb(m_path);
        unz64_file_pos position{};
        if (unzGetFilePos64(m_zip, &position) != UNZ_OK)
            damaged();
        m_entries.insert(partKey(QString::fromUtf8(name, qsizetype(qstrnlen(name, sizeof name)))),
                         Entry{position.pos_in_zip_directory, position.num_of_file, unpacked});
        status = unzGoToNextFile(m_zip);
    }
    if (status != UNZ_END_OF_LIST_OF_FILE)
        damaged();
}

ZipArchive::~ZipArchive()
{
    if (m_zip)
        unzClose(m_zip);
}

bool ZipArchive::contains(const QString &name) const
{
    return m_entries.contains(partKey(name));
}

qint64 ZipArchive::unpackedSize(const QString &name) const
{
    return m_entries.value(partKey(name)).unpacked;
}

void ZipArchive::select(const Entry &entry)
{
    unz64_file_pos position{entry.directoryOffset, entry.fileNumber};
    if (unzGoToFilePos64(m_zip, &position) != UNZ_OK)
        damaged();
}

std::unique_ptr<QIODevice> ZipArchive::open(const QString &name)
{
    const auto found = m_entries.find(partKey(name));
    if (found == m_entries.end())
        return nullptr;
    found->read = true;
    select(*found);
    m_partFailed = false;
    return std::make_unique<ZipPartDevice>(*this, found->unpacked);
}

QByteArray ZipArchive::read(const QString &name)
{
    const std::unique_ptr<QIODevice> part = open(name);
    if (!part)
        return QByteArray();
    QByteArray content;
    content.reserve(unpackedSize(name));
    char buffer[65536];
    for (qint64 got; (got = part->read(buffer, sizeof buffer)) > 0;)
        content.append(buffer, got);
    if (m_partFailed)
        damaged();
    return content;
}

void ZipArchive::verifyRest(const std::function<void()> &checkCancel)
{
    for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry) {
        if (entry->read || entry.key().endsWith(u'/'))
            continue;
        entry->read = true;
        select(*entry);
        m_partFailed = false;
        ZipPartDevice part(*this, entry->unpacked);
        char buffer[65536];
        while (part.read(buffer, sizeof buffer) > 0)
            checkCancel();
        if (m_partFailed)
            damaged();
    }
}

void ZipArchive::damaged() const
{
    throw Failure(kBadFileFormat, QStringLiteral("The file '%1' is damaged or cut short, or is not a spreadsheet the "
                                                "program reads.")
                                     .arg(QDir::toNativeSeparators(m_path)));
}
