#pragma once

#include <QString>
#include <memory>

class SheetSource;

// The failure number of a file that is not a spreadsheet the program reads, as the classic "Bad file format".
constexpr qint64 BadFileFormat = 321;

// The active sheet of a spreadsheet file, read whole when the reader is made and released with it.
// The format comes from the file's first bytes, never its name: legacy Excel .xls, Excel .xlsx,
// OpenDocument .ods, or else text read as comma-separated values. Every failure to read, a damaged or
// password-protected file included, throws Failure.
class SheetReader
{
public:
    enum class Format { Xls, Xlsx, Ods, Csv };

    explicit SheetReader(const QString &path);
    ~SheetReader();
    SheetReader(const SheetReader &) = delete;
    SheetReader &operator=(const SheetReader &) = delete;

    Format format() const { return m_format; }
    // The used extent of the sheet: the last row and column holding anything.
    int rowCount() const;
    int columnCount() const;
    // The cell as the sheet shows it; rows and columns count from 1, and a cell outside the extent is "".
    QString text(int row, int column) const;

    // Larger files are refused, so a damaged or hostile file cannot exhaust the memory.
    static constexpr qint64 MaxFileBytes = qint64(64) * 1024 * 1024;

private:
    Format m_format = Format::Csv;
    std::unique_ptr<SheetSource> m_source;
};
