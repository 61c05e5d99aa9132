// Bridges the library readers into the workbook until the program's own readers take their place.
#include "sheetcells.h"
#include "sheetsource.h"
#include "workbookbuilder.h"

#include <QFile>

#include <orcus/format_detection.hpp>

namespace {

// Copies every cell of the source into one sheet named "Sheet1", row by row, at the row and column
// indices the source uses.
void copySheet(WorkbookBuilder &builder, const SheetSource &source)
{
    SheetCells &cells = builder.addSheet(QStringLiteral("Sheet1"));
    for (int row = 0; row < source.rowCount(); ++row) {
        cells.startRow(row);
        for (int column = 0; column < source.columnCount(); ++column)
            cells.addCell(column, source.text(row, column));
    }
}

}

void readXlsx(WorkbookBuilder &builder)
{
    QFile file(builder.path());
    if (!file.open(QIODevice::ReadOnly))
        builder.damaged();
    const QByteArray content = file.readAll();
    orcus::format_t format = orcus::format_t::unknown;
    // A detection error leaves the format unknown, which ends in damaged().
    try {
        format = orcus::detect(reinterpret_cast<const unsigned char *>(content.constData()), size_t(content.size()));
    } catch (const std::exception &) {
    }
    // The format comes from the content, not the file's extension, so an ODS file passed here is
    // still read as ODS.
    if (format == orcus::format_t::xlsx)
        copySheet(builder, *openOrcusSheet(builder.path(), content, OrcusFormat::Xlsx));
    else if (format == orcus::format_t::ods)
        copySheet(builder, *openOrcusSheet(builder.path(), content, OrcusFormat::Ods));
    else
        builder.damaged();
}

void readOds(WorkbookBuilder &builder)
{
    // Detection picks the reader, so ODS files share the XLSX path.
    readXlsx(builder);
}

void readXls(WorkbookBuilder &builder)
{
    copySheet(builder, *openXlsSheet(builder.path()));
}
