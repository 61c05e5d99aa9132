/*
 * Reads the streams of a compound document held in memory. The constructor checks the header, then
 * collects the sector ids of the allocation table from the header and the DIFAT chain, and loads
 * that table. It then reads the directory entries and, when there is one, the mini table and the
 * mini stream kept under the root entry. stream() finds an entry by name and follows its chain
 * through the main table, or through the mini table when the stream is below the cutoff.
 * Out-of-range offsets and chains that revisit a sector end in damaged(), which throws.
 */
#include "compoundfile.h"

#include "failure.h"
#include "workbook.h"

#include <QDir>
#include <QtEndian>

namespace {

// Any id from this value up ends a chain or a header list; every loop below tests for ids below
// it.
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr int kHeaderFatEntries = 109;
constexpr int kStorageEntry = 1;
constexpr int kStreamEntry = 2;
constexpr int kRootEntry = 5;

}

CompoundFile::CompoundFile(const QString &path, QByteArray bytes) : m_path(path), m_bytes(std::move(bytes))
{
    // The header fields read below all lie in its first 512 bytes.
    if (m_bytes.size() < 512)
        damaged();
    const quint16 sectorShift = qFromLittleEndian<quint16>(m_bytes.constData() + 30);
    const quint16 miniShift = qFromLittleEndian<quint16>(m_bytes.constData() + 32);
    // chain() reads mini sectors as 64 bytes, so no other mini size is accepted.
    if ((sectorShift != 9 && sectorShift != 12) || miniShift != 6)
        damaged();
    m_sectorSize = 1 << sectorShift;
    m_miniCutoff = read32(56);
    const quint32 fatSectors = read32(44);
    // This counts the header's slot too, so it is an upper bound on sector ids: a 5120-byte file
    // with 512-byte sectors gives (5120-512)/512+1 = 10.
    const qint64 sectorCount = (m_bytes.size() - m_sectorSize) / m_sectorSize + 1;
    if (fatSectors > quint32(sectorCount))
        damaged();

    // The sectors that hold the allocation table: 109 in the header, the rest in a chain of their own.
    std::vector<quint32> fatSectorIds;
    for (int i = 0; i < kHeaderFatEntries && fatSectorIds.size() < fatSectors; ++i)
        fatSectorIds.push_back(read32(76 + 4 * i));
    quint32 difat = read32(68);
    // With 512-byte sectors a DIFAT sector lists 127 ids; its last four bytes give the next DIFAT
    // sector.
    const int perDifat = m_sectorSize / 4 - 1;
    std::vector<bool> difatPassed(size_t(sectorCount), false);
    while (fatSectorIds.size() < fatSectors && difat < kEndOfChain) {
        if (difat >= quint64(sectorCount) || difatPassed[difat])
            damaged();
        difatPassed[difat] = true;
        // Sector n starts at (n+1)*sectorSize because the header fills the first slot.
        const qint64 base = qint64(difat + 1) * m_sectorSize;
        for (int i = 0; i < perDifat && fatSectorIds.size() < fatSectors; ++i)
            fatSectorIds.push_back(read32(base + 4 * i));
        difat = read32(base + 4 * perDifat);
    }
    if (fatSectorIds.size() < fatSectors)
        damaged();
    for (const quint32 sector : fatSectorIds) {
        const qint64 base = qint64(sector + 1) * m_sectorSize;
        for (int i = 0; i < m_sectorSize / 4; ++i)
            m_fat.push_back(read32(base + 4 * i));
    }

    // The directory has no known size (-1), so it is read until its chain ends.
    const QByteArray directory = chain(read32(48), quint64(-1), false);
    for (qsizetype offset = 0; offset + 128 <= directory.size(); offset += 128) {
        const char *entry = directory.constData() + offset;
        // The stored length counts bytes including the closing null and is capped at 64; dividing
        // by 2 and subtracting 1 leaves the characters.
        const int nameBytes = qMin<int>(qFromLittleEndian<quint16>(entry + 64), 64);
        Entry item;
        item.name = QString::fromUtf16(reinterpret_cast<const char16_t *>(entry), qMax(nameBytes / 2 - 1, 0));
        item.type = quint8(entry[66]);
        item.start = qFromLittleEndian<quint32>(entry + 116);
        item.size = qFromLittleEndian<quint32>(entry + 120); // the high half is unused in 512-byte files
        m_entries.push_back(item);
    }
    // The root entry's start and size locate the mini stream read below.
    if (m_entries.empty() || m_entries.front().type != kRootEntry)
        damaged();

    const quint32 miniFatStart = read32(60);
    if (miniFatStart < kEndOfChain) {
        const QByteArray miniFat = chain(miniFatStart, quint64(-1), false);
        for (qsizetype i = 0; i + 4 <= miniFat.size(); i += 4)
            m_miniFat.push_back(qFromLittleEndian<quint32>(miniFat.constData() + i));
        // The mini stream is read through the main table, so it must be loaded before any mini
        // chain is followed.
        m_miniStream = chain(m_entries.front().start, m_entries.front().size, false);
    }
}

quint32 CompoundFile::read32(qint64 offset) const
{
    if (offset < 0 || offset + 4 > m_bytes.size())
        damaged();
    return qFromLittleEndian<quint32>(m_bytes.constData() + offset);
}

QByteArray CompoundFile::chain(quint32 start, quint64 size, bool mini) const
{
    const std::vector<quint32> &table = mini ? m_miniFat : m_fat;
    const int unit = mini ? 64 : m_sectorSize;
    QByteArray data;
    quint32 sector = start;
    // A chain that comes back to a sector it passed loops: it is refused there, before it reads any more.
    std::vector<bool> passed(table.size(), false);
    while (sector < kEndOfChain && quint64(data.size()) < size) {
        if (sector >= table.size() || passed[sector])
            damaged();
        passed[sector] = true;
        if (mini) {
            const qint64 offset = qint64(sector) * unit;
            if (offset + unit > m_miniStream.size())
                damaged();
            data.append(m_miniStream.constData() + offset, unit);
        } else {
            const qint64 offset = qint64(sector + 1) * unit;
            if (offset >= m_bytes.size())
                damaged();
            // When the file ends inside a sector, only the bytes that exist are taken; the size
            // check below refuses a stream left too short.
            data.append(m_bytes.constData() + offset, qMin<qint64>(unit, m_bytes.size() - offset));
        }
        sector = table[sector];
    }
    // An exact size must be reached; any bytes past it from the last sector are cut off.
    if (size != quint64(-1)) {
        if (quint64(data.size()) < size)
            damaged();
        data.truncate(qsizetype(size));
    }
    return data;
}

const CompoundFile::Entry *CompoundFile::find(const QString &name) const
{
    for (const Entry &entry : m_entries) {
        // Only streams match, compared without case; the first match wins.
        if (entry.type == kStreamEntry && entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

QStringList CompoundFile::streamNames() const
{
    QStringList names;
    for (const Entry &entry : m_entries) {
        if (entry.type == kStreamEntry || entry.type == kStorageEntry)
            names << entry.name;
    }
    return names;
}

bool CompoundFile::contains(const QString &name) const
{
    return find(name) != nullptr;
}

QByteArray CompoundFile::stream(const QString &name) const
{
    const Entry *entry = find(name);
    if (!entry)
        return QByteArray();
    if (entry->size > quint64(m_bytes.size()))
        damaged();
    // A stream smaller than the cutoff (4096 unless the header says otherwise) lives in the mini
    // stream.
    return chain(entry->start, entry->size, entry->size < m_miniCutoff);
}

void CompoundFile::damaged() const
{
    throw Failure(kBadFileFormat, QStringLiteral("The Excel workbook '%1' is damaged and cannot be read.")
                                     .arg(QDir::toNativeSeparators(m_path)));
}
