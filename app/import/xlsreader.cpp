/*
 * Reads the workbook stream of a legacy Excel file in two passes. XlsReader::read first walks the
 * workbook's globals (code page, date base, formats, shared strings, sheet list) through
 * RecordStream, which joins each record with its CONTINUE pieces. readSheet then walks each
 * worksheet's substream from its stored position. Reader decodes one record's fields; a read past
 * the end sets the shared overrun flag, moves to the end and yields zeros, so a short record gives
 * empty or zero fields. Each sheet's cells are collected, sorted by row and column, and only then
 * stored in the builder's SheetCells.
 */
#include "celltext.h"
#include "compoundfile.h"
#include "sheetcells.h"
#include "westerntext.h"
#include "workbookbuilder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>

// Legacy Excel workbooks: BIFF8 (Excel 97 to 2003) and BIFF5/7 (Excel 5 and 95), read from the records of
// the container's workbook stream. Cells keep a formula's last result; text continued across records is read
// whole.
namespace {

// Record types as found in each record's first two bytes; any type not listed is passed over.
enum Record : quint16 {
    Formula = 0x0006,
    EndOfSubstream = 0x000A,
    DateMode = 0x0022,
    FilePass = 0x002F,
    Continue = 0x003C,
    Window1 = 0x003D,
    CodePage = 0x0042,
    BoundSheet = 0x0085,
    MulRk = 0x00BD,
    Rstring = 0x00D6,
    ExtendedFormat = 0x00E0,
    SharedStrings = 0x00FC,
    LabelSst = 0x00FD,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    FormulaString = 0x0207,
    Rk = 0x027E,
    Format = 0x041E,
    Bof = 0x0809,
};

// Cells beyond these bounds are dropped; a column below 256 fits the low eight bits of a pending
// cell's place.
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;

// One record with the CONTINUE records that carry on its data; where each piece begins matters to text,
// whose every piece starts with its own flag of one- or two-byte characters.
struct BiffRecord
{
    quint16 type = 0;
    QByteArray data;
    // Offsets into data where each piece begins, in ascending order, the first always 0; Reader's
    // binary searches rely on that order.
    QList<qsizetype> pieceStarts;
};

class RecordStream
{
public:
    RecordStream(const QByteArray &stream, qsizetype position) : m_stream(stream), m_position(position) {}

    // Each header is a two-byte type and a two-byte length, little-endian. Returns false once
    // fewer than four bytes remain. CONTINUE records that follow are appended to this record, but
    // a stray CONTINUE is returned alone and never joined to the next one.
    bool next(BiffRecord &record)
    {
        if (m_position + 4 > m_stream.size())
            return false;
        record.type = qFromLittleEndian<quint16>(m_stream.constData() + m_position);
        record.data = piece();
        record.pieceStarts = {0};
        while (m_position + 4 <= m_stream.size()
               && qFromLittleEndian<quint16>(m_stream.constData() + m_position) == Continue
               && record.type != Continue) {
            record.pieceStarts << record.data.size();
            record.data += piece();
        }
        return true;
    }

    qsizetype position() const { return m_position; }

private:
    QByteArray piece()
    {
        // The position moves by the stated length even when the stream ends sooner, so a cut-off
        // record yields only the bytes present, and the next call finds no header and returns
        // false.
        const quint16 length = qFromLittleEndian<quint16>(m_stream.constData() + m_position + 2);
        const qsizetype start = m_position + 4;
        const qsizetype available = qMin<qsizetype>(length, m_stream.size() - start);
        m_position = start + length;
        return m_stream.mid(start, qMax<qsizetype>(available, 0));
    }

    const QByteArray &m_stream;
    qsizetype m_position;
};

// Reads the fields of one record, refusing to read past its end.
class Reader
{
public:
    Reader(const BiffRecord &record, bool &overrun) : m_record(record), m_overrun(overrun) {}

    bool has(qsizetype bytes) const { return m_at + bytes <= m_record.data.size(); }
    // A field read past the end goes through fail, which returns 0 and leaves the reader at the
    // end, so every later read of the record fails too.
    quint8 u8() { return has(1) ? quint8(m_record.data.at(m_at++)) : fail(); }
    quint16 u16() { return has(2) ? take<quint16>() : fail(); }
    quint32 u32() { return has(4) ? take<quint32>() : fail(); }
    double f64();
    void skip(qsizetype bytes) { m_at = qMin(m_at + bytes, m_record.data.size()); }
    qsizetype at() const { return m_at; }

    // count characters of a BIFF8 string whose flags byte is read already; a CONTINUE boundary in the
    // middle begins with a fresh flags byte.
    QString characters(quint32 count, bool wide)
    {
        QString text;
        // The reservation is capped so that a huge stated count cannot cause one large allocation
        // before any character is read.
        text.reserve(qMin<quint32>(count, 32768));
        while (count > 0) {
            if (!has(1)) {
                fail();
                break;
            }
            // The flags byte at a piece start is read only once some text has been taken; the
            // character width may change from piece to piece.
            if (atPieceStart() && !text.isEmpty())
                wide = (u8() & 0x01) != 0;
            const qsizetype end = nextPieceStart();
            // Takes what is left of the string or of the current piece, whichever is less.
            // Example: 10 wide characters with 6 bytes left in the piece read 3, leave 7, and the
            // next piece starts with its own flags.
            const qsizetype bytes = qMin<qsizetype>(qsizetype(count) * (wide ? 2 : 1), end - m_at);
            const qsizetype chars = wide ? bytes / 2 : bytes;
            // No whole character fits (the data ended, or a single byte is left for a wide
            // character), so the string is cut off there as an overrun.
            if (chars <= 0) {
                fail();
                break;
            }
            const char *data = m_record.data.constData() + m_at;
            if (wide)
                text += QString::fromUtf16(reinterpret_cast<const char16_t *>(data), chars);
            else
                text += QString::fromLatin1(data, chars);
            m_at += wide ? chars * 2 : chars;
            count -= quint32(chars);
        }
        return text;
    }

    // A BIFF8 string: its length (one or two bytes), flags, then what the flags announce.
    QString unicodeString(bool longLength)
    {
        // The count is of characters, not bytes. Flags bit 0 marks two-byte characters, bit 3 a
        // run count and bit 2 a size of extra data; both counts are stored before the characters,
        // and what they count is skipped after them.
        const quint32 count = longLength ? u16() : u8();
        const quint8 flags = u8();
        quint16 runs = 0;
        quint32 extra = 0;
        if (flags & 0x08)
            runs = u16();
        if (flags & 0x04)
            extra = u32();
        const QString text = characters(count, (flags & 0x01) != 0);
        skipAcrossPieces(qsizetype(runs) * 4 + extra); // rich text runs and phonetic (furigana) data
        return text;
    }

    QByteArray bytes(qsizetype count)
    {
        if (!has(count))
            return fail(), QByteArray();
        // A short record gives an empty array and an overrun rather than the part that is there.
        const QByteArray result = m_record.data.mid(m_at, count);
        m_at += count;
        return result;
    }

private:
    template <typename T>
    T take()
    {
        const T value = qFromLittleEndian<T>(m_record.data.constData() + m_at);
        m_at += sizeof(T);
        return value;
    }
    int fail()
    {
        m_overrun = true;
        m_at = m_record.data.size();
        return 0;
    }
    // Text split over many CONTINUE records is read in time linear in its length: the pieces are found by a
    // binary search, never by walking them all at each step.
    bool atPieceStart() const
    {
        // Offset 0 is the record's own start, never a continuation, so it is excluded.
        return m_at > 0 && std::binary_search(m_record.pieceStarts.begin(), m_record.pieceStarts.end(), m_at);
    }
    qsizetype nextPieceStart() const
    {
        const auto next = std::upper_bound(m_record.pieceStarts.begin(), m_record.pieceStarts.end(), m_at);
        return next != m_record.pieceStarts.end() ? *next : m_record.data.size();
    }
    void skipAcrossPieces(qsizetype bytes) { skip(bytes); }

    const BiffRecord &m_record;
    bool &m_overrun;
    qsizetype m_at = 0;
};

double doubleAt(const char *data)
{
    // Eight little-endian bytes, copied bit for bit into a double.
    const quint64 bits = qFromLittleEndian<quint64>(data);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double rkValue(quint32 rk)
{
    double value;
    // Bit 1 set: the value is the signed integer in bits 2 to 31. Bit 1 clear: those 30 bits are
    // the high bits of a double whose low bits are zero. Bit 0 then divides by 100. Example: 0x193
    // gives 403 >> 2 = 100, then 1.0.
    if (rk & 0x02) {
        value = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    if (rk & 0x01)
        value /= 100.0;
    return value;
}

QString errorText(quint8 code)
{
    // Any code not listed shows as #ERROR.
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#ERROR");
    }
}

double Reader::f64()
{
    if (!has(8))
        return fail();
    const double value = doubleAt(m_record.data.constData() + m_at);
    m_at += 8;
    return value;
}

class XlsReader
{
public:
    // workbookStream tells whether the stream was found under the name Workbook; readBof uses it
    // when the version field does not decide.
    XlsReader(WorkbookBuilder &builder, const QByteArray &stream, bool workbookStream)
        : m_builder(builder), m_stream(stream), m_workbookStream(workbookStream)
    {
    }

    void read()
    {
        struct SheetEntry
        {
            QString name;
            quint32 position;
            bool hidden;
        };
        QList<SheetEntry> sheets;
        // tab counts every sheet entry, chart and macro sheets included, while activeSheet is an
        // index among the worksheets kept. Example: entries worksheet, chart, worksheet with
        // activeTab 2 give activeSheet 1; an active tab that is not a kept worksheet leaves it at
        // 0.
        int activeTab = 0;
        int tab = 0;
        int activeSheet = 0;
        RecordStream records(m_stream, 0);
        BiffRecord record;
        bool first = true;
        // A sheet named by several entries is read once, as the first of them.
        QSet<quint32> positions;
        while (records.next(record)) {
            m_builder.checkCancel();
            Reader in(record, m_overrun);
            // The stream's first record must be BOF; readBof refuses the file otherwise.
            if (first) {
                readBof(record);
                first = false;
                continue;
            }
            switch (record.type) {
            case EndOfSubstream: break;
            // passwordProtected throws, so an encrypted workbook is refused before any later
            // record is read.
            case FilePass: m_builder.passwordProtected();
            case CodePage: m_codePage = in.u16(); break;
            case DateMode: m_date1904 = in.u16() == 1; break;
            case Window1:
                // The active tab's index follows ten bytes the reader does not use.
                in.skip(10);
                activeTab = in.u16();
                break;
            case BoundSheet: {
                const quint32 position = in.u32();
                // Hidden (1) and very hidden (2) sheets are offered after the ones the workbook shows.
                const bool hidden = in.u8() != 0;
                const quint8 kind = in.u8();
                // BIFF8 names are Unicode strings with a one-byte length; older names are bytes in
                // the workbook's code page, counted by a one-byte length.
                const QString name = m_biff8 ? in.unicodeString(false) : byteString(in.bytes(in.u8()));
                // Chart and macro sheets hold no cells; the active tab counts them all.
                if (kind == 0 && !positions.contains(position)) {
                    positions.insert(position);
                    if (tab == activeTab)
                        activeSheet = int(sheets.size());
                    sheets.append({name, position, hidden});
                }
                ++tab;
                break;
            }
            case Format: {
                const quint16 id = in.u16();
                const QString code = m_biff8 ? in.unicodeString(true) : byteString(in.bytes(in.u8()));
                // Maps a format id to its number format code, which numberText looks up.
                m_formatCodes.insert(id, code);
                break;
            }
            case ExtendedFormat:
                // Each ExtendedFormat record's place in this list is its XF index; the two bytes
                // skipped come before the format id kept.
                in.skip(2);
                m_cellFormats.push_back(in.u16());
                break;
            case SharedStrings: readSharedStrings(in); break;
            default: break;
            }
            // The globals end at the first EndOfSubstream; the sheets' substreams are then read
            // from their own positions.
            if (record.type == EndOfSubstream)
                break;
        }
        for (const SheetEntry &sheet : std::as_const(sheets)) {
            // The sheet's index will be sheetCount() at this moment, because readSheet adds it
            // next.
            if (sheet.hidden)
                m_builder.setSheetHidden(m_builder.sheetCount());
            readSheet(sheet.name, sheet.position);
        }
        if (sheets.isEmpty())
            m_builder.damaged(QStringLiteral("it holds no sheet"));
        m_builder.setActiveSheet(activeSheet);
    }

private:
    void readBof(const BiffRecord &record)
    {
        if (record.type != Bof) {
            // BIFF2 to BIFF4 begin with other records: files of Excel 2 to 4, from before 1994.
            refuseOldExcel(m_builder.path(), QByteArray::fromRawData(m_stream.constData(), qMin<qsizetype>(m_stream.size(), 2)));
        }
        Reader in(record, m_overrun);
        // Version 0x0600 means BIFF8 and 0x0500 BIFF5; any other value falls back to the stream's
        // name.
        const quint16 version = in.u16();
        // Some writers leave the version 0; the stream's name tells BIFF8 ("Workbook") from BIFF5 ("Book").
        m_biff8 = version == 0x0600 || (version != 0x0500 && m_workbookStream);
    }

    QString byteString(const QByteArray &bytes) const
    {
        // 1252, 0, 0x8000 and 0x8001 go to fromWestern, and 1200 is taken byte for byte as
        // Latin-1. Any other number is tried as the "windows-" code page Qt knows by it, with
        // fromWestern when Qt has none.
        if (m_codePage == 1200)
            return QString::fromLatin1(bytes);
        if (m_codePage == 1252 || m_codePage == 0 || m_codePage == 0x8000 || m_codePage == 0x8001)
            return fromWestern(bytes);
        QStringDecoder decoder(QStringLiteral("windows-%1").arg(m_codePage).toLatin1().constData());
        if (!decoder.isValid())
            return fromWestern(bytes);
        return decoder.decode(bytes);
    }

    void readSharedStrings(Reader &in)
    {
        in.u32(); // references
        const quint32 unique = in.u32();
        // Besides the stated count, the loop stops once fewer than three bytes remain, the least a
        // string's length and flags take.
        for (quint32 i = 0; i < unique && in.has(3); ++i) {
            m_builder.checkCancel();
            // Strings every sheet may name count once for the whole workbook, and no more of them than cells.
            if (m_sharedEnd.size() >= CellBudget::kMaxCells)
                m_builder.budget().refuse();
            // Strings are kept end to end in UTF-8 with each one's end offset, so string i spans
            // m_sharedEnd[i - 1] to m_sharedEnd[i], and string 0 starts at 0. The budget is
            // charged for every byte.
            const QByteArray text = in.unicodeString(true).toUtf8();
            m_builder.budget().takeText(text.size());
            m_sharedText.append(text);
            m_sharedEnd.push_back(m_sharedText.size());
        }
    }

    void readSheet(const QString &name, quint32 position)
    {
        SheetCells &cells = m_builder.addSheet(name);
        // A position too close to the stream's end, or one that does not start with BOF, marks the
        // file damaged.
        if (position + 4 > quint32(m_stream.size()))
            m_builder.damaged();
        RecordStream records(m_stream, qsizetype(position));
        BiffRecord record;
        if (!records.next(record) || record.type != Bof)
            m_builder.damaged();
        // Writers keep cells in row order only within blocks of rows, so they are sorted before storing: each
        // waits as its place and its text's number in the sheet, a shared text stored once in the sheet.
        struct Pending
        {
            quint32 place; // row and column, ordered as rows then columns
            int string;
        };
        std::vector<Pending> pending;
        QHash<quint32, int> sharedInSheet;
        // Cells past the row or column limits are dropped silently. Each kept cell first asks the
        // budget for room for all the cells waiting so far plus itself.
        const auto place = [&](int row, int column) {
            if (row >= kMaxRows || column >= kMaxColumns)
                return false;
            // Counted before the cell waits, so the cells waiting stay within the budget too.
            m_builder.budget().requireCells(qint64(pending.size()) + 1);
            return true;
        };
        const auto add = [&](int row, int column, const QString &text) {
            // Empty text is dropped before it is counted or stored. The place packs row and
            // column: row 3, column 5 gives 3 << 8 | 5 = 773.
            if (!text.isEmpty() && place(row, column))
                pending.push_back({quint32(row) << 8 | quint32(column), cells.addString(QByteArrayView(text.toUtf8()))});
        };
        const auto addShared = [&](int row, int column, quint32 index) {
            if (!place(row, column))
                return;
            // A shared text is added to this sheet's strings on its first use; later cells naming
            // the same index reuse that string's number.
            auto string = sharedInSheet.constFind(index);
            if (string == sharedInSheet.constEnd()) {
                const qsizetype start = index == 0 ? 0 : m_sharedEnd[index - 1];
                string = sharedInSheet.insert(
                    index, cells.addString(QByteArrayView(m_sharedText).sliced(start, m_sharedEnd[index] - start)));
            }
            pending.push_back({quint32(row) << 8 | quint32(column), *string});
        };
        int formulaRow = -1, formulaColumn = -1;
        while (records.next(record) && record.type != EndOfSubstream) {
            Reader in(record, m_overrun);
            // Progress is the share of the whole stream passed, so sheets later in the stream
            // report further along.
            m_builder.progress(records.position(), m_stream.size());
            switch (record.type) {
            case Bof: {
                // A chart drawn on the sheet is a substream of its own inside the sheet's: its cached numbers
                // are not the sheet's cells, and its end is not the sheet's end.
                int depth = 1;
                // Every record inside the embedded substream is passed over, nested ones included,
                // up to its matching EndOfSubstream.
                while (depth > 0 && records.next(record)) {
                    m_builder.checkCancel();
                    if (record.type == Bof)
                        ++depth;
                    else if (record.type == EndOfSubstream)
                        --depth;
                }
                break;
            }
            case Number: {
                const int row = in.u16(), column = in.u16(), xf = in.u16();
                add(row, column, numberText(in.f64(), xf));
                break;
            }
            case Rk: {
                const int row = in.u16(), column = in.u16(), xf = in.u16();
                add(row, column, numberText(rkValue(in.u32()), xf));
                break;
            }
            case MulRk: {
                const int row = in.u16();
                int column = in.u16();
                // Each entry is six bytes (format index and RK value), and the record ends with
                // two bytes naming the last column, so has(8) stops before those two are taken as
                // an entry. Example: three entries leave 20 bytes after row and column, and the
                // loop runs three times.
                while (in.has(8)) {
                    const int xf = in.u16();
                    add(row, column++, numberText(rkValue(in.u32()), xf));
                }
                break;
            }
            case LabelSst: {
                const int row = in.u16(), column = in.u16();
                in.u16();
                const quint32 index = in.u32();
                // An index past the shared strings read is damage, so addShared never slices
                // outside m_sharedText.
                if (index >= m_sharedEnd.size())
                    m_builder.damaged(QStringLiteral("a cell names a text the workbook does not hold"));
                addShared(row, column, index);
                break;
            }
            case Label:
            case Rstring: {
                const int row = in.u16(), column = in.u16();
                in.u16();
                add(row, column, m_biff8 ? in.unicodeString(true) : byteString(in.bytes(in.u16())));
                break;
            }
            case BoolErr: {
                const int row = in.u16(), column = in.u16();
                in.u16();
                const quint8 value = in.u8();
                // The second byte tells an error code from a boolean value.
                const bool error = in.u8() != 0;
                add(row, column, error ? errorText(value) : value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
                break;
            }
            case Formula: {
                const int row = in.u16(), column = in.u16(), xf = in.u16();
                const QByteArray result = in.bytes(8);
                // Reset by every Formula and every FormulaString, so a string record applies only
                // once, to the latest formula that announced one.
                formulaColumn = -1;
                if (result.size() < 8)
                    break;
                // Bytes 6 and 7 both 0xFF mark a result that is not a number: byte 0 gives its
                // kind and byte 2 its value, and kinds other than 0 to 2 add nothing. Any other
                // eight bytes are the number itself.
                if (quint8(result.at(6)) == 0xFF && quint8(result.at(7)) == 0xFF) {
                    switch (quint8(result.at(0))) {
                    case 0: // its text follows in a record of its own
                        formulaRow = row;
                        formulaColumn = column;
                        break;
                    case 1: add(row, column, result.at(2) ? QStringLiteral("TRUE") : QStringLiteral("FALSE")); break;
                    case 2: add(row, column, errorText(quint8(result.at(2)))); break;
                    default: break;
                    }
                } else {
                    add(row, column, numberText(doubleAt(result.constData()), xf));
                }
                break;
            }
            case FormulaString:
                if (formulaColumn >= 0)
                    add(formulaRow, formulaColumn, m_biff8 ? in.unicodeString(true) : byteString(in.bytes(in.u16())));
                formulaColumn = -1;
                break;
            default: break;
            }
        }
        // Millions of cells take seconds to sort: Cancel is looked at along the way (checkCancel asks the
        // window only once in many calls).
        std::size_t comparisons = 0;
        // The sort is stable, so two cells at the same place keep the order their records came in.
        std::stable_sort(pending.begin(), pending.end(), [&](const Pending &a, const Pending &b) {
            if (++comparisons % 256 == 0)
                m_builder.checkCancel();
            return a.place < b.place;
        });
        for (const Pending &cell : pending) {
            m_builder.checkCancel();
            cells.startRow(int(cell.place >> 8));
            cells.addCellString(int(cell.place & 0xFF), cell.string);
        }
    }

    QString numberText(double value, int xf) const
    {
        const int format = xf >= 0 && size_t(xf) < m_cellFormats.size() ? m_cellFormats[size_t(xf)] : 0;
        const auto code = m_formatCodes.constFind(format);
        if (code != m_formatCodes.constEnd()) {
            // A format code that literalFormatText turns into text (non-null) decides the cell's
            // text before any date test.
            const QString literal = literalFormatText(*code, value);
            if (!literal.isNull())
                return literal;
        }
        // A workbook's own non-empty code gives the date and time parts; otherwise the built-in
        // format number does.
        const DateParts parts = code != m_formatCodes.constEnd() && !code->isEmpty() ? dateFormatParts(*code)
                                                                                     : builtInDateFormatParts(format);
        if (parts.elapsed && !parts.date)
            return elapsedCellText(value);
        if (!parts.date && !parts.time)
            return numberCellText(value);
        // The date base follows the DateMode record read with the globals.
        return m_date1904 ? serialDateCellText(value, 1904, 1, 1, parts.date, parts.time)
                          : serialDateCellText(value, 1899, 12, 30, parts.date, parts.time);
    }

    WorkbookBuilder &m_builder;
    const QByteArray &m_stream;
    bool m_workbookStream;
    bool m_biff8 = true;
    bool m_overrun = false;
    bool m_date1904 = false;
    quint16 m_codePage = 1252;
    QHash<int, QString> m_formatCodes;
    std::vector<int> m_cellFormats;
    QByteArray m_sharedText;
    QList<qsizetype> m_sharedEnd;
};

}

void readXls(WorkbookBuilder &builder)
{
    QFile file(builder.path());
    if (!file.open(QIODevice::ReadOnly))
        builder.damaged();
    // The whole file is read into memory; Workbook::read reaches this only after readStart has
    // refused files past the size limit.
    const CompoundFile container(builder.path(), file.readAll());
    if (container.contains(QStringLiteral("EncryptedPackage")))
        builder.passwordProtected();
    const bool workbookStream = container.contains(QStringLiteral("Workbook"));
    // The stream named Workbook is taken first and Book otherwise; an empty or absent stream means
    // the container holds another kind of document.
    const QByteArray stream = container.stream(workbookStream ? QStringLiteral("Workbook") : QStringLiteral("Book"));
    if (stream.isEmpty())
        throw Failure(kBadFileFormat, QStringLiteral("The file '%1' holds no Excel workbook: it is another kind of "
                                                    "Office document.")
                                         .arg(QDir::toNativeSeparators(builder.path())));
    XlsReader(builder, stream, workbookStream).read();
}
