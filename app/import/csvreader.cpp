#include "failure.h"
#include "sheetcells.h"
#include "westerntext.h"
#include "workbookbuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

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

// Comma-separated text read a piece at a time, so a million rows take no more memory than their cells.
// Fields are kept as written ("8.20" stays "8.20"). Text that is not UTF-8 is the Western code page.
class CsvParser
{
public:
    CsvParser(WorkbookBuilder &builder, SheetCells &cells, bool western, char separator)
        : m_builder(builder), m_cells(cells), m_western(western), m_separator(separator)
    {
        m_cells.startRow(0);
    }

    // Takes what it can of the bytes and gives how many it took; a line end cut by the piece's end waits
    // for the next piece.
    qsizetype feed(const char *data, qsizetype size, bool last)
    {
        qsizetype i = 0;
        for (; i < size; ++i) {
            const char c = data[i];
            if (c == '\r') {
                // CR LF, CR CR LF (written by some Windows programs) and a lone CR each end one line.
                if (!last && i + 2 >= size)
                    return i;
                qsizetype end = i;
                if (i + 1 < size && data[i + 1] == '\n')
                    end = i + 1;
                else if (i + 2 < size && data[i + 1] == '\r' && data[i + 2] == '\n')
                    end = i + 2;
                i = end;
                lineEnd();
                continue;
            }
            if (c == '\n') {
                lineEnd();
                continue;
            }
            if (m_state == State::Quoted) {
                if (c == '"') {
                    m_state = State::QuoteInQuoted;
                } else {
                    // Plain text runs to the next quote or line end, taken in one piece.
                    const qsizetype end = spanEnd(data, i, size, '"', '"');
                    m_field.append(data + i, end - i);
                    i = end - 1;
                }
            } else if (m_state == State::QuoteInQuoted) {
                if (c == '"') {
                    m_field.append('"');
                    m_state = State::Quoted;
                } else if (c == m_separator) {
                    endField();
                } else {
                    badQuotes(m_builder.path(), m_line);
                }
            } else if (c == m_separator) {
                endField();
            } else if (c == '"') {
                if (m_state != State::FieldStart)
                    badQuotes(m_builder.path(), m_line);
                m_state = State::Quoted;
            } else {
                const qsizetype end = spanEnd(data, i, size, m_separator, '"');
                m_field.append(data + i, end - i);
                i = end - 1;
                m_state = State::Unquoted;
            }
        }
        return i;
    }

    void finish()
    {
        if (m_state == State::Quoted)
            badQuotes(m_builder.path(), m_line);
        if (m_state != State::FieldStart || m_column > 0)
            endField();
    }

private:
    enum class State { FieldStart, Unquoted, Quoted, QuoteInQuoted };

    // Where a run of ordinary characters from `from` ends: at a line end or either of the two stops.
    static qsizetype spanEnd(const char *data, qsizetype from, qsizetype size, char stop, char otherStop)
    {
        qsizetype end = from;
        while (end < size) {
            const char c = data[end];
            if (c == stop || c == otherStop || c == '\r' || c == '\n')
                break;
            ++end;
        }
        return end;
    }

    void lineEnd()
    {
        if (m_state == State::Quoted) {
            m_field.append('\n'); // a line break inside quotes is part of the field, whichever way it was written
            ++m_line;
            return;
        }
        if (m_state != State::FieldStart || m_column > 0)
            endField();
        m_column = 0;
        ++m_line;
        ++m_row;
        m_cells.startRow(m_row);
    }

    void endField()
    {
        if (!m_field.isEmpty()) {
            if (m_western)
                m_cells.addCell(m_column, QByteArrayView(fromWestern(m_field).toUtf8()));
            else
                m_cells.addCell(m_column, QByteArrayView(m_field));
        }
        m_field.clear();
        m_state = State::FieldStart;
        ++m_column;
    }

    WorkbookBuilder &m_builder;
    SheetCells &m_cells;
    bool m_western;
    char m_separator;
    State m_state = State::FieldStart;
    QByteArray m_field;
    int m_row = 0;
    int m_column = 0;
    int m_line = 1;
};

// The separator of the first line outside quotes: a comma, or else the semicolon or tab that lists saved
// where the comma is the decimal sign use.
char separatorOf(const QByteArray &start)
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

}

void readCsv(WorkbookBuilder &builder)
{
    QFile file(builder.path());
    if (!file.open(QIODevice::ReadOnly))
        builder.damaged();
    const qint64 size = file.size();
    if (size == 0)
        builder.damaged(QStringLiteral("it is empty"));

    // A first pass settles the encoding, so every field of the file is read the same way.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QByteArray start;
    for (qint64 done = 0; !file.atEnd();) {
        const QByteArray chunk = file.read(kChunkBytes);
        if (chunk.isEmpty())
            builder.damaged();
        if (start.isEmpty())
            start = chunk.left(64 * 1024);
        if (chunk.contains('\0'))
            builder.damaged(QStringLiteral("it holds bytes no text file holds"));
        if (!utf8.hasError()) {
            const QString decoded = utf8(chunk); // only the decoder's verdict is wanted
            Q_UNUSED(decoded);
        }
        done += chunk.size();
        builder.progress(done, size * 2);
    }
    const bool western = utf8.hasError();
    if (!file.seek(0))
        builder.damaged();

    SheetCells &cells = builder.addSheet(QFileInfo(builder.path()).completeBaseName());
    CsvParser parser(builder, cells, western, separatorOf(start));
    QByteArray pending;
    qint64 done = 0;
    bool first = true;
    while (true) {
        const QByteArray chunk = file.read(kChunkBytes);
        const bool last = chunk.isEmpty();
        if (last && file.error() != QFileDevice::NoError)
            builder.damaged();
        pending += chunk;
        qsizetype from = 0;
        if (first && pending.startsWith(kUtf8Bom))
            from = kUtf8Bom.size();
        first = false;
        from += parser.feed(pending.constData() + from, pending.size() - from, last);
        pending.remove(0, from);
        done += chunk.size();
        builder.progress(size + done, size * 2);
        if (last)
            break;
    }
    parser.finish();
}
