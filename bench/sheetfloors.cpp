/*
 * Splits a CSV file or scans an OpenDocument spreadsheet's content.xml with plain C loops, keeping
 * the cells' text the way a sheet reader must hand it on. The CSV path reads the whole file into
 * large-page anonymous memory, splits it in place, and records field ends and row starts in two
 * arrays of the same bound. KeptFields' destructor unmaps all three regions with the sizes
 * keepCsvFields gave them, so it must be the one that filled them. The ODS path unzips content.xml
 * through unzippedPart and hands each row's cells to a callback.
 */
#include "sheetfloors.h"

#include <QFile>
#include <cstdio>
#include <cstring>
#include <minizip/unzip.h>
#include <sys/mman.h>

namespace {

// Anonymous memory advised onto large pages, as the reader's room for a large sheet is, so the floor pays the
// same page faults per byte kept.
void *largeRoom(size_t bytes)
{
    void *room = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (room == MAP_FAILED)
        qFatal("The floor has no room");
    madvise(room, bytes, MADV_HUGEPAGE);
    return room;
}

}

// Each length must match the one largeRoom was given in keepCsvFields: bytes for the text, bytes +
// 1 words for each index array.
KeptFields::~KeptFields()
{
    munmap(text, bytes);
    munmap(fieldEnd, (bytes + 1) * sizeof(uint32_t));
    munmap(rowStart, (bytes + 1) * sizeof(uint32_t));
}

void keepCsvFields(const QString &path, KeptFields &kept)
{
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!file || std::fseek(file, 0, SEEK_END) != 0)
        qFatal("The floor cannot read %s", qUtf8Printable(path));
    // The file's size bounds its text, its fields and its rows: room for each, touched only as it is filled.
    kept.bytes = size_t(std::ftell(file));
    std::rewind(file);
    kept.text = static_cast<char *>(largeRoom(kept.bytes));
    kept.fieldEnd = static_cast<uint32_t *>(largeRoom((kept.bytes + 1) * sizeof(uint32_t)));
    kept.rowStart = static_cast<uint32_t *>(largeRoom((kept.bytes + 1) * sizeof(uint32_t)));
    const size_t read = std::fread(kept.text, 1, kept.bytes, file);
    std::fclose(file);
    // The fields are split in place: a write position trails the read one by the quotes and CRs left out.
    kept.rowStart[kept.rows++] = 0;
    bool quoted = false;
    char previous = 0;
    char *w = kept.text;
    // Example: the bytes "a""b",c then CR LF keep a"b and c. The first quote opens, a is kept, the
    // second quote closes, and the third, with the loop not in quotes and a quote just before it,
    // writes one quote and reopens. Then b is kept, the comma ends field 0 at offset 3, c is kept,
    // the CR is dropped and the LF ends field 1 and starts a row at field 2.
    for (const char *c = w, *end = c + read; c < end; previous = *c++) {
        if (*c == '"') {
            if (!quoted && previous == '"')
                *w++ = '"';
            quoted = !quoted;
        } else if (!quoted && (*c == ',' || *c == '\n')) {
            kept.fieldEnd[kept.fields++] = uint32_t(w - kept.text);
            if (*c == '\n')
                kept.rowStart[kept.rows++] = uint32_t(kept.fields);
        } else if (quoted || *c != '\r') {
            *w++ = *c;
        }
    }
}

QByteArray unzippedPart(const QString &path, const char *name)
{
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        qFatal("The floor cannot open %s", qUtf8Printable(path));
    QByteArray part;
    unz_file_info64 info{};
    if (unzLocateFile(zip, name, 0) == UNZ_OK
        && unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK
        && unzOpenCurrentFile(zip) == UNZ_OK) {
        // The buffer is sized from the entry's uncompressed size, and a read that returns any
        // other count empties it, so callers get either the whole part or nothing.
        part.resize(qsizetype(info.uncompressed_size));
        if (unzReadCurrentFile(zip, part.data(), unsigned(part.size())) != int(part.size()))
            part.clear();
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return part;
}

qint64 readOdsRows(const QString &path, const RawRow &row)
{
    const QByteArray part = unzippedPart(path, "content.xml");
    const char *c = part.constData();
    const char *end = c + part.size();
    std::vector<QByteArray> cells;
    std::vector<QByteArrayView> views;
    qint64 rows = 0;
    const auto finishRow = [&] {
        // The views point into this row's cells and are rebuilt for each row, so the callback may
        // use them only while it runs, before cells is cleared.
        views.assign(cells.begin(), cells.end());
        row(views);
        cells.clear();
        ++rows;
    };
    bool inRow = false;
    while ((c = static_cast<const char *>(std::memchr(c, '<', size_t(end - c))))) {
        ++c;
        // The character after the name must be a space, > or /, so a tag that only starts with
        // table:table-row, such as table:table-row-group, does not count as a row. A row is closed
        // when the next one opens or at the end of the file, and closing tags are not looked at.
        if (end - c >= 15 && std::memcmp(c, "table:table-row", 15) == 0
            && (c[15] == ' ' || c[15] == '>' || c[15] == '/')) {
            if (inRow)
                finishRow();
            inRow = true;
        } else if (end - c >= 7 && std::memcmp(c, "text:p>", 7) == 0) {
            const char *text = c + 7;
            const char *close = static_cast<const char *>(std::memchr(text, '<', size_t(end - text)));
            if (!close)
                break;
            QByteArray cell(text, close - text);
            if (cell.contains('&'))
                cell.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'").replace("&amp;", "&");
            cells.push_back(std::move(cell));
            c = close;
        }
    }
    if (inRow)
        finishRow();
    return rows;
}
