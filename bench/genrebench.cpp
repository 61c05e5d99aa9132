// Times saving the genre list with one genre appended, which maps every title's genre positions to the new
// order, beside the sqlite3 tool rewriting every title's ANIMEGENRE in one transaction (the floor).
#include "benchsupport.h"
#include "catalogue.h"
#include "failure.h"
#include "sql.h"
#include "valuelists.h"

#include <QFile>
#include <QTextStream>

namespace {

// A fresh working copy of the untouched one, so every run saves the same edit on the same titles.

void runGenreBench(const BenchContext &context)
{
    CloseCatalogue();
    const QString pristine = context.copyCatalogue(QStringLiteral("genre-pristine.db"));
    const QString working = context.folder + QStringLiteral("/genre.db");
    const ValueList genres{QStringLiteral("Genre"), QStringLiteral("GENRE"), -1};
    QList<ValueLine> lines;
    int changed = 0;
    try {
        // "Isekai" sorts after "Horror", so the titles' later genres all move one place.
        const double save = timeMedian(
            context.runs,
            [&] {
                CloseCatalogue();
                restoreCopy(pristine, working);
                openCatalogue(working);
                lines = readValueList(genres);
                lines.append(ValueLine::added(QStringLiteral("Isekai")));
            },
            [&] { writeValueList(genres, lines); });
        changed = scalar(cnCatalogue(), QStringLiteral("SELECT count(*) FROM ANIME WHERE ANIMEGENRE <> '0, 3, 13'"))
                      .toInt();
        printFigure("genre_save", save);
    } catch (const Failure &failure) {
        qCritical("genre_save failed: %s", failure.what());
    }
    CloseCatalogue();
    if (changed != 0)
        qCritical("%d titles kept their old genre positions.", changed);

    const QString script = context.folder + QStringLiteral("/genre-floor.sql");
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("Cannot write %s", qUtf8Printable(script));
    QTextStream(&file) << "BEGIN;\nUPDATE ANIME SET ANIMEGENRE = replace(ANIMEGENRE, '12', '13');\nCOMMIT;\n";
    file.close();
    const QString floorCopy = context.folder + QStringLiteral("/genre-floor.db");
    printFigure("genre_save_floor",
                sqliteScriptMedian(context.runs, floorCopy, script, [&] { restoreCopy(pristine, floorCopy); }));
}

}

const BenchGroupRegistration registration(40, "genre", runGenreBench);
