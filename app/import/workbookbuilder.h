#pragma once

#include "sheetcells.h"
#include "workbook.h"

#include <QByteArray>

class QIODevice;
class ZipArchive;

// Thrown by a reader when the progress callback asks to stop; Workbook::read turns it into nullptr.
struct ReadCancelled
{
};

// What a format's reader fills: the sheets in workbook order, the one it opens on, and the progress.
class WorkbookBuilder
{
public:
    WorkbookBuilder(const QString &path, Workbook::Format format, const ReadProgress &progress);

    const QString &path() const { return m_workbook->m_path; }
    void setFormat(Workbook::Format format) { m_workbook->m_format = format; }
    SheetCells &addSheet(const QString &name);
    void setActiveSheet(int index) { m_workbook->m_active = index; }
    int sheetCount() const { return m_workbook->sheetCount(); }
    // Marks the sheet of this index (added now or later) as one the workbook hides.
    void setSheetHidden(int index) { m_workbook->m_hidden.insert(index); }
    // done of total units read; throws ReadCancelled when the user cancelled. Cheap enough to call per row.
    void progress(qint64 done, qint64 total);
    // Throws ReadCancelled when the user cancelled; for loops that cannot tell how far they got. Cheap enough
    // to call per record or element: it asks only every so many calls, still many times a second.
    void checkCancel();
    // What the whole read may still store.
    CellBudget &budget() { return m_budget; }
    std::shared_ptr<const Workbook> finish();

    // A failure naming the file, in the user's words.
    [[noreturn]] void damaged(const QString &what = QString()) const;
    // The file is whole but encrypted with a password, which is not damage.
    [[noreturn]] void passwordProtected() const;

private:
    std::shared_ptr<Workbook> m_workbook;
    const ReadProgress &m_progress;
    CellBudget m_budget;
    int m_lastPermille = -1;
    unsigned m_uncheckedCalls = 0;
};

// A workbook of Excel 2, 3 or 4, whose first record (bofType: its two bytes as stored) names the version.
[[noreturn]] void refuseOldExcel(const QString &path, QByteArrayView bofType);
// Whether the file's first bytes are such a workbook's first record, which older Excel wrote with no container.
bool isOldExcel(const QByteArray &start);

// The readers of each format. Each throws Failure for a file it cannot read.
void readCsv(WorkbookBuilder &builder);
void readXlsx(WorkbookBuilder &builder, ZipArchive &zip);
// An OpenDocument spreadsheet's content (and, in a flat file, its settings) from the stream; size is the
// stream's length for the progress. settings, when given, is the packed file's settings part.
void readOds(WorkbookBuilder &builder, QIODevice &content, qint64 size, const QByteArray &settings = QByteArray());
void readXls(WorkbookBuilder &builder);
