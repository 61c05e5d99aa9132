#include "celltext.h"
#include "sheetcells.h"
#include "sheetpartscanner.h"
#include "workbookbuilder.h"
#include "xmltext.h"
#include "ziparchive.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <vector>

// Excel workbooks, transitional and strict alike: elements are known by their local names, whatever namespace
// the variant puts them in. Only the cells' stored values are read (a formula's last result included), never
// the views, so a selection or a link to another workbook changes nothing.
namespace {

constexpr int kMaxRows = SheetCells::kMaxRows;
constexpr int kMaxColumns = SheetCells::kMaxColumns;

bool named(const QXmlStreamReader &xml, QStringView name)
{
    return xml.name() == name;
}

// The relationship id of a sheet, in whichever namespace the variant names relationships.
QString relationshipId(const QXmlStreamReader &xml)
{
    const QXmlStreamAttributes attributes = xml.attributes();
    for (const QXmlStreamAttribute &attr : attributes) {
        if (attr.name() == u"id" && attr.namespaceUri().contains(u"relationships"))
            return attr.value().toString();
    }
    return QString();
}

// "_x000D_" and the like stand for characters XML cannot hold.
QString unescaped(const QString &text)
{
    if (!text.contains(u"_x"))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString result;
    qsizetype last = 0;
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(last, match.capturedStart() - last);
        result += QChar(char16_t(match.capturedView(1).toUShort(nullptr, 16)));
        last = match.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

// The same for UTF-8, copying only a text that holds such an escape (into scratch).
QByteArrayView unescapedUtf8(QByteArrayView text, QByteArray &scratch)
{
    for (qsizetype i = text.indexOf('_'); i >= 0 && i + 1 < text.size(); i = text.indexOf('_', i + 1)) {
        if (text[i + 1] == 'x') {
            scratch = unescaped(QString::fromUtf8(text)).toUtf8();
            return scratch;
        }
    }
    return text;
}

// The text of a string item (<si> or <is>) lying depth deep: its own text and its runs' in order, leaving out
// the phonetic runs (furigana) and their properties, which are not part of what the cell shows. Nesting past
// kMaxXmlDepth, or a text past SheetCells::kMaxCellChars, raises an error on the reader.
QString stringItemText(QXmlStreamReader &xml, int itemDepth)
{
    QString text;
    int skipDepth = 0;
    int depth = 1;
    while (depth > 0 && !xml.atEnd() && !xml.hasError()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (itemDepth + depth - 1 > kMaxXmlDepth) {
                xml.raiseError(QStringLiteral("it nests its elements too deeply"));
            } else if (skipDepth == 0 && (named(xml, u"rPh") || named(xml, u"phoneticPr"))) {
                skipDepth = depth;
            } else if (skipDepth == 0 && named(xml, u"t")) {
                text += readXmlText(xml, itemDepth + depth - 1, true, {}, SheetCells::kMaxCellChars - text.size());
                --depth; // the text's end element is read with it
            }
            break;
        case QXmlStreamReader::EndElement:
            if (depth == skipDepth)
                skipDepth = 0;
            --depth;
            break;
        default: break;
        }
    }
    return unescaped(text);
}

// Folders of a part named relative to the part that names it.
QString resolvedTarget(const QString &base, const QString &target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    QStringList parts = base.split(u'/');
    parts.removeLast();
    for (const QString &piece : target.split(u'/')) {
        if (piece == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (piece != u".") {
            parts << piece;
        }
    }
    return parts.join(u'/');
}

// A part the XML reader refused: a refusal of the one text reader says why, any other is damage.
[[noreturn]] void refuseXml(WorkbookBuilder &builder, ZipArchive &zip, const QXmlStreamReader &xml)
{
    if (xml.error() == QXmlStreamReader::CustomError)
        builder.damaged(xml.errorString());
    zip.damaged();
}

// Reads the XML of a part start to end, handing each start element to the visitor.
template <typename Visit>
void walk(WorkbookBuilder &builder, ZipArchive &zip, const QString &part, Visit visit)
{
    QXmlStreamReader xml(zip.read(part));
    while (!xml.atEnd() && !xml.hasError()) {
        builder.checkCancel();
        if (xml.readNext() == QXmlStreamReader::StartElement)
            visit(xml);
    }
    if (xml.hasError())
        refuseXml(builder, zip, xml);
}

struct Relationship
{
    QString type;
    QString target;
};

QHash<QString, Relationship> readRelationships(WorkbookBuilder &builder, ZipArchive &zip, const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    const QString relsPart = part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
    QHash<QString, Relationship> relationships;
    walk(builder, zip, relsPart, [&](QXmlStreamReader &xml) {
        // A link to another file (an external workbook, a web address) is no part of this one.
        if (named(xml, u"Relationship") && xmlAttribute(xml, u"TargetMode") != u"External")
            relationships.insert(xmlAttribute(xml, u"Id"),
                                 {xmlAttribute(xml, u"Type"), resolvedTarget(part, xmlAttribute(xml, u"Target"))});
    });
    return relationships;
}

QString partOfType(const QHash<QString, Relationship> &relationships, QStringView typeEnd)
{
    for (const Relationship &relationship : relationships) {
        if (relationship.type.endsWith(typeEnd))
            return relationship.target;
    }
    return QString();
}

class XlsxReader
{
public:
    XlsxReader(WorkbookBuilder &builder, ZipArchive &zip) : m_builder(builder), m_zip(zip) {}

    void read()
    {
        const QString workbookPart = partOfType(readRelationships(m_builder, m_zip, QString()), u"/officeDocument");
        if (workbookPart.isEmpty() || !m_zip.contains(workbookPart))
            m_zip.damaged();
        const QHash<QString, Relationship> relationships = readRelationships(m_builder, m_zip, workbookPart);

        struct SheetEntry
        {
            QString name;
            QString part;
            bool hidden = false;
        };
        QList<SheetEntry> sheets;
        int activeTab = 0;
        int tab = 0;
        int activeSheet = 0;
        // A part named by several sheet entries is read once, as the first of them.
        QSet<QString> sheetParts;
        walk(m_builder, m_zip, workbookPart, [&](QXmlStreamReader &xml) {
            if (named(xml, u"workbookPr")) {
                const QString date1904 = xmlAttribute(xml, u"date1904");
                m_date1904 = date1904 == u"1" || date1904 == u"true";
            } else if (named(xml, u"workbookView")) {
                activeTab = xmlAttribute(xml, u"activeTab").toInt();
            } else if (named(xml, u"sheet")) {
                const Relationship relationship = relationships.value(relationshipId(xml));
                // Chart and dialog sheets hold no cells.
                if (relationship.type.endsWith(u"/worksheet") && m_zip.contains(relationship.target)
                    && !sheetParts.contains(relationship.target.toCaseFolded())) {
                    sheetParts.insert(relationship.target.toCaseFolded());
                    if (tab == activeTab)
                        activeSheet = int(sheets.size());
                    // "hidden" and "veryHidden" sheets are offered after the ones the workbook shows.
                    const QString state = xmlAttribute(xml, u"state");
                    sheets.append({xmlAttribute(xml, u"name"), relationship.target,
                                   state == u"hidden" || state == u"veryHidden"});
                }
                ++tab;
            }
        });
        if (sheets.isEmpty())
            m_builder.damaged(QStringLiteral("it holds no sheet"));

        readSharedStrings(partOfType(relationships, u"/sharedStrings"));
        readStyles(partOfType(relationships, u"/styles"));

        qint64 total = 0;
        for (const SheetEntry &sheet : sheets)
            total += m_zip.unpackedSize(sheet.part);
        m_progressTotal = qMax<qint64>(total, 1);
        for (const SheetEntry &sheet : sheets) {
            if (sheet.hidden)
                m_builder.setSheetHidden(m_builder.sheetCount());
            readSheet(sheet.name, sheet.part);
        }
        m_builder.setActiveSheet(activeSheet);
    }

private:
    void readSharedStrings(const QString &part)
    {
        if (part.isEmpty())
            return;
        walk(m_builder, m_zip, part, [&](QXmlStreamReader &xml) {
            if (named(xml, u"si")) {
                // Strings every sheet may name count once for the whole workbook, and no more of them than cells.
                if (m_sharedEnd.size() >= CellBudget::kMaxCells)
                    m_builder.budget().refuse();
                const QByteArray text = stringItemText(xml, 2).toUtf8();
                m_builder.budget().takeText(text.size());
                m_sharedText.append(text);
                m_sharedEnd.push_back(m_sharedText.size());
            }
        });
    }

    void readStyles(const QString &part)
    {
        if (part.isEmpty())
            return;
        QHash<int, QString> codes;
        bool inCellFormats = false;
        QXmlStreamReader xml(m_zip.read(part));
        while (!xml.atEnd() && !xml.hasError()) {
            m_builder.checkCancel();
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (named(xml, u"numFmt"))
                    codes.insert(xmlAttribute(xml, u"numFmtId").toInt(), xmlAttribute(xml, u"formatCode"));
                else if (named(xml, u"cellXfs"))
                    inCellFormats = true;
                else if (inCellFormats && named(xml, u"xf")) {
                    const int id = xmlAttribute(xml, u"numFmtId").toInt();
                    const auto code = codes.constFind(id);
                    m_formats.push_back(code != codes.constEnd() && !code->isEmpty() ? dateFormatParts(*code)
                                                                                     : builtInDateFormatParts(id));
                    m_formatCodes.push_back(codes.value(id));
                    const DateParts &parts = m_formats.back();
                    m_plainFormats.push_back(!parts.date && !parts.time && !parts.elapsed
                                             && !m_formatCodes.back().contains(u'"'));
                }
            } else if (token == QXmlStreamReader::EndElement && named(xml, u"cellXfs")) {
                inCellFormats = false;
            }
        }
        if (xml.hasError())
            refuseXml(m_builder, m_zip, xml);
    }

    static bool isPlainWhole(QStringView value)
    {
        if (value.isEmpty() || value.size() > 15 || (value.size() > 1 && value.front() == u'0'))
            return false;
        return std::all_of(value.begin(), value.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    }

    static bool isPlainWhole(QByteArrayView value)
    {
        if (value.isEmpty() || value.size() > 15 || (value.size() > 1 && value.front() == '0'))
            return false;
        return std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
    }

    static int columnOf(QByteArrayView reference)
    {
        int column = 0;
        qsizetype i = 0;
        for (; i < reference.size(); ++i) {
            const char c = reference[i];
            const int letter = c >= 'A' && c <= 'Z' ? c - 'A' + 1 : c >= 'a' && c <= 'z' ? c - 'a' + 1 : 0;
            if (letter == 0)
                break;
            column = column * 26 + letter;
            if (column > kMaxColumns)
                return -1;
        }
        return i == 0 ? -1 : column - 1;
    }

    // The column of a reference such as "AB12", counted from 0; -1 when it names none.
    static int columnOf(QStringView reference)
    {
        int column = 0;
        qsizetype i = 0;
        for (; i < reference.size() && reference.at(i).isLetter(); ++i) {
            column = column * 26 + (reference.at(i).toUpper().unicode() - u'A' + 1);
            if (column > kMaxColumns)
                return -1;
        }
        return i == 0 ? -1 : column - 1;
    }

    // A sheet's rows and cells as the part's scanner hands them on.
    class ScannedSheet final : public SheetPartVisitor
    {
    public:
        ScannedSheet(XlsxReader &reader, SheetCells &cells, qint64 before)
            : m_reader(reader), m_cells(cells), m_before(before), m_sharedInSheet(reader.m_sharedEnd.size(), -1)
        {
        }

        void row(QByteArrayView number, qint64 offset) override
        {
            const int next = number.isEmpty() ? m_row + 1 : number.trimmed().toInt() - 1;
            if (next < 0 || next >= kMaxRows)
                m_reader.m_builder.damaged(QStringLiteral("a row lies outside any sheet"));
            m_rowUsable = m_cells.startRow(next);
            m_row = next;
            m_column = -1;
            m_reader.m_builder.progress(m_before + offset, m_reader.m_progressTotal);
        }

        void cell(const ScannedCell &cell) override
        {
            m_column = cell.reference.isEmpty() ? m_column + 1 : columnOf(cell.reference);
            if (m_column < 0 || m_column >= kMaxColumns)
                m_reader.m_builder.damaged(QStringLiteral("a cell lies outside any sheet"));
            if (m_row < 0) // a cell outside any row
                m_reader.m_builder.damaged();
            if (!m_rowUsable)
                return;
            const QByteArrayView type = cell.type;
            if (type.isEmpty() || type == "n") {
                if (cell.hasValue)
                    m_reader.addNumber(m_cells, m_column, cell.value, cell.style.toInt());
            } else if (type == "s") {
                if (cell.hasValue)
                    m_cells.addCellString(m_column, sharedString(cell.value));
            } else if (type == "inlineStr") {
                m_cells.addCell(m_column, unescapedUtf8(cell.inlineText.isEmpty() ? cell.value : cell.inlineText, m_scratch));
            } else if (type == "str" || type == "e") {
                m_cells.addCell(m_column, unescapedUtf8(cell.value, m_scratch));
            } else if (type == "b") {
                if (cell.hasValue)
                    m_cells.addCell(m_column, QByteArrayView(cell.value.trimmed() == "1" ? "TRUE" : "FALSE"));
            } else if (type == "d") {
                m_cells.addCell(m_column, isoDateCellText(QString::fromUtf8(cell.value)));
            } else if (cell.hasValue) {
                m_reader.addNumber(m_cells, m_column, cell.value, cell.style.toInt());
            }
        }

    private:
        // The sheet's own copy of a shared string, made the first time the sheet names it.
        int sharedString(QByteArrayView value)
        {
            bool ok = false;
            const qsizetype index = value.trimmed().toLongLong(&ok);
            const QList<qsizetype> &ends = m_reader.m_sharedEnd;
            if (!ok || index < 0 || index >= ends.size())
                m_reader.m_builder.damaged(QStringLiteral("a cell names a text the workbook does not hold"));
            int &string = m_sharedInSheet[size_t(index)];
            if (string < 0) {
                const qsizetype start = index == 0 ? 0 : ends[index - 1];
                string = m_cells.addString(QByteArrayView(m_reader.m_sharedText).sliced(start, ends[index] - start));
            }
            return string;
        }

        XlsxReader &m_reader;
        SheetCells &m_cells;
        qint64 m_before;
        std::vector<int> m_sharedInSheet;
        QByteArray m_scratch;
        int m_row = -1;
        int m_column = -1;
        bool m_rowUsable = false;
    };

    void addNumber(SheetCells &cells, int column, QByteArrayView value, int style) const
    {
        // A whole number of up to 15 digits, in a format that shows no date, time or quoted text, is shown as it
        // is written ("12"): read through a double it gives the same text, a million times over in a large list.
        if (isPlainWhole(value) && (style < 0 || size_t(style) >= m_formats.size() || m_plainFormats[size_t(style)]))
            cells.addCell(column, value);
        else
            cells.addCell(column, numberText(QString::fromUtf8(value), style));
    }

    void readSheet(const QString &name, const QString &part)
    {
        SheetCells &cells = m_builder.addSheet(name);
        // Every stored cell takes at least "<c><v>1</v></c>" of the part and every row "<row/>"; the text is the
        // part's own or the shared strings'.
        const qint64 partSize = m_zip.unpackedSize(part);
        cells.reserve(partSize / 15, partSize / 6, partSize + m_sharedText.size());
        const std::unique_ptr<QIODevice> device = m_zip.open(part);
        const qint64 before = m_progressDone;
        // A part in UTF-8, as the spreadsheet programs write them, is read by the scanner; another encoding by the
        // general XML reader.
        if (SheetPartScanner::readsPart(device->peek(1024))) {
            ScannedSheet sheet(*this, cells, before);
            SheetPartScanner(m_builder, m_zip, *device).scan(sheet);
            if (m_zip.partFailed())
                m_zip.damaged();
        } else {
            readSheetXml(cells, *device, before);
        }
        m_progressDone = before + partSize;
    }

    void readSheetXml(SheetCells &cells, QIODevice &device, qint64 before)
    {
        QHash<qsizetype, int> sharedInSheet;
        QXmlStreamReader xml(&device);
        int row = -1;
        int column = -1;
        bool rowUsable = false;
        while (!xml.atEnd() && !xml.hasError()) {
            m_builder.checkCancel();
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (named(xml, u"row")) {
                const QStringView number = xmlAttributeView(xml, u"r");
                const int next = number.isEmpty() ? row + 1 : number.toInt() - 1;
                if (next < 0 || next >= kMaxRows)
                    m_builder.damaged(QStringLiteral("a row lies outside any sheet"));
                rowUsable = cells.startRow(next);
                row = next;
                column = -1;
                m_builder.progress(before + xml.characterOffset(), m_progressTotal);
            } else if (named(xml, u"c")) {
                const QStringView reference = xmlAttributeView(xml, u"r");
                column = reference.isEmpty() ? column + 1 : columnOf(reference);
                if (column < 0 || column >= kMaxColumns)
                    m_builder.damaged(QStringLiteral("a cell lies outside any sheet"));
                if (row < 0) // a cell outside any row
                    m_builder.damaged();
                readCell(xml, cells, column, rowUsable, sharedInSheet);
            }
        }
        if (m_zip.partFailed())
            m_zip.damaged();
        if (xml.hasError())
            refuseXml(m_builder, m_zip, xml);
    }

    void readCell(QXmlStreamReader &xml, SheetCells &cells, int column, bool usable, QHash<qsizetype, int> &sharedInSheet)
    {
        const QStringView typeView = xmlAttributeView(xml, u"t");
        const QString type = typeView.isEmpty() ? QString() : typeView.toString(); // numbers name no type
        const int style = xmlAttributeView(xml, u"s").toInt();
        QString value;
        QString inlineText;
        bool hasValue = false;
        while (xml.readNextStartElement()) {
            if (named(xml, u"v")) {
                value = xml.readElementText();
                hasValue = true;
            } else if (named(xml, u"is")) {
                inlineText = stringItemText(xml, 5);
            } else {
                xml.skipCurrentElement(); // the formula itself, extensions
            }
        }
        if (!usable)
            return;
        if (type == u"inlineStr") {
            cells.addCell(column, inlineText.isEmpty() ? unescaped(value) : inlineText);
        } else if (type == u"s") {
            if (!hasValue)
                return;
            bool ok = false;
            const qsizetype index = value.trimmed().toLongLong(&ok);
            if (!ok || index < 0 || index >= m_sharedEnd.size())
                m_builder.damaged(QStringLiteral("a cell names a text the workbook does not hold"));
            auto string = sharedInSheet.constFind(index);
            if (string == sharedInSheet.constEnd()) {
                const qsizetype start = index == 0 ? 0 : m_sharedEnd[index - 1];
                string = sharedInSheet.insert(
                    index, cells.addString(QByteArrayView(m_sharedText).sliced(start, m_sharedEnd[index] - start)));
            }
            cells.addCellString(column, *string);
        } else if (type == u"str" || type == u"e") {
            cells.addCell(column, unescaped(value));
        } else if (type == u"b") {
            if (hasValue)
                cells.addCell(column, value.trimmed() == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        } else if (type == u"d") {
            cells.addCell(column, isoDateCellText(value));
        } else if (hasValue) {
            cells.addCell(column, numberText(value, style));
        }
    }

    QString numberText(const QString &value, int style) const
    {
        // A whole number of up to 15 digits, in a format that shows no date, time or quoted text, is shown as it
        // is written ("12"): read through a double it gives the same text, a million times over in a large list.
        if (isPlainWhole(value) && (style < 0 || size_t(style) >= m_formats.size() || m_plainFormats[size_t(style)]))
            return value;
        bool ok = false;
        const double number = value.trimmed().toDouble(&ok);
        if (!ok)
            return value; // a number cell holding something else shows what it holds
        const bool styled = style >= 0 && size_t(style) < m_formats.size();
        if (styled) {
            const QString literal = literalFormatText(m_formatCodes[size_t(style)], number);
            if (!literal.isNull())
                return literal;
        }
        const DateParts parts = styled ? m_formats[size_t(style)] : DateParts{};
        if (parts.elapsed && !parts.date)
            return elapsedCellText(number);
        if (!parts.date && !parts.time)
            return numberCellText(number);
        return m_date1904 ? serialDateCellText(number, 1904, 1, 1, parts.date, parts.time)
                          : serialDateCellText(number, 1899, 12, 30, parts.date, parts.time);
    }

    WorkbookBuilder &m_builder;
    ZipArchive &m_zip;
    bool m_date1904 = false;
    QByteArray m_sharedText;
    QList<qsizetype> m_sharedEnd;
    std::vector<DateParts> m_formats;
    std::vector<QString> m_formatCodes;
    std::vector<bool> m_plainFormats; // a whole number in this format shows as written
    qint64 m_progressTotal = 1;
    qint64 m_progressDone = 0;
};

}

void readXlsx(WorkbookBuilder &builder, ZipArchive &zip)
{
    XlsxReader(builder, zip).read();
}
