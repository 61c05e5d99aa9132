// Times the main list on a large catalogue, next to the sqlite3 tool running the same SELECT (the floor).
#include "animelistmodel.h"
#include "benchsupport.h"
#include "catalogue.h"
#include "frmfilter.h"
#include "frmkanvorolist.h"
#include "loadkanvorolist.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <memory>

namespace {

// The statement with its bound values written in, for the sqlite3 tool. The tool has no KV_FOLD or KV_SORTKEY,
// so the floor folds case with its own lower(), which costs about the same.
QString literalStatement(const Recordset &recordset)
{
    QString sql = recordset.statement();
    sql.replace(QStringLiteral("KV_FOLD("), QStringLiteral("lower("));
    sql.replace(QStringLiteral("KV_SORTKEY("), QStringLiteral("lower("));
    QString out;
    qsizetype next = 0;
    for (const QChar c : sql) {
        if (c != u'?') {
            out += c;
            continue;
        }
        const QVariant value = recordset.filterValues().value(next++);
        if (value.typeId() == QMetaType::QString)
            out += u'\'' + value.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
        else
            out += value.toString();
    }
    return out;
}

void runListBench(const BenchContext &context)
{
    const int runs = context.runs;
    const QString &dbPath = context.dbPath;
    std::unique_ptr<frmKanvoroList> window;
    setMainWindowShower([&] { window = std::make_unique<frmKanvoroList>(); });
    setProgramEnder([] { qCritical("The load ended the program."); });
    const bool peakReset = resetPeak();

    LoadKanvoroList();
    if (!window) {
        qCritical("The load did not show the main window.");
        return;
    }
    const double rss = double(statusKb(peakReset ? "VmHWM" : "VmRSS")) / 1024.0;
    const QString loadSql = literalStatement(rsAnime);
    const double load = timeMedian(
        runs,
        [&] {
            window.reset();
            CloseCatalogue();
        },
        [&] { LoadKanvoroList(); });
    printFigure("load", load);
    printFigure("load_floor", sqliteToolMedian(runs, dbPath, loadSql));

    printFigure("refresh", timeMedian(runs, {}, [&] { window->cmdRefresh_Click(); }));
    printFigure("refresh_floor", sqliteToolMedian(runs, dbPath, literalStatement(rsAnime)));

    // Sort by Anime Title, then flip it as a user choosing it again does.
    QHeaderView *header = window->list()->horizontalHeader();
    Q_EMIT header->sectionClicked(AnimeListModel::AnimeTitle);
    printFigure("sort", timeMedian(runs, {}, [&] { Q_EMIT header->sectionClicked(AnimeListModel::AnimeTitle); }));
    printFigure("sort_floor", sqliteToolMedian(runs, dbPath, literalStatement(rsAnime)));

    QComboBox *show = window->showList();
    const auto chooseShow = [show](int index) {
        show->setCurrentIndex(index);
        Q_EMIT show->activated(index);
    };
    printFigure("show", timeMedian(runs, [&] { chooseShow(0); }, [&] { chooseShow(3); }));
    printFigure("show_floor", sqliteToolMedian(runs, dbPath, literalStatement(rsAnime)));

    std::unique_ptr<frmFilter> dialog;
    const double filter = timeMedian(
        runs,
        [&] {
            chooseShow(0);
            dialog = std::make_unique<frmFilter>(window.get());
            dialog->findChild<QComboBox *>(QStringLiteral("cboField"))->setCurrentIndex(1);
            dialog->findChild<QComboBox *>(QStringLiteral("cboFind"))->setCurrentIndex(1);
            dialog->findChild<QLineEdit *>(QStringLiteral("txtFilter"))->setText(QStringLiteral("a"));
        },
        [&] { dialog->cmdOK_Click(); });
    printFigure("filter", filter);
    printFigure("filter_floor", sqliteToolMedian(runs, dbPath, literalStatement(rsAnime)));
    dialog.reset();

    chooseShow(0);
    const AnimeListModel *model = window->listModel();
    const int first = std::max(0, model->rowCount() / 2 - 20);
    qsizetype characters = 0;
    printFigure("paint", timeMedian(std::max(runs, 50), {}, [&] {
              for (int row = first; row < first + 40 && row < model->rowCount(); ++row) {
                  for (int column = 0; column < AnimeListModel::ColumnCount; ++column)
                      characters += model->data(model->index(row, column)).toString().size();
              }
          }));
    printFigure("rss_mb", rss);
    window.reset();
    CloseCatalogue();
    if (characters == 0)
        qCritical("The main list painted no text.");
}

const BenchGroupRegistration registration(0, "list", runListBench);

}
