#pragma once

#include "workbook.h"

#include <QByteArray>
#include <QString>
#include <memory>

// One sheet as a library read it: its used extent and each cell as text. Rows and columns count from 0
// and stay inside the extent. Reading a cell may throw Failure.
class SheetSource
{
public:
    virtual ~SheetSource() = default;
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QString text(int row, int column) const = 0;
};

enum class OrcusFormat { Xlsx, Ods, Csv };

// The active sheet of a workbook held in memory (UTF-8 text for CSV). Throws Failure.
std::unique_ptr<SheetSource> openOrcusSheet(const QString &path, const QByteArray &content, OrcusFormat format);
// The first sheet of a legacy Excel workbook (the format keeps no choice of sheet the library reports).
// Throws Failure.
std::unique_ptr<SheetSource> openXlsSheet(const QString &path);
