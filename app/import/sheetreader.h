#pragma once

#include "workbook.h"

#include <QString>
#include <memory>

class SheetCells;

// One sheet of a workbook read by Workbook::read, with rows and columns counted from 1 as the import counts
// them. It shares the workbook, so it stays valid however long it is kept.
class SheetReader
{
public:
    using Format = Workbook::Format;

    // Reads the file here and now and takes the sheet it opens on. Throws Failure (cancelling is not possible).
    explicit SheetReader(const QString &path);
    // A sheet of a workbook already read, its index as Workbook counts them.
    SheetReader(std::shared_ptr<const Workbook> workbook, int sheetIndex);
    ~SheetReader();

    Format format() const { return m_workbook->format(); }
    const Workbook &workbook() const { return *m_workbook; }
    int sheetIndex() const { return m_index; }
    const QString &sheetName() const { return m_workbook->sheetName(m_index); }
    // The used extent of the sheet: the last row and column holding anything.
    int rowCount() const;
    int columnCount() const;
    // The cell as the sheet shows it; a cell outside the extent is "".
    QString text(int row, int column) const;
    // The last column of the row holding a value; 0 for an empty row.
    int rowWidth(int row) const;

    static constexpr qint64 kMaxFileBytes = Workbook::kMaxFileBytes;

private:
    std::shared_ptr<const Workbook> m_workbook;
    int m_index = 0;
    const SheetCells *m_cells = nullptr;
};
