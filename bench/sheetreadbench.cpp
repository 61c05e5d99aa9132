// Times reading a comma-separated list of 1 000 000 titles with the import's reader, and the memory it takes
// at its peak beside the file's own size (the reader keeps the cells packed, never the whole file).
#include "benchsupport.h"
#include "cfloors.h"
#include "failure.h"
#include "sheetreader.h"
#include "xlsxlist.h"
#include "workbook.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kRows = 1000000;

bool writeList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("No,Anime Title,Total Episodes,Downloaded Episodes,Category,Status,Comment\r\n");
    QByteArray chunk;
    for (int row = 1; row <= kRows; ++row) {
        chunk += QByteArray::number(row) + ",\"Title number " + QByteArray::number(row) + "\","
            + QByteArray::number(row % 100) + ',' + QByteArray::number(row % 50) + ",TV,Finished,\"8.20, seen\"\r\n";
        if (chunk.size() > (1 << 20)) {
            file.write(chunk);
            chunk.clear();
        }
    }
    return file.write(chunk) == chunk.size() && file.flush();
}

// A list of 10 000 titles as the program writes it, for the first read of a session.
void writeWorkbook(const QString &path)
{
    XlsxListWriter list(path, {QStringLiteral("Anime Title"), QStringLiteral("Total Episodes"), QStringLiteral("Comment")},
                        true, {false, true, false});
    list.begin();
    for (int i = 1; i <= 10000; ++i) {
        const QByteArray title = "Title number " + QByteArray::number(i);
        const QByteArray episodes = QByteArray::number(i % 100);
        ListRow row;
        row.values = {title, episodes, "Seen, twice"};
        row.title = title;
        list.row(i - 1, row);
    }
    list.end();
}

// The first sheet read of a session, in a process that has read none yet.
FirstRun firstSheetRead(const BenchContext &, const QString &path)
{
    FirstRun run;
    const long before = statusKb("VmRSS");
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    const std::shared_ptr<const Workbook> workbook = Workbook::read(path);
    const QString last = SheetReader(workbook, 0).text(10001, 2);
    run.ms = last == QStringLiteral("Title number 10000") ? double(timer.nsecsElapsed()) / 1e6 : -1;
    run.mb = double(statusKb("VmHWM") - before) / 1024.0;
    return run;
}

const BenchFirstRegistration firstSheetReadRegistration("sheetread", firstSheetRead);

void runSheetReadBench(const BenchContext &context)
{
    const QString workbookPath = context.folder + QStringLiteral("/titles-10k.xlsx");
    try {
        writeWorkbook(workbookPath);
        const FirstRun first = firstRunMedian(context, "sheetread", workbookPath);
        printFigure("sheetread_first", first.ms);
        printFigure("sheetread_first_mb", first.mb);
        printFigure("sheetread_again", timeMedian(context.runs, {}, [&] { Workbook::read(workbookPath); }));
        qint64 rows = 0;
        printFigure("sheetread_xlsx_c_floor", timeMedian(context.runs, {}, [&] {
                        rows = readXlsxRows(workbookPath, [](const std::vector<QByteArrayView> &) {});
                    }));
        if (rows != 10001)
            printFigure("sheetread_xlsx_c_floor_wrong_rows", double(rows));
    } catch (const Failure &failure) {
        qCritical("sheetread_first failed: %s", failure.what());
    }

    const QString path = context.folder + QStringLiteral("/titles-1m.csv");
    if (!QFileInfo::exists(path) && !writeList(path)) {
        printFigure("sheetread_failed", 1);
        return;
    }
    const int runs = qMin(context.runs, 3);
    int progressCalls = 0;
    QString last;
    const double readMs = timeMedian(runs, {}, [&] {
        const std::shared_ptr<const Workbook> workbook = Workbook::read(path, [&](int) {
            ++progressCalls;
            return true;
        });
        last = SheetReader(workbook, 0).text(kRows + 1, 2);
    });
    if (last != QStringLiteral("Title number 1000000"))
        printFigure("sheetread_wrong_cells", 1);
    printFigure("sheetread_csv_1m_rows_ms", readMs);
    qsizetype fields = 0;
    printFigure("csv_c_floor", timeMedian(runs, {}, [&] { fields = splitCsvFields(path); }));
    if (fields < qsizetype(kRows) * 7)
        printFigure("csv_c_floor_wrong_fields", double(fields));

    const long before = statusKb("VmRSS");
    resetPeak();
    {
        const std::shared_ptr<const Workbook> workbook = Workbook::read(path);
        printFigure("sheetread_csv_1m_rows_kept_mb", double(statusKb("VmRSS") - before) / 1024.0);
    }
    printFigure("sheetread_csv_1m_rows_peak_over_start_mb", double(statusKb("VmHWM") - before) / 1024.0);
    printFigure("sheetread_csv_1m_rows_file_mb", double(QFileInfo(path).size()) / (1024.0 * 1024.0));
    printFigure("sheetread_csv_1m_rows_progress_calls", double(progressCalls) / runs);
}

const BenchGroupRegistration registration(55, "sheetread", runSheetReadBench);

}
