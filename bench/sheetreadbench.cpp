// Times reading 10 000 titles from an .xlsx and an .ods, and a comma-separated list of 1 000 000 titles, with the
// import's readers, each beside a plain C loop that keeps the same cells; and the memory the CSV read takes at
// its peak beside the file's own size (the reader keeps the cells packed, never the whole file).
#include "benchsupport.h"
#include "cfloors.h"
#include "failure.h"
#include "sheetfloors.h"
#include "sheetreader.h"
#include "xlsxlist.h"
#include "workbook.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <minizip/zip.h>
#include <tuple>

namespace {

// Each data row has 7 fields, so the checks below expect at least 7 000 000 fields.
constexpr int kRows = 1000000;

// The list has a header row, CRLF line ends and a quoted comment that contains a comma. Text is
// buffered and written out once it passes 1 MiB, and success depends on the last write and the
// flush.
bool writeList(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("No,Anime Title,Total Episodes,Downloaded Episodes,Category,Status,Comment\r\n");
    QByteArray chunk;
    for (int row = 1; row <= kRows; ++row) {
        // For example, row 3 is: 3,"Title number 3",3,3,TV,Finished,"8.20, seen". The comma inside
        // quotes must not split the field, which keeps the count at 7.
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
        // Rows are passed with 0-based indexes, so title i goes to index i - 1.
        list.row(i - 1, row);
    }
    list.end();
}

// The same 10 000 titles as LibreOffice packs a spreadsheet: the mimetype stored first, the content deflated.
bool writeOds(const QString &path)
{
    QByteArray content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content "
                         "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                         "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\" "
                         "office:version=\"1.3\"><office:body><office:spreadsheet>"
                         "<table:table table:name=\"Titles\" table:style-name=\"ta1\">"
                         "<table:table-column table:style-name=\"co1\" table:number-columns-repeated=\"3\" "
                         "table:default-cell-style-name=\"Default\"/>";
    const auto text = [](const QByteArray &value) -> QByteArray {
        return "<table:table-cell office:value-type=\"string\" calcext:value-type=\"string\"><text:p>" + value
            + "</text:p></table:table-cell>";
    };
    // The header row comes before the 10 000 titles, so a reader sees 10 001 rows and the last
    // title in row 10 001.
    content += "<table:table-row table:style-name=\"ro1\">" + text("Anime Title") + text("Total Episodes")
        + text("Comment") + "</table:table-row>";
    for (int i = 1; i <= 10000; ++i) {
        const QByteArray episodes = QByteArray::number(i % 100);
        // The episode cell is a float with office:value, as a spreadsheet stores numbers, while
        // its text:p still shows the same digits that the floor reads.
        content += "<table:table-row table:style-name=\"ro1\">" + text("Title number " + QByteArray::number(i))
            + "<table:table-cell office:value-type=\"float\" office:value=\"" + episodes
            + "\" calcext:value-type=\"float\"><text:p>" + episodes + "</text:p></table:table-cell>"
            + text("Seen, twice") + "</table:table-row>";
    }
    content += "</table:table></office:spreadsheet></office:body></office:document-content>";
    const QByteArray manifest = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest "
                                "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
                                "manifest:version=\"1.3\"><manifest:file-entry manifest:full-path=\"/\" "
                                "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
                                "<manifest:file-entry manifest:full-path=\"content.xml\" "
                                "manifest:media-type=\"text/xml\"/></manifest:manifest>";
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool written = true;
    for (const auto &[name, data, level] :
         {std::tuple{"mimetype", QByteArray("application/vnd.oasis.opendocument.spreadsheet"), 0},
          std::tuple{"content.xml", content, 6}, std::tuple{"META-INF/manifest.xml", manifest, 6}}) {
        // Once any step fails, the && chain skips every later entry. The archive is still closed,
        // and the result is false.
        written = written
            && zipOpenNewFileInZip64(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, level ? Z_DEFLATED : 0,
                                     level, 0) == ZIP_OK
            && zipWriteInFileInZip(zip, data.constData(), unsigned(data.size())) == ZIP_OK
            && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && written;
}

// The first sheet read of a session, in a process that has read none yet.
FirstRun firstSheetRead(const BenchContext &, const QString &path)
{
    FirstRun run;
    // The cost is resident memory after the read's peak minus resident memory before it. resetPeak
    // comes just before, so VmHWM reflects this read only.
    const long before = statusKb("VmRSS");
    resetPeak();
    QElapsedTimer timer;
    timer.start();
    const std::shared_ptr<const Workbook> workbook = Workbook::read(path);
    const QString last = SheetReader(workbook, 0).text(10001, 2);
    // A read that does not end with the last written title reports -1 ms rather than a time.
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
        // This runs the first-run function registered under the same "sheetread" name.
        const FirstRun first = firstRunMedian(context, "sheetread", workbookPath);
        printFigure("sheetread_first", first.ms);
        printFigure("sheetread_first_mb", first.mb);
        // This is the same workbook read again in a process that has already read one.
        printFigure("sheetread_again", timeMedian(context.runs, {}, [&] { Workbook::read(workbookPath); }));
        qint64 rows = 0;
        printFigure("sheetread_xlsx_c_floor", timeMedian(context.runs, {}, [&] {
                        // The callback discards each row, so only the row count is kept. It should
                        // be 10 001, the header plus 10 000 titles.
                        rows = readXlsxRows(workbookPath, [](const std::vector<QByteArrayView> &) {});
                    }));
        if (rows != 10001)
            printFigure("sheetread_xlsx_c_floor_wrong_rows", double(rows));
        const QString odsPath = context.folder + QStringLiteral("/titles-10k.ods");
        if (!writeOds(odsPath))
            qFatal("Cannot write %s", qUtf8Printable(odsPath));
        QString odsLast;
        printFigure("sheetread_ods", timeMedian(context.runs, {}, [&] {
                        // In the ODS file the title is in column 1 of row 10 001, the last row
                        // written.
                        odsLast = SheetReader(Workbook::read(odsPath), 0).text(10001, 1);
                    }));
        if (odsLast != QStringLiteral("Title number 10000"))
            printFigure("sheetread_ods_wrong_cells", 1);
        printFigure("sheetread_ods_c_floor", timeMedian(context.runs, {}, [&] {
                        rows = readOdsRows(odsPath, [](const std::vector<QByteArrayView> &) {});
                    }));
        if (rows != 10001)
            printFigure("sheetread_ods_c_floor_wrong_rows", double(rows));
    } catch (const Failure &failure) {
        qCritical("sheetread_first failed: %s", failure.what());
    }

    const QString path = context.folder + QStringLiteral("/titles-1m.csv");
    // The million-row file is written only if it does not exist yet, so later sessions reuse it.
    if (!QFileInfo::exists(path) && !writeList(path)) {
        printFigure("sheetread_failed", 1);
        return;
    }
    // Each run reads a million rows, so at most 3 runs are timed.
    const int runs = qMin(context.runs, 3);
    int progressCalls = 0;
    QString last;
    const double readMs = timeMedian(runs, {}, [&] {
        // Calls are counted across every run and divided by runs at the end. Returning true lets
        // the read go on.
        const std::shared_ptr<const Workbook> workbook = Workbook::read(path, [&](int) {
            ++progressCalls;
            return true;
        });
        // The header takes row 1, so the last title is in row kRows + 1.
        last = SheetReader(workbook, 0).text(kRows + 1, 2);
    });
    if (last != QStringLiteral("Title number 1000000"))
        printFigure("sheetread_wrong_cells", 1);
    printFigure("sheetread_csv_1m_rows_ms", readMs);
    // The fair floor keeps the fields it split, as the reader keeps its cells; the split alone is for comparison.
    size_t kept = 0;
    printFigure("csv_c_floor", timeMedian(runs, {}, [&] {
                    KeptFields fields;
                    keepCsvFields(path, fields);
                    kept = fields.fields;
                }));
    // At 7 fields a row, a count below 7 000 000 means the quoted commas split fields wrongly or
    // rows were lost.
    if (kept < size_t(kRows) * 7)
        printFigure("csv_c_floor_wrong_fields", double(kept));
    qsizetype fields = 0;
    printFigure("csv_split_floor", timeMedian(runs, {}, [&] { fields = splitCsvFields(path); }));
    if (fields < qsizetype(kRows) * 7)
        printFigure("csv_split_floor_wrong_fields", double(fields));

    // The workbook is held in an inner scope, so the kept figure is taken while it lives and the
    // peak figure after it is released.
    const long before = statusKb("VmRSS");
    resetPeak();
    {
        const std::shared_ptr<const Workbook> workbook = Workbook::read(path);
        printFigure("sheetread_csv_1m_rows_kept_mb", double(statusKb("VmRSS") - before) / 1024.0);
    }
    printFigure("sheetread_csv_1m_rows_peak_over_start_mb", double(statusKb("VmHWM") - before) / 1024.0);
    printFigure("sheetread_csv_1m_rows_file_mb", double(QFileInfo(path).size()) / (1024.0 * 1024.0));
    // This averages the progress calls per read over the timed runs.
    printFigure("sheetread_csv_1m_rows_progress_calls", double(progressCalls) / runs);
}

const BenchGroupRegistration registration(55, "sheetread", runSheetReadBench);

}
