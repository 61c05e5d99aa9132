#include "failure.h"
#include "sheetcells.h"
#include "westerntext.h"
#include "workbookbuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cstring>

namespace {

constexpr qint64 kChunkBytes = 256 * 1024;
const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);

[[noreturn]] void badQuotes(const QString &path, int line)
{
    throw Failure(kBadFileFormat, QStringLiteral("The file '%1' is not well-formed comma-separated text: the quotes "
                                                "of line %2 do not match.")
                                     .arg(QDir::toNativeSeparators(path))
                                     .arg(line));
}

// Whether bytes are UTF-8, fed a piece at a time (a character may be cut by a piece's end). Runs of plain ASCII,
// most of any list, are passed eight bytes at a time.
class Utf8Check
{
public:
    void feed(const char *data, qsizetype size)
    {
        const auto *s = reinterpret_cast<const unsigned char *>(data);
        const auto *end = s + size;
        while (s < end && !m_bad) {
            if (m_need == 0) {
                while (end - s >= 8) {
                    quint64 word;
                    std::memcpy(&word, s, 8);
                    if (word & 0x8080808080808080ULL)
                        break;
                    s += 8;
                }
                if (s == end)
                    break;
                start(*s++);
            } else {
                const unsigned char c = *s++;
                m_bad = c < m_low || c > m_high;
                m_low = 0x80;
                m_high = 0xBF;
                --m_need;
            }
        }
    }
    bool valid() const { return !m_bad && m_need == 0; }

private:
    // A character's first byte: how many follow it, and the range of the next one (which rules out overlong
    // forms, surrogates and values past U+10FFFF).
    void start(unsigned char c)
    {
        m_low = 0x80;
        m_high = 0xBF;
        if (c < 0x80)
            return;
        if (c >= 0xC2 && c <= 0xDF)
            m_need = 1;
        else if (c == 0xE0)
            m_need = 2, m_low = 0xA0;
        else if (c == 0xED)
            m_need = 2, m_high = 0x9F;
        else if (c >= 0xE1 && c <= 0xEF)
            m_need = 2;
        else if (c == 0xF0)
            m_need = 3, m_low = 0x90;
        else if (c >= 0xF1 && c <= 0xF3)
            m_need = 3;
        else if (c == 0xF4)
            m_need = 3, m_high = 0x8F;
        else
            m_bad = true;
    }

    int m_need = 0;
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
    bool m_bad = false;
};

// Comma-separated text read a piece at a time, so a million rows take no more memory than their cells. A field
// is stored straight from the piece it lies in; only one holding doubled quotes or a line break is rewritten
// first. Fields are kept as written ("8.20" stays "8.20"). Text that is not UTF-8 is the Western code page.
class CsvParser
{
public:
    CsvParser(WorkbookBuilder &builder, SheetCells &cells, bool western, char separator)
        : m_builder(builder), m_cells(cells), m_western(western), m_separator(separator)
    {
        m_cells.startRow(0);
        for (const char stop : {separator, '"', '\r', '\n'})
            m_stops[static_cast<unsigned char>(stop)] = true;
    }

    // Takes what it can of the bytes and gives how many it took. A field or a line end cut by the piece's end
    // waits for the next piece, which starts with what was not taken; the reading of that field goes on where
    // it stopped, so a long field is never scanned twice.
    qsizetype feed(const char *data, qsizetype size, bool last)
    {
        qsizetype i = m_resume;
        while (i < size) {
            switch (m_state) {
            case State::FieldStart: {
                const char c = data[i];
                if (c == m_separator) {
                    ++m_column;
                    ++i;
                } else if (c == '"') {
                    m_state = State::Quoted;
                    m_begin = i + 1;
                    m_rewrite = false;
                    ++i;
                } else if (c == '\r' || c == '\n') {
                    const qsizetype after = lineEndAfter(data, i, size, last);
                    if (after < 0)
                        return keep(i, i);
                    i = after;
                    lineEnd();
                } else {
                    m_state = State::Unquoted;
                    m_begin = i;
                }
                break;
            }
            case State::Unquoted: {
                while (i < size && !m_stops[static_cast<unsigned char>(data[i])])
                    ++i;
                checkLength(i);
                if (i == size)
                    break;
                if (data[i] == '"')
                    badQuotes(m_builder.path(), m_line);
                store(QByteArrayView(data + m_begin, i - m_begin));
                m_state = State::FieldStart;
                if (data[i] == m_separator) {
                    ++m_column;
                    ++i;
                }
                break;
            }
            case State::Quoted: {
                while (i < size && data[i] != '"' && data[i] != '\r' && data[i] != '\n')
                    ++i;
                checkLength(i);
                if (i == size)
                    break;
                if (data[i] != '"') {
                    // A line break inside quotes is part of the field, whichever way it was written.
                    const qsizetype after = lineEndAfter(data, i, size, last);
                    if (after < 0)
                        return keep(m_begin - 1, i);
                    m_rewrite = true;
                    ++m_line;
                    i = after;
                } else if (i + 1 == size && !last) {
                    return keep(m_begin - 1, i);
                } else if (i + 1 < size && data[i + 1] == '"') {
                    m_rewrite = true;
                    i += 2;
                } else {
                    storeQuoted(QByteArrayView(data + m_begin, i - m_begin));
                    ++i;
                    m_state = State::AfterQuoted;
                }
                break;
            }
            case State::AfterQuoted: {
                const char c = data[i];
                m_state = State::FieldStart;
                if (c == m_separator) {
                    ++m_column;
                    ++i;
                } else if (c != '\r' && c != '\n') {
                    badQuotes(m_builder.path(), m_line);
                }
                break;
            }
            }
        }
        // The piece ends inside a field: it is taken up again from its first byte.
        if (m_state == State::Unquoted)
            return keep(m_begin, size);
        if (m_state == State::Quoted)
            return keep(m_begin - 1, size);
        return keep(size, size);
    }

    void finish(const char *data, qsizetype size)
    {
        if (m_state == State::Quoted)
            badQuotes(m_builder.path(), m_line);
        if (m_state == State::Unquoted)
            store(QByteArrayView(data + m_begin, size - m_begin));
        if (m_state != State::FieldStart || m_column > 0)
            ++m_column;
    }

private:
    enum class State { FieldStart, Unquoted, Quoted, AfterQuoted };

    // What is left untaken from `from` on, reading to go on at `at`; the bytes taken.
    qsizetype keep(qsizetype from, qsizetype at)
    {
        m_resume = at - from;
        m_begin -= from;
        return from;
    }

    // Where the line end at `at` ends: CR LF, CR CR LF (written by some Windows programs) and a lone CR each
    // end one line. -1 when the piece ends too soon to tell.
    static qsizetype lineEndAfter(const char *data, qsizetype at, qsizetype size, bool last)
    {
        if (data[at] == '\n')
            return at + 1;
        if (!last && at + 2 >= size)
            return -1;
        if (at + 1 < size && data[at + 1] == '\n')
            return at + 2;
        if (at + 2 < size && data[at + 1] == '\r' && data[at + 2] == '\n')
            return at + 3;
        return at + 1;
    }

    // A field never grows past the longest cell, however its quotes are (not) closed.
    void checkLength(qsizetype at)
    {
        if (at - m_begin > SheetCells::kMaxCellChars)
            m_builder.damaged(QStringLiteral("a cell holds more than %1 characters").arg(SheetCells::kMaxCellChars));
    }

    void lineEnd()
    {
        m_column = 0;
        ++m_line;
        ++m_row;
        m_cells.startRow(m_row);
    }

    void store(QByteArrayView field)
    {
        if (!field.isEmpty()) {
            if (m_western)
                m_cells.addCell(m_column, QByteArrayView(fromWestern(field.toByteArray()).toUtf8()));
            else
                m_cells.addCell(m_column, field);
        }
    }

    // A quoted field's text: doubled quotes made single, each line end one line feed.
    void storeQuoted(QByteArrayView field)
    {
        if (!m_rewrite)
            return store(field);
        m_field.resize(0);
        for (qsizetype i = 0; i < field.size(); ++i) {
            const char c = field[i];
            if (c == '"') {
                ++i; // the first of two
            } else if (c == '\r') {
                i = lineEndAfter(field.data(), i, field.size(), true) - 1;
                m_field.append('\n');
                continue;
            }
            m_field.append(field[i]);
        }
        store(m_field);
    }

    WorkbookBuilder &m_builder;
    SheetCells &m_cells;
    bool m_western;
    char m_separator;
    std::array<bool, 256> m_stops{};
    State m_state = State::FieldStart;
    qsizetype m_begin = 0;  // where the field being read starts in the piece
    qsizetype m_resume = 0; // where to go on reading in the next piece
    bool m_rewrite = false;
    QByteArray m_field;
    int m_row = 0;
    int m_column = 0;
    int m_line = 1;
};

// The separator of the first line outside quotes: a comma, or else the semicolon or tab that lists saved
// where the comma is the decimal sign use.
char separatorOf(QByteArrayView start)
{
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (const char c : start) {
        if (c == '"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == '\n' || c == '\r')
            break;
        else if (c == ',')
            ++commas;
        else if (c == ';')
            ++semicolons;
        else if (c == '\t')
            ++tabs;
    }
    if (commas == 0 && (semicolons > 0 || tabs > 0))
        return tabs > semicolons ? '\t' : ';';
    return ',';
}

// The file read into one buffer a piece at a time, what a piece's reader left untaken moved to its front.
class PieceReader
{
public:
    PieceReader(WorkbookBuilder &builder, QFile &file) : m_builder(builder), m_file(file) {}

    // Reads the next piece after the `kept` bytes at the buffer's end; false at the end of the file.
    bool next(qsizetype kept)
    {
        if (kept > 0)
            std::memmove(m_buffer.data(), m_buffer.constData() + m_size - kept, size_t(kept));
        if (m_buffer.size() < kept + kChunkBytes)
            m_buffer.resize(kept + kChunkBytes);
        const qint64 read = m_file.read(m_buffer.data() + kept, kChunkBytes);
        if (read < 0)
            m_builder.damaged();
        m_size = kept + read;
        return read > 0;
    }
    const char *data() const { return m_buffer.constData(); }
    qsizetype size() const { return m_size; }

private:
    WorkbookBuilder &m_builder;
    QFile &m_file;
    QByteArray m_buffer;
    qsizetype m_size = 0;
};

}

void readCsv(WorkbookBuilder &builder)
{
    QFile file(builder.path());
    if (!file.open(QIODevice::ReadOnly))
        builder.damaged();
    const qint64 size = file.size();
    if (size == 0)
        builder.damaged(QStringLiteral("it is empty"));

    // A first pass settles the encoding, so every field of the file is read the same way, and counts the
    // separators and line ends, which bound the cells and rows to make room for.
    Utf8Check utf8;
    QByteArray start;
    char separator = ',';
    qint64 separators = 0;
    qint64 lineEnds = 0;
    {
        PieceReader pieces(builder, file);
        for (qint64 done = 0; pieces.next(0);) {
            const QByteArrayView piece(pieces.data(), pieces.size());
            if (start.isEmpty()) {
                start = piece.first(qMin(piece.size(), qsizetype(64 * 1024))).toByteArray();
                separator = separatorOf(start);
            }
            if (std::memchr(piece.data(), 0, size_t(piece.size())))
                builder.damaged(QStringLiteral("it holds bytes no text file holds"));
            utf8.feed(piece.data(), piece.size());
            for (const char c : piece) {
                separators += c == separator;
                lineEnds += (c == '\n') | (c == '\r');
            }
            done += piece.size();
            builder.progress(done, size * 2);
        }
    }
    const bool western = !utf8.valid();
    if (!file.seek(0))
        builder.damaged();

    SheetCells &cells = builder.addSheet(QFileInfo(builder.path()).completeBaseName());
    cells.reserve(separators + lineEnds + 1, lineEnds + 1, western ? size * 3 : size);
    CsvParser parser(builder, cells, western, separator);
    PieceReader pieces(builder, file);
    qsizetype kept = 0;
    qint64 done = 0;
    bool first = true;
    while (true) {
        const bool last = !pieces.next(kept);
        const char *data = pieces.data();
        qsizetype from = 0;
        if (first && QByteArrayView(data, pieces.size()).startsWith(kUtf8Bom))
            from = kUtf8Bom.size();
        first = false;
        from += parser.feed(data + from, pieces.size() - from, last);
        kept = pieces.size() - from;
        done = qMin(size, done + kChunkBytes);
        builder.progress(size + done, size * 2);
        if (last) {
            parser.finish(data + from, kept);
            break;
        }
    }
}
