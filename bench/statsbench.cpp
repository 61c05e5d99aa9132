// Times every figure of the statistics window on a large catalogue, beside one C pass over the title table counting
// every figure (the floor); the sqlite3 tool running the same GROUP BY statements is kept for comparison.
#include "benchsupport.h"
#include "cfloors.h"
#include "catalogue.h"
#include "cataloguestats.h"
#include "failure.h"

#include <QFile>
#include <QTextStream>

namespace {

QString literalStatement(const StatsQuery &query)
{
    return literalSql(query.sql, query.values);
}

void runStatsBench(const BenchContext &context)
{
    // Counting only reads: the shared catalogue itself serves.
    CloseCatalogue();
    constexpr int selectionCode = 0; // counted as a Selection field whatever its type in the bench catalogue
    std::vector<StatsQuery> queries;
    qint64 titles = 0;
    try {
        openCatalogue(context.dbPath);
        const double stats = timeMedian(context.runs, {}, [&] {
            CatalogueStats::selectionFields(cnCatalogue());
            titles = CatalogueStats(cnCatalogue(), {}).all(selectionCode).totals.titles;
        });
        queries = CatalogueStats(cnCatalogue(), {}).queries(selectionCode);
        printFigure("stats", stats);
    } catch (const Failure &failure) {
        qCritical("stats failed: %s", failure.what());
    }
    CloseCatalogue();
    if (titles != context.titles)
        qCritical("stats counted %lld titles of %d.", titles, context.titles);

    const QString script = context.folder + QStringLiteral("/stats-floor.sql");
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("Cannot write %s", qUtf8Printable(script));
    QTextStream out(&file);
    // The optional field definitions, as the window reads them, then every chart's statement.
    out << "SELECT OPTIONAL, DESCRIPTION, TYPE FROM OPTIONAL ORDER BY OPTIONAL;\n";
    for (const StatsQuery &query : queries)
        out << literalStatement(query) << ";\n";
    out.flush();
    file.close();
    {
        const RawCatalogue raw(context.dbPath);
        qint64 counted = 0;
        printFigure("stats_c_floor", timeMedian(context.runs, {}, [&] { counted = countStatsInOnePass(raw.handle()); }));
        if (counted != context.titles)
            qCritical("The stats floor counted %lld titles of %d.", counted, context.titles);
    }
    printFigure("stats_tool_floor", sqliteScriptMedian(context.runs, context.dbPath, script));
}

}

const BenchGroupRegistration registration(50, "stats", runStatsBench);
