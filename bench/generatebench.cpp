// Times the three kinds of generated list with every field and numbering, each beside a C loop writing the same
// rows in the same form (its floor), and the memory a generation needs. The sqlite3 tool writing the titles as
// HTML is kept for comparison.
#include "appglobals.h"
#include "benchsupport.h"
#include "cfloors.h"
#include "catalogue.h"
#include "listfields.h"
#include "listgenerator.h"

#include <QProcess>

namespace {

// The sqlite3 tool writing `sql` as an HTML table into a file; median ms.
double htmlToolMedian(int runs, const QString &db, const QString &sql, const QString &target)
{
    return timeMedian(runs, {}, [&] {
        QProcess tool;
        tool.setStandardOutputFile(target);
        tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-html"), db, sql});
        if (!tool.waitForFinished(600000) || tool.exitCode() != 0)
            qCritical("sqlite3 failed on: %s", qUtf8Printable(sql.left(200)));
    });
}

void runGenerateBench(const BenchContext &context)
{
    openCatalogue(context.dbPath);
    openFirstRecordsets();
    openRemainingRecordsets();
    ListRequest request;
    request.fields = listFields();
    request.numbering = true;
    request.databasePath = context.dbPath;
    request.style = currentHtmlStyle();
    request.version = AppVersion;
    CloseCatalogue();

    const bool peakReset = resetPeak();
    const auto generate = [&](ListKind kind, const QString &name) {
        request.kind = kind;
        request.target = context.folder + u'/' + name;
        return timeMedian(context.runs, {}, [&] { generateList(request); });
    };
    printFigure("html", generate(ListKind::Html, QStringLiteral("list.htm")));
    printFigure("xml", generate(ListKind::Xml, QStringLiteral("list.xml")));
    printFigure("xlsx", generate(ListKind::Spreadsheet, QStringLiteral("list.xlsx")));
    printFigure("generate_rss_mb", double(statusKb(peakReset ? "VmHWM" : "VmRSS")) / 1024.0);

    QStringList columns;
    for (const ListField &field : request.fields)
        columns << field.column;
    // The default list (every title by Anime ID) binds no value, so its statement runs as it is.
    const ListStatement statement = listStatement(request.query, columns);
    if (!statement.values.isEmpty())
        qCritical("The list statement binds values the floor does not.");
    const QByteArray sql = statement.sql.toUtf8();
    std::vector<QByteArray> elements;
    QStringList captions;
    std::vector<bool> numbers;
    std::vector<ListCell> cells;
    for (const ListField &field : request.fields) {
        cells.push_back(field.column == u"FAVOURITE"     ? ListCell::Favourite
                            : field.column == u"RATING"     ? ListCell::Rating
                            : field.column == u"ANIMEGENRE" ? ListCell::Genres
                                                            : ListCell::Plain);
        elements.push_back(field.element.toUtf8());
        captions << field.caption;
        numbers.push_back(field.number);
    }
    {
        const RawCatalogue raw(context.dbPath);
        const QString floor = context.folder + QStringLiteral("/floor");
        printFigure("html_c_floor", timeMedian(context.runs, {}, [&] {
                        writeHtmlRows(raw.handle(), sql, floor + QStringLiteral(".htm"), cells, request.numbering);
                    }));
        printFigure("xml_c_floor", timeMedian(context.runs, {}, [&] {
                        writeXmlRows(raw.handle(), sql, floor + QStringLiteral(".xml"), cells, elements,
                                     request.numbering);
                    }));
        printFigure("xlsx_c_floor", timeMedian(context.runs, {}, [&] {
                        writeXlsxRows(raw.handle(), sql, floor + QStringLiteral(".xlsx"), captions, numbers,
                                      request.numbering);
                    }));
    }
    printFigure("html_tool_floor",
                htmlToolMedian(context.runs, context.dbPath, statement.sql, context.folder + QStringLiteral("/floor.htm")));
}

const BenchGroupRegistration registration(20, "generate", runGenerateBench);

}
