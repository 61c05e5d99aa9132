#include "failure.h"
#include "sheetcells.h"
#include "utf8check.h"
#include "westerntext.h"
#include "workbookbuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <bit>
#include <cstring>
#include <optional>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;
const QByteArray kUtf8Bom("\xEF\xBB\xBF", 3);

[[noreturn]] void badQuotes(const QString &path, int line)
{
    throw Failure(kBadFileFormat, QStringLiteral("The file '%1' is not well-formed comma-separated text: the quotes "
                                                "of line %2 do not match.")
                                     .arg(QDir::toNativeSeparators(path))
                                     .arg(line));
}

#if !defined(__SSE2__)
// Without wider instructions, eight bytes are looked at at once in a plain word.
constexpr quint64 kEveryByte = 0x0101010101010101ULL;
constexpr quint64 kLowBits = 0x7F7F7F7F7F7F7F7FULL;
constexpr quint64 kHighBits = 0x8080808080808080ULL;

constexpr quint64 pattern(char c)
{
    return kEveryByte * static_cast<unsigned char>(c);
}

quint64 wordAt(const char *data)
{
    quint64 word;
    std::memcpy(&word, data, 8);
    return word;
}

// The high bit of each byte of the word equal to the pattern's byte; exact, no false matches.
quint64 equalBytes(quint64 word, quint64 pattern)
{
    const quint64 x = word ^ pattern;
    return ~(((x & kLowBits) + kLowBits) | x) & kHighBits;
}
#endif

// Where a field ends: the first of four bytes from a position on. Sixteen bytes are compared at once where the
// processor has the instructions every x86-64 has, else eight in a plain word (its byte order little-endian for
// the first match to be its lowest), else one at a time.
class StopBytes
{
public:
    StopBytes(char a, char b, char c, char d) : m_stops{a, b, c, d}
    {
#if defined(__SSE2__)
        for (int i = 0; i < 4; ++i)
            m_wide[i] = _mm_set1_epi8(m_stops[i]);
#else
        for (int i = 0; i < 4; ++i)
            m_words[i] = pattern(m_stops[i]);
#endif
    }

    // The first stop from `at` on, or size.
    qsizetype next(const char *data, qsizetype at, qsizetype size) const
    {
#if defined(__SSE2__)
        for (; size - at >= 16; at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
            const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, m_wide[0]), _mm_cmpeq_epi8(bytes, m_wide[1])),
                                              _mm_or_si128(_mm_cmpeq_epi8(bytes, m_wide[2]), _mm_cmpeq_epi8(bytes, m_wide[3])));
            if (const int mask = _mm_movemask_epi8(hits))
                return at + std::countr_zero(unsigned(mask));
        }
#else
        if constexpr (std::endian::native == std::endian::little) {
            for (; size - at >= 8; at += 8) {
                const quint64 word = wordAt(data + at);
                const quint64 marks = equalBytes(word, m_words[0]) | equalBytes(word, m_words[1])
                    | equalBytes(word, m_words[2]) | equalBytes(word, m_words[3]);
                if (marks)
                    return at + std::countr_zero(marks) / 8;
            }
        }
#endif
        while (at < size && data[at] != m_stops[0] && data[at] != m_stops[1] && data[at] != m_stops[2]
               && data[at] != m_stops[3])
            ++at;
        return at;
    }

private:
    char m_stops[4];
#if defined(__SSE2__)
    __m128i m_wide[4];
#else
    quint64 m_words[4];
#endif
};

// Comma-separated text read a piece at a time, so a million rows take no more memory than their cells. A field
// is stored straight from the piece it lies in; only one holding doubled quotes or a line break is rewritten
// first. Fields are kept as written ("8.20" stays "8.20"). Text that is not UTF-8 is the Western code page.
class CsvParser
{
public:
    CsvParser(WorkbookBuilder &builder, SheetCells &cells, bool western, char separator)
        : m_builder(builder), m_cells(cells), m_western(western), m_separator(separator),
          m_unquotedStops(separator, '"', '\r', '\n'), m_quotedStops('"', '"', '\r', '\n')
    {
        m_cells.startRow(0);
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
                i = m_unquotedStops.next(data, i, size);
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
                i = m_quotedStops.next(data, i, size);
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
    StopBytes m_unquotedStops;
    StopBytes m_quotedStops;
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

// Reads every piece of the file into the cells, each checked for bytes no text holds before it is read. Text read
// as UTF-8 is checked as it goes: false, with the cells left as they are, once it proves not to be UTF-8.
bool parsePieces(WorkbookBuilder &builder, QFile &file, SheetCells &cells, bool western)
{
    const qint64 size = file.size();
    Utf8Check utf8;
    std::optional<CsvParser> parser;
    PieceReader pieces(builder, file);
    qsizetype kept = 0;
    qint64 done = 0;
    while (true) {
        const bool last = !pieces.next(kept);
        const char *data = pieces.data();
        // Only the bytes read now are checked: the kept ones were checked with their piece.
        const QByteArrayView fresh(data + kept, pieces.size() - kept);
        if (std::memchr(fresh.data(), 0, size_t(fresh.size())))
            builder.damaged(QStringLiteral("it holds bytes no text file holds"));
        if (!western) {
            utf8.feed(fresh.data(), fresh.size());
            if (!utf8.valid() && (last || !utf8.pending()))
                return false;
        }
        qsizetype from = 0;
        if (!parser) {
            // The separator is the first line's, the line read whole when it fits the first 64 kB.
            const QByteArrayView start(data, qMin(pieces.size(), qsizetype(64 * 1024)));
            parser.emplace(builder, cells, western, separatorOf(start));
            if (start.startsWith(kUtf8Bom))
                from = kUtf8Bom.size();
        }
        from += parser->feed(data + from, pieces.size() - from, last);
        kept = pieces.size() - from;
        done = qMin(size, done + kChunkBytes);
        builder.progress(done, size);
        if (last) {
            parser->finish(data + from, kept);
            return true;
        }
    }
}

}

void readCsv(WorkbookBuilder &builder)
{
    QFile file(builder.path());
    if (!file.open(QIODevice::ReadOnly))
        builder.damaged();
    const qint64 size = file.size();
    if (size == 0)
        builder.damaged(QStringLiteral("it is empty"));

    // The file's size bounds its cells, rows and text: the room is taken at once but is only address space until
    // it is filled (and what is left is given back at the end), so the file is read once. Text that proves not
    // to be UTF-8 is read again from the start as the Western code page, so every field is read the same way.
    SheetCells &cells = builder.addSheet(QFileInfo(builder.path()).completeBaseName());
    cells.reserve(size + 1, size + 1, size);
    if (parsePieces(builder, file, cells, false))
        return;
    cells.clear();
    if (!file.seek(0))
        builder.damaged();
    parsePieces(builder, file, cells, true);
}
