/*
 * Builds small test files byte by byte, in little-endian order, for the import tests to hand to
 * the readers: a zip archive of deflated parts, a compound document holding one stream, and legacy
 * Excel records to fill that stream. The put helpers append fixed-width integers, and set32
 * overwrites one already in place. zipArchive calls deflated once per part, and compoundFile calls
 * directoryEntry for its two directory entries. The biff functions return records that callers
 * join into a workbook stream and then wrap with compoundFile.
 */
#include "hostilefiles.h"

#include <QtEndian>
#include <cstring>
#include <zlib.h>

namespace {

void put16(QByteArray &bytes, quint16 value)
{
    char data[2];
    qToLittleEndian(value, data);
    bytes.append(data, 2);
}

void put32(QByteArray &bytes, quint32 value)
{
    char data[4];
    qToLittleEndian(value, data);
    bytes.append(data, 4);
}

void set32(QByteArray &bytes, qsizetype at, quint32 value)
{
    // Writes over bytes that already exist, so at plus 4 must lie inside bytes; it is used for
    // header fields at fixed offsets in a buffer of known size.
    qToLittleEndian(value, bytes.data() + at);
}

QByteArray deflated(const QByteArray &data)
{
    z_stream stream{};
    // Window bits of -15 give raw deflate data with no zlib header or trailer, which is what a zip
    // entry of method 8 holds; if the stream cannot be set up, the result is an empty array.
    if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // deflateBound is the most the whole input can grow to, so a single call with Z_FINISH always
    // has room to finish; the buffer is then cut to total_out.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    // Anything but Z_STREAM_END gives an empty array, so a failed part is stored with no data
    // rather than cut short.
    return result == Z_STREAM_END ? out : QByteArray();
}

// These are the allocation-table markers: an unused sector, the last sector of a chain, and a
// sector that holds the table itself. kSector is the size of every sector, the header sector
// included.
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSector = 0xFFFFFFFD;
constexpr int kSector = 512;

// Builds one 128-byte directory entry. The name is stored as UTF-16 code units, at most 31 of
// them. Its length is given in bytes and counts a two-byte terminator, so "Workbook" gives (8 + 1)
// * 2 = 18. Then come the type byte, the sibling and child links, the start sector and the size.
QByteArray directoryEntry(const QString &name, quint8 type, quint32 start, quint32 size)
{
    QByteArray entry(128, '\0');
    const qsizetype chars = qMin<qsizetype>(name.size(), 31);
    for (qsizetype i = 0; i < chars; ++i)
        qToLittleEndian(quint16(name.at(i).unicode()), entry.data() + 2 * i);
    qToLittleEndian(quint16((chars + 1) * 2), entry.data() + 64);
    entry[66] = char(type);
    qToLittleEndian(quint32(kFreeSector), entry.data() + 68); // no siblings, no child
    qToLittleEndian(quint32(kFreeSector), entry.data() + 72);
    // An entry of type 5 gets entry 1 as its child, and entry 1 is where compoundFile puts the
    // Workbook entry; an entry of any other type has no child.
    qToLittleEndian(quint32(type == 5 ? 1 : kFreeSector), entry.data() + 76);
    qToLittleEndian(start, entry.data() + 116);
    qToLittleEndian(size, entry.data() + 120);
    return entry;
}

}

QByteArray zipArchive(const QList<std::pair<QString, QByteArray>> &parts)
{
    QByteArray archive;
    QByteArray directory;
    for (const auto &[name, content] : parts) {
        const QByteArray packed = deflated(content);
        const QByteArray fileName = name.toUtf8();
        // The CRC covers the content before deflating, and the uncompressed size is that of the
        // same content.
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(content.constData()), uInt(content.size())));
        // Taken before the local header is appended, so the central entry points at the start of
        // this part's local header.
        const quint32 offset = quint32(archive.size());
        // The local header and the central entry share most of their fields. The central one adds
        // a version-made-by word before them, and the comment, disk, attribute and offset fields
        // after them; both end with the name.
        const auto header = [&](QByteArray &out, bool central) {
            put32(out, central ? 0x02014b50 : 0x04034b50);
            if (central)
                put16(out, 20); // made by
            put16(out, 20);     // needed to extract
            put16(out, 0);      // flags
            put16(out, 8);      // deflated
            put32(out, 0);      // time and date
            put32(out, crc);
            put32(out, quint32(packed.size()));
            put32(out, quint32(content.size()));
            put16(out, quint16(fileName.size()));
            put16(out, 0); // extra field
            if (central) {
                put16(out, 0); // comment
                put16(out, 0); // disk
                put16(out, 0); // internal attributes
                put32(out, 0); // external attributes
                put32(out, offset);
            }
            out += fileName;
        };
        header(archive, false);
        archive += packed;
        header(directory, true);
    }
    // The central directory follows the last part. The end record gives the part count twice, the
    // directory's size and this offset, so a reader starting from the end can find every part.
    const quint32 directoryOffset = quint32(archive.size());
    archive += directory;
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, quint16(parts.size()));
    put16(archive, quint16(parts.size()));
    put32(archive, quint32(directory.size()));
    put32(archive, directoryOffset);
    put16(archive, 0);
    return archive;
}

QByteArray compoundFile(const QByteArray &workbookStream, bool loopingDirectory)
{
    // Streams shorter than the cut-off live in the mini stream; padding keeps this one in plain sectors.
    QByteArray stream = workbookStream;
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    // Sectors are numbered from 0 after the header sector. The stream takes sectors 0 to
    // streamSectors - 1, the allocation table takes the next fatSectors sectors, and the directory
    // takes the one after those.
    const quint32 streamSectors = quint32((stream.size() + kSector - 1) / kSector);
    quint32 fatSectors = 1;
    // Each table sector holds 128 entries, and the table must cover the stream, itself and the
    // directory sector. A 4096-byte stream needs 8 + 1 + 1 = 10 entries, so one table sector is
    // enough.
    while ((streamSectors + fatSectors + 1) > fatSectors * (kSector / 4))
        ++fatSectors;
    const quint32 firstFat = streamSectors;
    const quint32 directorySector = streamSectors + fatSectors;

    QByteArray header(kSector, '\0');
    std::memcpy(header.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    qToLittleEndian(quint16(0x3E), header.data() + 24);
    qToLittleEndian(quint16(3), header.data() + 26);
    qToLittleEndian(quint16(0xFFFE), header.data() + 28);
    qToLittleEndian(quint16(9), header.data() + 30);
    qToLittleEndian(quint16(6), header.data() + 32);
    set32(header, 44, fatSectors);
    set32(header, 48, directorySector);
    // The cut-off written here is 4096, the size the stream was padded to, so the padded stream is
    // never below it.
    set32(header, 56, 4096);
    set32(header, 60, kEndOfChain);
    set32(header, 68, kEndOfChain);
    // The header lists the table sectors by number, up to 109 of them; the unused slots are marked
    // free.
    for (int i = 0; i < 109; ++i)
        set32(header, 76 + 4 * i, quint32(i) < fatSectors ? firstFat + quint32(i) : kFreeSector);

    QByteArray fat;
    for (quint32 sector = 0; sector < streamSectors; ++sector)
        put32(fat, sector + 1 < streamSectors ? sector + 1 : kEndOfChain);
    for (quint32 i = 0; i < fatSectors; ++i)
        put32(fat, kFatSector);
    // The directory's one sector ends its chain, or with loopingDirectory names itself as the
    // next, so following that chain never reaches an end.
    put32(fat, loopingDirectory ? directorySector : kEndOfChain);
    while (fat.size() < qsizetype(fatSectors) * kSector)
        put32(fat, kFreeSector);

    // Two 128-byte entries plus 256 zero bytes fill exactly one 512-byte sector. The root has no
    // mini stream, so its start is end-of-chain and its size is 0.
    QByteArray directory = directoryEntry(QStringLiteral("Root Entry"), 5, kEndOfChain, 0)
        + directoryEntry(QStringLiteral("Workbook"), 2, 0, quint32(stream.size())) + QByteArray(256, '\0');

    // Pads the stream to whole sectors so that the table and the directory begin at the sector
    // numbers the header gives.
    stream.append(QByteArray(qsizetype(streamSectors) * kSector - stream.size(), '\0'));
    return header + stream + fat + directory;
}

// A record is a 16-bit type, a 16-bit data length and the data, so data must stay under 65536
// bytes for its length to fit.
QByteArray biffRecord(quint16 type, const QByteArray &data)
{
    QByteArray record;
    put16(record, type);
    put16(record, quint16(data.size()));
    return record + data;
}

// The record carries sixteen data bytes: the version word, the kind, and twelve zero bytes.
QByteArray biffBof(quint16 kind)
{
    QByteArray data;
    put16(data, 0x0600);
    put16(data, kind);
    put32(data, 0);
    put32(data, 0);
    put32(data, 0);
    return biffRecord(0x0809, data);
}

QByteArray biffEof()
{
    return biffRecord(0x000A, QByteArray());
}

// position is the offset of the sheet's first record from the start of the stream. The name's
// length takes a single byte, so a name can have at most 255 characters.
QByteArray biffBoundSheet(quint32 position, const QByteArray &latin1Name)
{
    QByteArray data;
    put32(data, position);
    data += '\0'; // visible
    data += '\0'; // a worksheet
    data += char(latin1Name.size());
    data += '\0'; // one byte per character
    data += latin1Name;
    return biffRecord(0x0085, data);
}

// The data is the row, the column and a zero word, then the double's bits. The bits are copied out
// with memcpy and written little-endian, giving 14 data bytes in all.
QByteArray biffNumber(quint16 row, quint16 column, double value)
{
    QByteArray data;
    put16(data, row);
    put16(data, column);
    put16(data, 0);
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    char raw[8];
    qToLittleEndian(bits, raw);
    data.append(raw, 8);
    return biffRecord(0x0203, data);
}
