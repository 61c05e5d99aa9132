// Times the spreadsheet import: 10 000 new titles read from an .xlsx list and written into a copy of the bench
// catalogue, beside the sqlite3 tool running the same INSERTs in one transaction (the floor); and a 10-row
// import, which reads only the few titles that could match, never the whole catalogue.
#include "benchsupport.h"
#include "appglobals.h"
#include "catalogue.h"
#include "createdb.h"
#include "cfloors.h"
#include "failure.h"
#include "importfields.h"
#include "sheetlayout.h"
#include "sheetreader.h"
#include "sql.h"
#include "titleimport.h"
#include "workbook.h"
#include "xlsxlist.h"

#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

namespace {

// Wraps the text as an SQL string literal, doubling each single quote inside, so O'Hara becomes
// 'O''Hara'; the copy keeps the caller's text unchanged, since replace works in place.
QString quoted(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// Reads the table's descriptions, trimmed, ordered by the column named like the table. writeInputs
// takes a description's position in this list as the code it writes into the floor script.
QStringList descriptions(const QString &table)
{
    QStringList list;
    auto query = runSql(cnCatalogue(), QStringLiteral("SELECT DESCRIPTION FROM %1 ORDER BY %1").arg(table));
    while (query.next())
        list << query.value(0).toString().trimmed();
    return list;
}

// A list as the program writes it, of `rows` new titles, and the statements the import makes of it.
void writeInputs(int rows, const QString &listPath, const QString &scriptPath)
{
    // Both tables must hold at least one row, as each generated row takes its category and status
    // position as a remainder of these lists' sizes.
    const QStringList categories = descriptions(QStringLiteral("CATEGORY"));
    const QStringList states = descriptions(QStringLiteral("STATUS"));
    XlsxListWriter list(listPath,
                        {QStringLiteral("Anime Title"), QStringLiteral("Total Episodes"),
                         QStringLiteral("Downloaded Episodes"), QStringLiteral("Category"), QStringLiteral("Status"),
                         QStringLiteral("Comment")},
                        true, {false, true, true, false, false, false});
    // No script for the largest list: the tool's floor is not run on it.
    QFile script(scriptPath.isEmpty() ? QProcess::nullDevice() : scriptPath);
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("Cannot write the import floor script");
    QTextStream sql(&script);
    sql << "BEGIN;\n";
    list.begin();
    // Row i gets title "Imported Séries & Co i", i % 40 + 12 total episodes and i % 12 downloaded.
    // For i = 41 with five categories, that is 13 total, 5 downloaded and category position 1. The
    // accent and the ampersand make both the list writer and quoted() escape text.
    for (int i = 1; i <= rows; ++i) {
        const QString title = QStringLiteral("Imported Séries & Co %1").arg(i);
        const int category = i % int(categories.size());
        const int status = i % int(states.size());
        const QByteArray cells[] = {title.toUtf8(),
                                    QByteArray::number(12 + i % 40),
                                    QByteArray::number(i % 12),
                                    categories.at(category).toUtf8(),
                                    states.at(status).toUtf8(),
                                    QStringLiteral("Comment %1").arg(i).toUtf8()};
        ListRow row;
        for (const QByteArray &cell : cells)
            row.values.push_back(cell);
        row.title = cells[0];
        // The list's rows are counted from zero while the titles count from one.
        list.row(i - 1, row);
        // The key I(100000 + i) is the same one importListFloor builds: there the heading is row
        // 0, so the first title is row 1, which gives I100001 on both sides.
        sql << "INSERT INTO ANIME(ANIMEID, ANIMEGENRE, ANIMETITLE, FAVOURITE, RATING, EPITOTAL, EPIDL, EPICOPIED, "
               "ANIMECATG, STATUS, COMMENT, OPTIONAL01, OPTIONAL02, OPTIONAL03, OPTIONAL04, OPTIONAL05, OPTIONAL06, "
               "OPTIONAL07, OPTIONAL08, OPTIONAL09, OPTIONAL10) VALUES("
            << quoted(QStringLiteral("I%1").arg(100000 + i)) << ", '', " << quoted(title) << ", 1, 5, " << 12 + i % 40
            << ", " << i % 12 << ", 0, " << category << ", " << status << ", "
            << quoted(QStringLiteral("Comment %1").arg(i)) << ", '', '', '', '', '', '', '', '', '', '');\n";
    }
    list.end();
    sql << "COMMIT;\n";
}

// The whole import as the window runs it: read the file, take the proposed fields, write every record.
int importList(const QString &listPath)
{
    // The steps run in order. The workbook's active sheet is read and its heading row and column
    // span detected. Each heading is given the caption the field table proposes, and the
    // assignment check picks the title column. TitleImport then writes one record per writeNext
    // until atEnd, and finish closes the run. The count of added titles is returned so the caller
    // can compare it with the rows written.
    const std::shared_ptr<const Workbook> workbook = Workbook::read(listPath);
    const SheetReader sheet(workbook, workbook->activeSheet());
    const SheetLayout layout = detectLayout(sheet);
    const ImportFieldTable fields = ImportFieldTable::load();
    QStringList captions;
    // lastColumn is inclusive, so a sheet spanning columns 0 to 6 yields seven captions.
    for (int column = layout.firstColumn; column <= layout.lastColumn; ++column)
        captions << fields.proposedCaption(sheet.text(layout.headingRow, column));
    const AssignmentCheck check = checkAssignments(captions, layout.firstColumn);
    TitleImport run(cnCatalogue(), sheet,
                    planImport(fields, captions, check.titleColumn, layout.recordCount(), true, layout.firstColumn,
                               layout.firstRecord));
    while (!run.atEnd())
        run.writeNext();
    run.finish();
    return run.counts().added;
}

// The least an import of the same list does: the catalogue's titles read once to match the list's against, the
// sheet's cells read by one scan, category and status names turned into codes, and one prepared INSERT per row in
// one transaction, each row written as it is read.
void importListFloor(const QString &listPath, const QString &databasePath)
{
    const RawCatalogue raw(databasePath);
    // Codes are keyed by table name plus trimmed description, such as "CATEGORY" followed by the
    // name, so the same name in both tables cannot collide. The value is the table's first
    // selected column.
    std::unordered_map<std::string, QByteArray> codes;
    for (const char *table : {"CATEGORY", "STATUS"}) {
        const QByteArray sql = QByteArray("SELECT ") + table + ", trim(DESCRIPTION) FROM " + table;
        stepRows(raw.handle(), sql, [&](const std::vector<QByteArrayView> &c) {
            codes.emplace(table + std::string(c[1].data(), size_t(c[1].size())), c[0].toByteArray());
        });
    }
    // The catalogue's titles are folded once into a set. A generated title found there means the
    // list is not all new, and that is reported rather than skipped.
    const std::vector<std::string> existing = foldedTitles(raw.handle());
    const std::unordered_set<std::string> owned(existing.begin(), existing.end());
    RowInserter inserter(raw.handle(), "ANIME",
                         {"ANIMEID", "ANIMEGENRE", "ANIMETITLE", "FAVOURITE", "RATING", "EPITOTAL", "EPIDL",
                          "EPICOPIED", "ANIMECATG", "STATUS", "COMMENT", "OPTIONAL01", "OPTIONAL02", "OPTIONAL03",
                          "OPTIONAL04", "OPTIONAL05", "OPTIONAL06", "OPTIONAL07", "OPTIONAL08", "OPTIONAL09",
                          "OPTIONAL10"});
    qint64 row = 0;
    std::string title;
    std::vector<QByteArrayView> values(21);
    readXlsxRows(listPath, [&](const std::vector<QByteArrayView> &cells) {
        // The first row read is the heading; rows with fewer than seven cells are passed over.
        // cells[1] to cells[6] are the six written columns.
        if (row++ == 0 || cells.size() < 7)
            return; // the headings
        title.assign(cells[1].data(), size_t(cells[1].size()));
        foldAscii(title);
        if (owned.count(title))
            qCritical("The import floor found a new title in the catalogue.");
        const QByteArray key = "I" + QByteArray::number(100000 + row);
        // operator[] adds an empty code for a name the tables lack, so such a row is still
        // inserted.
        const QByteArray &category = codes["CATEGORY" + std::string(cells[4].data(), size_t(cells[4].size()))];
        const QByteArray &status = codes["STATUS" + std::string(cells[5].data(), size_t(cells[5].size()))];
        // The order must follow the column list given to the inserter: twenty-one values, with the
        // ten OPTIONAL columns left empty.
        values = {key, "", cells[1].trimmed(), "1", "5", cells[2], cells[3], "0", category, status, cells[6],
                  "", "", "", "", "", "", "", "", "", ""};
        inserter.insert(values);
    });
}

// 1 000 000 rows into an empty catalogue, once (a run takes most of a minute): the largest lists people keep.
void runMillionRowImport(const BenchContext &context)
{
    constexpr int kRows = 1000000;
    const QString empty = context.folder + QStringLiteral("/import-empty.db");
    const QString working = context.folder + QStringLiteral("/import-1m.db");
    const QString list = context.folder + QStringLiteral("/import-1m.xlsx");
    try {
        // A new, empty catalogue is made, so the million titles meet no existing ones. It is
        // opened only so writeInputs can read its category and status names.
        CreateDB(empty, AppVersion, CreateMode::New);
        openCatalogue(empty);
        // An empty script path sends the INSERT statements to the null device.
        writeInputs(kRows, list, {});
        CloseCatalogue();
        restoreCopy(empty, working);
        openCatalogue(working);
        // The figure is the growth over the memory already in use. When resetPeak fails, the
        // current RSS stands in for the high-water mark.
        const long before = statusKb("VmRSS");
        const bool peakReset = resetPeak();
        int added = 0;
        // One run only, so the median is that run's time.
        const double ms = timeMedian(1, {}, [&] { added = importList(list); });
        printFigure("import_1m", ms);
        printFigure("import_1m_peak_mb", double(statusKb(peakReset ? "VmHWM" : "VmRSS") - before) / 1024.0);
        CloseCatalogue();
        if (added != kRows)
            qCritical("import_1m added %d titles of %d.", added, kRows);
    } catch (const Failure &failure) {
        qCritical("import_1m failed: %s", failure.what());
        CloseCatalogue();
    }
    // The floor runs even after a failed import. Its setup restores the empty copy, so it inserts
    // into the same empty catalogue.
    printFigure("import_1m_c_floor", timeMedian(1, [&] { restoreCopy(empty, working); },
                                                [&] { importListFloor(list, working); }));
}

void runImportBench(const BenchContext &context)
{
    CloseCatalogue();
    const QString pristine = context.copyCatalogue(QStringLiteral("import-pristine.db"));
    const QString working = context.folder + QStringLiteral("/import.db");
    const QString list = context.folder + QStringLiteral("/import-10k.xlsx");
    const QString script = context.folder + QStringLiteral("/import-floor.sql");
    const QString shortList = context.folder + QStringLiteral("/import-10.xlsx");
    const QString shortScript = context.folder + QStringLiteral("/import-10-floor.sql");

    // The same steps are measured for a 10 000-row list and a 10-row list, each with its own list
    // file and floor script.
    for (const auto &[rows, figure, listPath, scriptPath] :
         {std::tuple{10000, "import_10k", list, script}, std::tuple{10, "import_10_rows", shortList, shortScript}}) {
        int added = 0;
        try {
            // The pristine copy is opened only for writeInputs to read category and status names.
            // It is closed before any copy is taken from it.
            openCatalogue(pristine);
            writeInputs(rows, listPath, scriptPath);
            CloseCatalogue();
            // Before each run the catalogue is closed, the working file replaced with the pristine
            // copy and reopened, so every timed import starts from the same catalogue.
            const double ms = timeMedian(
                context.runs,
                [&] {
                    CloseCatalogue();
                    restoreCopy(pristine, working);
                    openCatalogue(working);
                },
                [&] { added = importList(listPath); });
            printFigure(figure, ms);
        } catch (const Failure &failure) {
            qCritical("%s failed: %s", figure, failure.what());
        }
        CloseCatalogue();
        // added stays 0 when the import throws, so a failure is also reported as a count mismatch.
        if (added != rows)
            qCritical("%s added %d titles of %d.", figure, added, rows);
    }
    runMillionRowImport(context);
    const QString floorCopy = context.folder + QStringLiteral("/import-floor.db");
    // Both floors use the 10 000-row inputs, and each run restores the pristine copy first so the
    // INSERTs never meet their own earlier rows.
    printFigure("import_c_floor", timeMedian(context.runs, [&] { restoreCopy(pristine, floorCopy); },
                                             [&] { importListFloor(list, floorCopy); }));
    printFigure("import_tool_floor",
                sqliteScriptMedian(context.runs, floorCopy, script, [&] { restoreCopy(pristine, floorCopy); }));
}

}

const BenchGroupRegistration registration(45, "import", runImportBench);
