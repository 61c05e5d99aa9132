// Times reading a comma-separated list of 1 000 000 titles with the import's reader, and the memory it takes
// at its peak beside the file's own size (the reader keeps the cells packed, never the whole file).
#include "benchsupport.h"
#include "cfloors.h"
#include "sheetreader.h"
#include "workbook.h"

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

void runSheetReadBench(const BenchContext &context)
{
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
