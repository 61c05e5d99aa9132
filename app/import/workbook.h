#pragma once

#include "failure.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SheetCells;

// The failure number of a file that is not a spreadsheet the program reads, as the classic "Bad file format".
constexpr qint64 kBadFileFormat = 321;

// Called now and then on the reading thread with the share of the file read so far, in thousandths (0 to 1000).
// Returning false cancels the read.
using ReadProgress = std::function<bool(int permille)>;

// Every sheet of a spreadsheet file, read whole at once and kept as compact text, so a window can read a
// file once away from its own thread and import from what was read. The format comes from the file's first
// bytes, never its name: legacy Excel .xls, Excel .xlsx, OpenDocument .ods, or else comma-separated text.
class Workbook
{
public:
    enum class Format { Xls, Xlsx, Ods, Csv };

    // Reads the file. Touches no window and no catalogue, so it may run on any thread. Every failure (missing,
    // damaged, protected, another kind of file, too large once unpacked) throws Failure whose description says
    // in the user's words what is wrong. Returns nullptr when progress asked to cancel.
    static std::shared_ptr<const Workbook> read(const QString &path, const ReadProgress &progress = {});

    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    const QString &path() const { return m_path; }
    Format format() const { return m_format; }
    int sheetCount() const { return int(m_sheets.size()); }
    // Sheets count from 0, in the workbook's own order.
    const QString &sheetName(int index) const;
    const SheetCells &sheet(int index) const;
    // The sheet the workbook opens on, where the format keeps one; else the first.
    int activeSheet() const { return m_active; }
    // Every sheet, the active one first and then the others in workbook order, the sheets the workbook hides
    // after all it shows: the order to offer them in.
    QList<int> offeredSheets() const;
    // A sheet the workbook keeps hidden (a lookup table, an old copy): offered, but last and marked.
    bool sheetHidden(int index) const { return m_hidden.contains(index); }

    // Larger files are refused before they are read, so a damaged or hostile file cannot exhaust the memory.
    static constexpr qint64 kMaxFileBytes = qint64(256) * 1024 * 1024;

private:
    friend class WorkbookBuilder;
    Workbook();

    QString m_path;
    Format m_format = Format::Csv;
    std::vector<std::pair<QString, std::unique_ptr<SheetCells>>> m_sheets;
    int m_active = 0;
    QSet<int> m_hidden;
};

// What a read off the window's thread hands back: the workbook, or the failure to report, or neither when the
// user cancelled. Never throws, so it suits QtConcurrent::run.
struct WorkbookRead
{
    std::shared_ptr<const Workbook> workbook;
    std::optional<Failure> failure;
    bool cancelled() const { return !workbook && !failure; }
};
WorkbookRead readWorkbook(const QString &path, const ReadProgress &progress = {});
