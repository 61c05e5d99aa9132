#include "celltext.h"
#include "sheetcells.h"
#include "workbookbuilder.h"
#include "xmltext.h"

#include <QIODevice>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include <vector>

// OpenDocument spreadsheets, packed or flat. A cell shows its typed value where it has one (numbers, dates,
// times, truth values, a formula's last result), else the text of its paragraphs.
namespace {

constexpr int kMaxRows = SheetCells::kMaxRows;
constexpr int kMaxColumns = SheetCells::kMaxColumns;

int repeatCount(const QXmlStreamReader &xml, QStringView name)
{
    const QStringView value = xmlAttributeView(xml, name);
    return value.isEmpty() ? 1 : qBound(1, value.toInt(), kMaxRows);
}

// "PT27H30M00S" (a duration, which time cells hold) as elapsed hours.
QString durationText(const QString &value)
{
    static const QRegularExpression duration(
        QStringLiteral("^(-)?P(?:(\\d+)D)?T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+(?:[.,]\\d+)?)S)?$"));
    const QRegularExpressionMatch match = duration.match(value.trimmed());
    if (!match.hasMatch())
        return value;
    const double seconds = match.captured(2).toDouble() * 86400 + match.captured(3).toDouble() * 3600
        + match.captured(4).toDouble() * 60 + QString(match.captured(5)).replace(u',', u'.').toDouble();
    return elapsedCellText((match.captured(1).isEmpty() ? seconds : -seconds) / 86400.0);
}

class OdsReader
{
public:
    OdsReader(WorkbookBuilder &builder, qint64 size) : m_builder(builder), m_size(qMax<qint64>(size, 1)) {}

    void read(QIODevice &content)
    {
        QXmlStreamReader xml(&content);
        while (!xml.atEnd() && !xml.hasError()) {
            m_builder.checkCancel();
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = xml.name();
            if (name == u"table" && xml.namespaceUri().contains(u":table:")) {
                m_names << xmlAttribute(xml, u"name");
                // A sheet the file hides is offered after the shown ones.
                if (m_hiddenStyles.contains(xmlAttribute(xml, u"style-name")))
                    m_builder.setSheetHidden(m_builder.sheetCount());
                m_cells = &m_builder.addSheet(m_names.last());
                m_row = 0;
            } else if (name == u"style" && xmlAttribute(xml, u"family") == u"table") {
                m_tableStyle = xmlAttribute(xml, u"name");
            } else if (name == u"table-properties" && xmlAttribute(xml, u"display") == u"false") {
                m_hiddenStyles.insert(m_tableStyle);
            } else if (name == u"table-row" && m_cells) {
                readRow(xml);
                m_builder.progress(xml.characterOffset(), m_size);
            } else if (name == u"config-item" && xmlAttribute(xml, u"name") == u"ActiveTable") {
                m_activeName = xml.readElementText();
            }
        }
        if (xml.error() == QXmlStreamReader::CustomError)
            m_builder.damaged(xml.errorString());
        if (xml.hasError())
            m_builder.damaged();
        if (!m_activeName.isEmpty() && m_names.contains(m_activeName))
            m_builder.setActiveSheet(int(m_names.indexOf(m_activeName)));
    }

    void readSettings(const QByteArray &settings)
    {
        QXmlStreamReader xml(settings);
        while (!xml.atEnd() && !xml.hasError()) {
            m_builder.checkCancel();
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"config-item"
                && xmlAttribute(xml, u"name") == u"ActiveTable") {
                m_activeName = xml.readElementText();
                return;
            }
        }
    }

private:
    struct Cell
    {
        int column;
        QString text;
    };

    void readRow(QXmlStreamReader &xml)
    {
        const int repeated = repeatCount(xml, u"number-rows-repeated");
        QList<Cell> cells;
        int column = 0;
        while (xml.readNextStartElement()) {
            m_builder.checkCancel();
            if (xml.name() == u"table-cell" || xml.name() == u"covered-table-cell") {
                // A covered cell (under a merged one) holds its own place, so the cells after it stay in
                // their columns.
                const int columns = repeatCount(xml, u"number-columns-repeated");
                const QString text = cellText(xml);
                if (!text.isEmpty()) {
                    for (int i = 0; i < columns && column + i < kMaxColumns; ++i)
                        cells.append({column + i, text});
                }
                column = qMin(column + columns, kMaxColumns);
            } else {
                xml.skipCurrentElement();
            }
        }
        // Blank rows repeated to the sheet's end are only counted; rows with values are written out, each
        // text stored once however often it repeats, once the budget has room for every copy.
        if (!cells.isEmpty()) {
            m_builder.budget().requireCells(qint64(qMin(repeated, kMaxRows - m_row)) * cells.size());
            std::vector<std::pair<int, int>> strings;
            for (int i = 0; i < repeated && m_row + i < kMaxRows; ++i) {
                m_builder.checkCancel();
                if (!m_cells->startRow(m_row + i))
                    break;
                if (strings.empty()) {
                    for (const Cell &cell : std::as_const(cells))
                        strings.emplace_back(cell.column, m_cells->addString(QByteArrayView(cell.text.toUtf8())));
                }
                for (const auto &[column, string] : strings)
                    m_cells->addCellString(column, string);
            }
        }
        m_row = qMin(m_row + repeated, kMaxRows);
    }

    // The cell as shown; reads to the cell's end.
    QString cellText(QXmlStreamReader &xml)
    {
        const QStringView type = xmlAttributeView(xml, u"value-type");
        QString typed;
        if (type == u"float" || type == u"percentage" || type == u"currency") {
            bool ok = false;
            const double value = xmlAttributeView(xml, u"value").toDouble(&ok);
            if (ok)
                typed = numberCellText(value);
        } else if (type == u"date") {
            typed = isoDateCellText(xmlAttribute(xml, u"date-value"));
        } else if (type == u"time") {
            typed = durationText(xmlAttribute(xml, u"time-value"));
        } else if (type == u"boolean") {
            const QString value = xmlAttribute(xml, u"boolean-value");
            typed = value == u"true" || value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        } else if (type == u"string") {
            typed = xmlAttribute(xml, u"string-value");
        }
        QStringList paragraphs;
        qsizetype length = 0;
        while (xml.readNextStartElement()) {
            if (xml.name() == u"p" || xml.name() == u"h") {
                paragraphs << readText(xml, SheetCells::kMaxCellChars - length);
                length += paragraphs.last().size() + 1;
            } else {
                xml.skipCurrentElement(); // notes, shapes, a table inside a cell
            }
        }
        return typed.isEmpty() ? paragraphs.join(u'\n') : typed;
    }

    // Paragraph text with its spaces, tabs and line breaks, through spans and links, of at most maxChars
    // characters: repeated spaces are counted before they are added.
    QString readText(QXmlStreamReader &xml, qsizetype maxChars)
    {
        // A paragraph lies in a cell, a row, a table, the body, the spreadsheet and the document.
        constexpr int kParagraphDepth = 6;
        const auto inner = [&](QXmlStreamReader &element, QString &text) {
            const QStringView name = element.name();
            if (name == u"s") {
                const QString count = xmlAttribute(element, u"c");
                const qsizetype spaces = count.isEmpty() ? 1 : qBound(qint64(1), count.toLongLong(), qint64(1024));
                if (spaces > maxChars - text.size())
                    m_builder.damaged(
                        QStringLiteral("a cell holds more than %1 characters").arg(SheetCells::kMaxCellChars));
                text += QString(spaces, u' ');
                return XmlInner::Skip;
            }
            if (name == u"tab")
                text += u'\t';
            else if (name == u"line-break")
                text += u'\n';
            // Notes and ruby annotations are not what the cell shows.
            const bool shown = name != u"annotation" && name != u"note" && name != u"ruby-text" && name != u"tab"
                && name != u"line-break";
            m_builder.checkCancel();
            return shown ? XmlInner::Read : XmlInner::Skip;
        };
        return readXmlText(xml, kParagraphDepth, true, inner, maxChars);
    }

    WorkbookBuilder &m_builder;
    qint64 m_size;
    SheetCells *m_cells = nullptr;
    int m_row = 0;
    QStringList m_names;
    QString m_tableStyle;         // the table style being read
    QSet<QString> m_hiddenStyles; // table styles that hide their sheet
    QString m_activeName;
};

}

void readOds(WorkbookBuilder &builder, QIODevice &content, qint64 size, const QByteArray &settings)
{
    builder.setFormat(Workbook::Format::Ods);
    OdsReader reader(builder, size);
    if (!settings.isEmpty())
        reader.readSettings(settings);
    reader.read(content);
}
