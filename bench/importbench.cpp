// Times the spreadsheet import: 10 000 new titles read from an .xlsx list and written into a copy of the bench
// catalogue, beside the sqlite3 tool running the same INSERTs in one transaction (the floor); and a 10-row
// import, which reads only the few titles that could match, never the whole catalogue.
#include "benchsupport.h"
#include "catalogue.h"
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
#include <QTextStream>
#include <string>
#include <tuple>
#include <unordered_map>

namespace {

QString quoted(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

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
    const QStringList categories = descriptions(QStringLiteral("CATEGORY"));
    const QStringList states = descriptions(QStringLiteral("STATUS"));
    XlsxListWriter list(listPath,
                        {QStringLiteral("Anime Title"), QStringLiteral("Total Episodes"),
                         QStringLiteral("Downloaded Episodes"), QStringLiteral("Category"), QStringLiteral("Status"),
                         QStringLiteral("Comment")},
                        true, {false, true, true, false, false, false});
    QFile script(scriptPath);
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("Cannot write the import floor script");
    QTextStream sql(&script);
    sql << "BEGIN;\n";
    list.begin();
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
        list.row(i - 1, row);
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
    const std::shared_ptr<const Workbook> workbook = Workbook::read(listPath);
    const SheetReader sheet(workbook, workbook->activeSheet());
    const SheetLayout layout = detectLayout(sheet);
    const ImportFieldTable fields = ImportFieldTable::load();
    QStringList captions;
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

// The least an import of the same list does: the sheet's cells read by one scan, the catalogue's titles read once
// to match the list's against, category and status names turned into codes, and one prepared INSERT per row in one
// transaction.
void importListFloor(const QString &listPath, const QString &databasePath)
{
    std::vector<std::vector<QByteArray>> rows;
    readXlsxRows(listPath, [&](const std::vector<QByteArrayView> &cells) {
        std::vector<QByteArray> &row = rows.emplace_back();
        for (const QByteArrayView cell : cells)
            row.push_back(cell.toByteArray());
    });
    const RawCatalogue raw(databasePath);
    std::unordered_map<std::string, QByteArray> codes;
    for (const char *table : {"CATEGORY", "STATUS"}) {
        const QByteArray sql = QByteArray("SELECT ") + table + ", trim(DESCRIPTION) FROM " + table;
        stepRows(raw.handle(), sql, [&](const std::vector<QByteArrayView> &c) {
            codes.emplace(table + std::string(c[1].data(), size_t(c[1].size())), c[0].toByteArray());
        });
    }
    std::vector<std::string> titles;
    for (size_t i = 1; i < rows.size(); ++i)
        titles.emplace_back(rows[i].at(1).toLower().toStdString());
    if (countTitlesNamed(raw.handle(), titles) != 0)
        qCritical("The import floor found the new titles in the catalogue.");
    size_t next = 1;
    insertRows(raw.handle(), "ANIME",
               {"ANIMEID", "ANIMEGENRE", "ANIMETITLE", "FAVOURITE", "RATING", "EPITOTAL", "EPIDL", "EPICOPIED",
                "ANIMECATG", "STATUS", "COMMENT", "OPTIONAL01", "OPTIONAL02", "OPTIONAL03", "OPTIONAL04", "OPTIONAL05",
                "OPTIONAL06", "OPTIONAL07", "OPTIONAL08", "OPTIONAL09", "OPTIONAL10"},
               [&](std::vector<QByteArray> &values) {
                   if (next >= rows.size())
                       return false;
                   const std::vector<QByteArray> &cells = rows[next];
                   values = {"I" + QByteArray::number(100000 + qsizetype(next)), "", cells.at(1).trimmed(), "1", "5",
                             cells.at(2), cells.at(3), "0", codes["CATEGORY" + cells.at(4).toStdString()],
                             codes["STATUS" + cells.at(5).toStdString()], cells.at(6), "", "", "", "", "", "", "", "", "",
                             ""};
                   ++next;
                   return true;
               });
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

    for (const auto &[rows, figure, listPath, scriptPath] :
         {std::tuple{10000, "import_10k", list, script}, std::tuple{10, "import_10_rows", shortList, shortScript}}) {
        int added = 0;
        try {
            openCatalogue(pristine);
            writeInputs(rows, listPath, scriptPath);
            CloseCatalogue();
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
        if (added != rows)
            qCritical("%s added %d titles of %d.", figure, added, rows);
    }
    const QString floorCopy = context.folder + QStringLiteral("/import-floor.db");
    printFigure("import_c_floor", timeMedian(context.runs, [&] { restoreCopy(pristine, floorCopy); },
                                             [&] { importListFloor(list, floorCopy); }));
    printFigure("import_tool_floor",
                sqliteScriptMedian(context.runs, floorCopy, script, [&] { restoreCopy(pristine, floorCopy); }));
}

}

const BenchGroupRegistration registration(45, "import", runImportBench);
