/*
 * Adapts one sheet of a workbook to rows and columns counted from 1, passing counts and cell reads
 * to the sheet's cells; holding the shared workbook keeps the cell pointer valid.
 */
#include "sheetreader.h"

#include "sheetcells.h"

SheetReader::SheetReader(const QString &path) : m_workbook(Workbook::read(path))
{
    // The sheet read is the one the workbook reports as active.
    m_index = m_workbook->activeSheet();
    m_cells = &m_workbook->sheet(m_index);
}

SheetReader::SheetReader(std::shared_ptr<const Workbook> workbook, int sheetIndex)
    : m_workbook(std::move(workbook)), m_index(sheetIndex), m_cells(&m_workbook->sheet(sheetIndex))
{
}

SheetReader::~SheetReader() = default;

int SheetReader::rowCount() const
{
    return m_cells->rowCount();
}

int SheetReader::columnCount() const
{
    return m_cells->columnCount();
}

QString SheetReader::text(int row, int column) const
{
    // Shifts to the 0-based cells: row 1, column 1 reads cell (0, 0).
    return m_cells->text(row - 1, column - 1);
}

int SheetReader::rowWidth(int row) const
{
    return m_cells->rowWidth(row - 1);
}
