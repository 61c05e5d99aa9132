/*
 * Supports the list-generation tests with small database updates, whole-file reads and writes, CR
 * LF line splitting, folder listing and a read-back of a written .xlsx workbook. readWorkbook
 * opens the zip through orcus and takes the first sheet and the styles. boldFormats turns the
 * styles into one bold flag per cell format, and the sheet walk then places each cell into a grid
 * that it keeps rectangular. Failures come back as error text in SheetContents rather than as
 * exceptions.
 */
#include "generatehelpers.h"

#include "sql.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>
#include <exception>
#include <optional>

void describeOptionalField(const QSqlDatabase &db, int number, const QString &description)
{
    // The OPTIONAL key is 0-based while callers count from 1, so field 3 updates the row with
    // OPTIONAL = 2.
    runSql(db, QStringLiteral("UPDATE OPTIONAL SET DESCRIPTION = ? WHERE OPTIONAL = ?"), {description, number - 1});
}

void setTitleValue(const QSqlDatabase &db, const QString &id, const QString &column, const QVariant &value)
{
    // The column comes from the test's own tables only.
    if (!value.isValid())
        runSql(db, QStringLiteral("UPDATE ANIME SET %1 = NULL WHERE ANIMEID = ?").arg(column), {id});
    else
        runSql(db, QStringLiteral("UPDATE ANIME SET %1 = ? WHERE ANIMEID = ?").arg(column), {value, id});
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // False if the open fails or fewer bytes than given were written.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QStringList fileLines(const QString &path)
{
    QByteArray bytes = fileBytes(path);
    // Drops the UTF-8 byte-order mark so the first line compares equal to plain text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Only CR LF separates lines, so a bare LF stays inside a line.
    QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    // A trailing CR LF leaves an empty last element: "a\r\nb\r\n" splits to a, b and "", and the
    // "" goes. An empty file gives an empty list.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList folderEntries(const QString &folder)
{
    // Hidden files are listed too, so a stray dot file still shows up; folders are not.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

namespace {

std::optional<QByteArray> zipEntry(const orcus::zip_archive &archive, const char *name)
{
    std::vector<unsigned char> bytes;
    if (!archive.read_file_entry(name, bytes))
        return std::nullopt;
    // The reader ends the entry with a zero of its own.
    while (!bytes.empty() && bytes.back() == 0)
        bytes.pop_back();
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// Whether each cell format (xf) of the workbook's styles is bold.
std::vector<bool> boldFormats(const QByteArray &styles)
{
    // One flag per font element, in order, since fontId is an index into the fonts list.
    std::vector<bool> boldFonts;
    std::vector<bool> formats;
    QXmlStreamReader reader(styles);
    QString section;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.name();
        // Tracks the last section opened, so xf elements under cellStyleXfs are skipped and the
        // formats line up with the s attribute of cells, which indexes cellXfs.
        if (name == QStringLiteral("fonts") || name == QStringLiteral("cellXfs") || name == QStringLiteral("cellStyleXfs"))
            section = name.toString();
        else if (name == QStringLiteral("font") && section == QStringLiteral("fonts"))
            boldFonts.push_back(false);
        else if (name == QStringLiteral("b") && section == QStringLiteral("fonts") && !boldFonts.empty())
            boldFonts.back() = true;
        else if (name == QStringLiteral("xf") && section == QStringLiteral("cellXfs")) {
            // A missing or non-numeric fontId reads as 0; an index past the fonts counts as not
            // bold.
            const size_t font = reader.attributes().value(QStringLiteral("fontId")).toULong();
            formats.push_back(font < boldFonts.size() && boldFonts[font]);
        }
    }
    return formats;
}

// "BC12" as its 0-based column and row.
std::pair<int, int> cellPlace(QStringView reference)
{
    int column = 0;
    qsizetype i = 0;
    // Letters are read as base 26 with A = 1: "BC12" gives B = 2, then 2*26 + 3 = 55, minus 1 is
    // column 54; row 12 - 1 = 11. Only capitals give these values.
    for (; i < reference.size() && reference[i].isLetter(); ++i)
        column = column * 26 + (reference[i].unicode() - u'A' + 1);
    return {column - 1, reference.mid(i).toInt() - 1};
}

}

SheetContents readWorkbook(const QString &path)
{
    SheetContents contents;
    try {
        // orcus reports open, load and read errors by throwing, which the catch below turns into
        // error text.
        orcus::zip_archive_stream_fd stream(QFile::encodeName(path).constData());
        orcus::zip_archive archive(&stream);
        archive.load();
        const std::optional<QByteArray> sheet = zipEntry(archive, "xl/worksheets/sheet1.xml");
        const std::optional<QByteArray> styles = zipEntry(archive, "xl/styles.xml");
        if (!sheet || !styles) {
            contents.error = QStringLiteral("no sheet or no styles in the workbook");
            return contents;
        }
        const std::vector<bool> bold = boldFormats(*styles);
        QXmlStreamReader reader(*sheet);
        // Taken afresh at each c element, because place can reallocate rows.
        SheetCell *cell = nullptr;
        QString type;
        // Grows the grid to row + 1 rows and widens every row to column + 1, so a first cell at B3
        // leaves three rows of two cells.
        const auto place = [&contents](int row, int column) -> SheetCell & {
            if (contents.rows.size() <= size_t(row))
                contents.rows.resize(size_t(row) + 1);
            for (std::vector<SheetCell> &line : contents.rows)
                line.resize(std::max(line.size(), size_t(column) + 1));
            return contents.rows[size_t(row)][size_t(column)];
        };
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QStringView name = reader.name();
            const QXmlStreamAttributes attributes = reader.attributes();
            if (name == QStringLiteral("col")) {
                const int first = attributes.value(QStringLiteral("min")).toInt();
                const int last = attributes.value(QStringLiteral("max")).toInt();
                for (int column = first; column <= last; ++column) {
                    // col min and max are 1-based, so the vector grows to column and slot column -
                    // 1 is set: min 2, max 3, width 12 gives {0, 12, 12}.
                    contents.widths.resize(std::max(contents.widths.size(), size_t(column)));
                    contents.widths[size_t(column - 1)] = attributes.value(QStringLiteral("width")).toDouble();
                }
            } else if (name == QStringLiteral("c")) {
                const auto [column, row] = cellPlace(attributes.value(QStringLiteral("r")));
                cell = &place(row, column);
                // inlineStr marks text and a missing t marks a number; any other t leaves the cell
                // as Other.
                type = attributes.value(QStringLiteral("t")).toString();
                const size_t format = attributes.value(QStringLiteral("s")).toULong();
                // A missing s reads as format 0.
                cell->bold = format < bold.size() && bold[format];
                cell->type = SheetCell::Other;
            } else if (name == QStringLiteral("t") && cell && type == QStringLiteral("inlineStr")) {
                cell->type = SheetCell::Text;
                cell->text = reader.readElementText();
            } else if (name == QStringLiteral("v") && cell && type.isEmpty()) {
                cell->type = SheetCell::Number;
                cell->number = reader.readElementText().toDouble();
            }
        }
        // Malformed XML stops the loop through atEnd and is reported instead of counting as read.
        if (reader.hasError()) {
            contents.error = reader.errorString();
            return contents;
        }
        // read is set only after both parts were walked without error.
        contents.read = true;
    } catch (const std::exception &error) {
        contents.error = QString::fromUtf8(error.what());
    }
    return contents;
}
