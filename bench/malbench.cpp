// Times the MyAnimeList exchange: importing a list of 10 000 entries into a copy of the bench catalogue, beside the
// sqlite3 tool running the same INSERTs in one transaction; and writing every title as a list, beside the sqlite3
// tool writing the same SELECT as an HTML table to a file (the floors).
#include "benchsupport.h"
#include "catalogue.h"
#include "cfloors.h"
#include "failure.h"
#include "malimport.h"
#include "mallist.h"

#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <string>
#include <unordered_map>

namespace {

// Each entry i from 1 to 10 000 becomes a title keyed I100001 to I110000, and the import must add
// exactly this many for its figure to be checked.
constexpr int kEntries = 10000;

// Makes an SQL string literal by doubling each single quote, so O'Neil becomes 'O''Neil'.
QString quoted(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// A list of new titles as the sites export it, and the statements the import makes of it for the floor.
void writeInputs(const QString &listPath, const QString &scriptPath)
{
    // Indexed by i % 4, in the same order as the ANIMECATG codes the script writes (i % 4) and the
    // floor's map gives back (TV 0 to Special 3).
    static const char *const types[] = {"TV", "OVA", "Movie", "Special"};
    // Indexed by i % 5. Completed sits at index 0, so entries with i % 5 == 0 get STATUS 0 in the
    // script, as the floor gives STATUS 0 only to Completed.
    static const char *const states[] = {"Completed", "Watching", "On-Hold", "Dropped", "Plan to Watch"};
    QFile list(listPath);
    QFile script(scriptPath);
    if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate) || !script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("Cannot write the bench list");
    QTextStream xml(&list);
    QTextStream sql(&script);
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<myanimelist>\n\t<myinfo>\n\t\t<user_export_type>1"
           "</user_export_type>\n\t</myinfo>\n";
    sql << "BEGIN;\n";
    for (int i = 1; i <= kEntries; ++i) {
        // The title carries a non-ASCII letter and an ampersand. Both go inside CDATA, so the XML
        // needs no escaping, while the SQL copy goes through quoted().
        const QString title = QStringLiteral("Imported Séries & Co %1").arg(i);
        // The score runs from 0 to 10 and is turned into RATING as 5 - (score + 1) / 2, or 5 when
        // it is 0. For example, 10 gives 0, 9 gives 0, 1 gives 4 and 0 gives 5. The floor repeats
        // the same formula.
        const int score = i % 11;
        xml << "\t<anime>\n\t\t<series_animedb_id>" << i << "</series_animedb_id>\n\t\t<series_title><![CDATA["
            << title << "]]></series_title>\n\t\t<series_type>" << types[i % 4] << "</series_type>\n"
            << "\t\t<series_episodes>" << 12 + i % 40 << "</series_episodes>\n\t\t<my_watched_episodes>" << i % 12
            << "</my_watched_episodes>\n\t\t<my_score>" << score << "</my_score>\n\t\t<my_status>" << states[i % 5]
            << "</my_status>\n\t\t<my_comments><![CDATA[Comment " << i << "]]></my_comments>\n"
            << "\t\t<my_tags><![CDATA[Action, Comedy]]></my_tags>\n\t\t<update_on_import>1</update_on_import>\n"
            << "\t</anime>\n";
        // The same key goes on both the ANIME row and its WEBSITE row. The floor derives it again
        // from its running counter, so both floors write identical keys.
        const QString key = QStringLiteral("I%1").arg(100000 + i);
        sql << "INSERT INTO ANIME(ANIMEID, ANIMETITLE, ANIMECATG, ANIMEGENRE, EPITOTAL, EPIDL, EPICOPIED, STATUS, "
               "COMMENT, FAVOURITE, RATING, OPTIONAL01, OPTIONAL02, OPTIONAL03, OPTIONAL04, OPTIONAL05, OPTIONAL06, "
               "OPTIONAL07, OPTIONAL08, OPTIONAL09, OPTIONAL10) VALUES("
            << quoted(key) << ", " << quoted(title) << ", " << i % 4 << ", '0, 2', " << 12 + i % 40 << ", " << i % 12
            << ", 0, " << (i % 5 == 0 ? 0 : 1) << ", " << quoted(QStringLiteral("Comment %1").arg(i)) << ", 1, "
            << (score > 0 ? 5 - (score + 1) / 2 : 5) << ", '', '', '', '', '', '', '', '', '', '');\n"
            << "INSERT INTO WEBSITE(ANIMEID, LINENUM, WEBSITE) VALUES(" << quoted(key)
            << ", '00001', 'https://myanimelist.net/anime/" << i << "');\n";
    }
    xml << "</myanimelist>\n";
    sql << "COMMIT;\n";
}

// An element's text within [from, to): its CDATA or plain content, "" when it is not there.
QByteArray elementText(const QByteArray &xml, qsizetype from, qsizetype to, const QByteArray &name)
{
    // The search may run past this entry, so a match at or after `to` counts as absent. Without
    // that check, an entry missing the element would take the next entry's value.
    const qsizetype open = xml.indexOf(QByteArray("<" + name + ">"), from);
    if (open < 0 || open >= to)
        return {};
    // The 2 covers the < and > around the name.
    const qsizetype start = open + name.size() + 2;
    const qsizetype close = xml.indexOf(QByteArray("</" + name + ">"), start);
    QByteArray text = xml.mid(start, close - start);
    // The 12 characters dropped are the 9 of <![CDATA[ and the 3 of ]]>. For example,
    // <![CDATA[Comment 7]]> yields Comment 7.
    if (text.startsWith("<![CDATA["))
        text = text.mid(9, text.size() - 12);
    return text;
}

// The least an import of the same list does: the file read in one piece and scanned entry by entry, the
// catalogue's titles read once to match against, and two prepared INSERTs per entry in one transaction.
void importMalFloor(const QString &listPath, const QString &databasePath)
{
    QFile file(listPath);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Cannot read the bench list");
    const QByteArray xml = file.readAll();
    struct Entry
    {
        QByteArray title, type, total, watched, score, status, comment, id;
    };
    std::vector<Entry> entries;
    // Each entry is the span from one <anime> to its </anime>. The next search starts at that
    // closing tag, so each entry is read once.
    for (qsizetype at = xml.indexOf("<anime>"); at >= 0;) {
        const qsizetype end = xml.indexOf("</anime>", at);
        entries.push_back({elementText(xml, at, end, "series_title"), elementText(xml, at, end, "series_type"),
                           elementText(xml, at, end, "series_episodes"),
                           elementText(xml, at, end, "my_watched_episodes"), elementText(xml, at, end, "my_score"),
                           elementText(xml, at, end, "my_status"), elementText(xml, at, end, "my_comments"),
                           elementText(xml, at, end, "series_animedb_id")});
        at = xml.indexOf("<anime>", end);
    }
    const RawCatalogue raw(databasePath);
    std::vector<std::string> titles;
    for (const Entry &entry : entries)
        titles.push_back(entry.title.toLower().toStdString());
    // The lowercased titles of the list should match none in a fresh copy, so any count other than
    // 0 is reported.
    if (countTitlesNamed(raw.handle(), titles) != 0)
        qCritical("The MyAnimeList floor found the new titles in the catalogue.");
    // at() throws on any type name not in the map, so a list with another type stops the floor
    // rather than writing a wrong code.
    static const std::unordered_map<std::string, QByteArray> types{{"TV", "0"}, {"OVA", "1"}, {"Movie", "2"},
                                                                  {"Special", "3"}};
    // Both row generators below share this counter: the first walks it to the end of the entries,
    // and it is set back to 0 before the second.
    size_t next = 0;
    insertRows(raw.handle(), "ANIME",
               {"ANIMEID", "ANIMETITLE", "ANIMECATG", "ANIMEGENRE", "EPITOTAL", "EPIDL", "EPICOPIED", "STATUS",
                "COMMENT", "FAVOURITE", "RATING", "OPTIONAL01", "OPTIONAL02", "OPTIONAL03", "OPTIONAL04", "OPTIONAL05",
                "OPTIONAL06", "OPTIONAL07", "OPTIONAL08", "OPTIONAL09", "OPTIONAL10"},
               [&](std::vector<QByteArray> &values) {
                   // Returning false says there are no more rows. Returning true says `values`
                   // holds the next row, in the column order given above.
                   if (next >= entries.size())
                       return false;
                   const Entry &e = entries[next++];
                   const int score = e.score.toInt();
                   // next has already been incremented, so the first entry gets I100001, as i = 1
                   // does in the script.
                   values = {"I" + QByteArray::number(100000 + qsizetype(next)), e.title, types.at(e.type.toStdString()),
                             "0, 2", e.total, e.watched, "0", e.status == "Completed" ? "0" : "1", e.comment, "1",
                             QByteArray::number(score > 0 ? 5 - (score + 1) / 2 : 5), "", "", "", "", "", "", "", "",
                             "", ""};
                   return true;
               });
    next = 0;
    insertRows(raw.handle(), "WEBSITE", {"ANIMEID", "LINENUM", "WEBSITE"}, [&](std::vector<QByteArray> &values) {
        if (next >= entries.size())
            return false;
        const Entry &e = entries[next++];
        values = {"I" + QByteArray::number(100000 + qsizetype(next)), "00001",
                  "https://myanimelist.net/anime/" + e.id};
        return true;
    });
}

void runMalBench(const BenchContext &context)
{
    CloseCatalogue();
    // Every run starts from this untouched copy, so each import adds the same 10 000 new titles
    // instead of finding them from an earlier run.
    const QString pristine = context.copyCatalogue(QStringLiteral("mal-pristine.db"));
    const QString working = context.folder + QStringLiteral("/mal.db");
    const QString listPath = context.folder + QStringLiteral("/mal-import.xml");
    const QString script = context.folder + QStringLiteral("/mal-import-floor.sql");
    writeInputs(listPath, script);

    int added = 0;
    try {
        const double import = timeMedian(
            context.runs,
            [&] {
                // The catalogue is closed before its file is overwritten, then reopened on the
                // restored copy.
                CloseCatalogue();
                restoreCopy(pristine, working);
                openCatalogue(working);
            },
            [&] { added = importMalFile(cnCatalogue(), listPath, {true, 1, false}).added; });
        printFigure("mal_import", import);
    } catch (const Failure &failure) {
        qCritical("mal_import failed: %s", failure.what());
    }
    CloseCatalogue();
    // If the import threw, added stays 0, so the failure is also reported here as a short count.
    if (added != kEntries)
        qCritical("mal_import added %d titles of %d.", added, kEntries);
    const QString floorCopy = context.folder + QStringLiteral("/mal-floor.db");
    // Both floors use their own file, restored from the pristine copy before each run, so neither
    // sees the titles the other added.
    printFigure("mal_import_c_floor", timeMedian(context.runs, [&] { restoreCopy(pristine, floorCopy); },
                                                 [&] { importMalFloor(listPath, floorCopy); }));
    printFigure("mal_import_tool_floor",
                sqliteScriptMedian(context.runs, floorCopy, script, [&] { restoreCopy(pristine, floorCopy); }));

    // Every title, by title, as the generate window writes it from the catalogue file itself.
    ListQuery everything;
    everything.sortIndex = 2;
    const QString target = context.folder + QStringLiteral("/mal-export.xml");
    try {
        // The export reads the bench catalogue itself, not one of the import copies, so the list
        // holds only the catalogue's own titles.
        printFigure("mal_export", timeMedian(context.runs, {}, [&] { generateMalList(context.dbPath, everything, target); }));
    } catch (const Failure &failure) {
        qCritical("mal_export failed: %s", failure.what());
    }
    const QString html = context.folder + QStringLiteral("/mal-export-floor.htm");
    // The tool has no KV_SORTKEY: its own lower() costs about the same.
    QString select = malListStatement(everything).sql;
    // Only the function name is swapped, so the tool sorts by the same column expressions.
    select.replace(QStringLiteral("KV_SORTKEY("), QStringLiteral("lower("));
    printFigure("mal_export_floor", timeMedian(context.runs, {}, [&] {
        QProcess tool;
        tool.setStandardOutputFile(html, QIODevice::Truncate);
        // The output file is truncated at each start, so every run writes the whole table afresh.
        tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-html"), context.dbPath, select});
        // The wait is capped at 600 000 ms, ten minutes. A timeout or an error exit is reported
        // but not fatal, so the figure is still printed.
        if (!tool.waitForFinished(600000) || tool.exitCode() != 0)
            qCritical("sqlite3 failed on the list query");
    }));
}

}

const BenchGroupRegistration registration(55, "mal", runMalBench);
