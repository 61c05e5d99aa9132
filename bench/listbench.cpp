// Times the main list on a large catalogue, next to its raw floor (the same statement stepped in a C loop in this
// process) and the sqlite3 tool running the same SELECT.
#include "animelistmodel.h"
#include "benchsupport.h"
#include "catalogue.h"
#include "checklistbox.h"
#include "covergrid.h"
#include "covers.h"
#include "filtervalues.h"
#include "frmfilter.h"
#include "frmkanvorolist.h"
#include "loadkanvorolist.h"
#include "searchfold.h"
#include "searchrow.h"
#include "sqlstatement.h"

#include <QAction>
#include <QBuffer>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

QString literalStatement(const Recordset &recordset)
{
    return literalSql(recordset.statement(), recordset.filterValues());
}

void stepAsText(sqlite3 *db, const QByteArray &sql, const QVariantList &values, size_t &bytes)
{
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        qCritical("The raw floor cannot prepare: %s", sqlite3_errmsg(db));
        return;
    }
    for (int i = 0; i < int(values.size()); ++i) {
        if (values.at(i).typeId() == QMetaType::QString) {
            const QByteArray text = values.at(i).toString().toUtf8();
            sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_int64(stmt, i + 1, values.at(i).toLongLong());
        }
    }
    const int columns = sqlite3_column_count(stmt);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int column = 0; column < columns; ++column) {
            sqlite3_column_text(stmt, column);
            bytes += size_t(sqlite3_column_bytes(stmt, column));
        }
    }
    sqlite3_finalize(stmt);
}

// The least any reader of the main list can do: its statement with the same WHERE and ORDER BY on the program's own
// connection (so with the same KV_FOLD and KV_SORTKEY), stepped in a C loop reading every column as text.
double rawFloorMedian(int runs, const Recordset &recordset)
{
    sqlite3 *db = sqliteHandle(cnCatalogue());
    const QByteArray sql = recordset.statement().toUtf8();
    const QVariantList values = recordset.filterValues();
    size_t bytes = 0;
    const double floor = timeMedian(runs, {}, [&] { stepAsText(db, sql, values, bytes); });
    if (bytes == 0)
        qCritical("The raw floor read nothing.");
    return floor;
}

// A load starts with nothing read: the least it can do opens the file on a new connection (its page cache empty),
// registers the same text functions and steps the same statement.
double coldRawFloorMedian(int runs, const QString &dbPath, const Recordset &recordset)
{
    const QByteArray path = dbPath.toUtf8();
    const QByteArray sql = recordset.statement().toUtf8();
    const QVariantList values = recordset.filterValues();
    size_t bytes = 0;
    const double floor = timeMedian(runs, {}, [&] {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            qCritical("The raw floor cannot open the catalogue: %s", sqlite3_errmsg(db));
            sqlite3_close(db);
            return;
        }
        registerTextFunctions(db);
        stepAsText(db, sql, values, bytes);
        sqlite3_close(db);
    });
    if (bytes == 0)
        qCritical("The raw floor read nothing.");
    return floor;
}

// The least a search can do: every title's texts, folded once and held in memory, scanned with memmem for the
// folded key, collecting the keys of the titles that hold it.
struct FoldedTitles
{
    std::vector<std::string> keys;
    std::vector<std::string> texts;

    void load(sqlite3 *db)
    {
        sqlite3_stmt *stmt = nullptr;
        const char *sql = "SELECT ANIMEID, IFNULL(ANIMETITLE, '') || char(10) || IFNULL(COMMENT, '') FROM ANIME";
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            qCritical("The search floor cannot prepare: %s", sqlite3_errmsg(db));
            return;
        }
        std::string folded;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            keys.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
            searchFoldUtf8(std::string_view(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)),
                                            size_t(sqlite3_column_bytes(stmt, 1))),
                           folded);
            texts.push_back(folded);
        }
        sqlite3_finalize(stmt);
    }
    size_t find(const std::string &key, std::vector<const std::string *> &found) const
    {
        found.clear();
        for (size_t i = 0; i < texts.size(); ++i) {
            if (memmem(texts[i].data(), texts[i].size(), key.data(), key.size()))
                found.push_back(&keys[i]);
        }
        return found.size();
    }
};

// The list is read on a thread of its own: a figure runs until the list shows what was asked for.
void waitShown(const frmKanvoroList &window)
{
    while (window.listReading())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Typing into the Find box, from the key to the list shown: the box's text changes and, as it settles, the list
// is narrowed and filled. Each run starts from the whole list.
double findMedian(int runs, frmKanvoroList &window, const QString &typed)
{
    SearchRow *row = window.searchRow();
    return timeMedian(
        runs,
        [&] {
            const QSignalBlocker settled(row->findBox());
            row->findBox()->setText(QString());
            Q_EMIT row->changed();
            waitShown(window);
        },
        [&] {
            const QSignalBlocker settled(row->findBox());
            row->findBox()->setText(typed);
            Q_EMIT row->changed();
            waitShown(window);
        });
}

void runSearchFigures(int runs, frmKanvoroList &window)
{
    printFigure("find_1", findMedian(runs, window, QStringLiteral("a")));
    printFigure("find_3", findMedian(runs, window, QStringLiteral("amu")));
    const int found = window.listModel()->rowCount();
    FoldedTitles folded;
    folded.load(sqliteHandle(cnCatalogue()));
    std::vector<const std::string *> keys;
    const std::string key = QString(searchFolded(u"amu")).toStdString();
    printFigure("find_raw_floor", timeMedian(runs, {}, [&] { folded.find(key, keys); }));
    if (keys.size() != size_t(found))
        qCritical("The search found %d titles, its floor %zu.", found, keys.size());
    // The list's search index is read at the first search, after the load's figure: its memory shows here.
    printFigure("rss_search_mb", double(statusKb("VmRSS")) / 1024.0);
    window.clearFilters();
    waitShown(window);

    // One genre ticked in the Genre filter.
    auto *genre = window.findChild<ChecklistBox *>(QStringLiteral("cboFilterGenre"));
    std::vector<ChecklistBox::Item> genres;
    for (const FilterChoice &choice : genreChoices(cnCatalogue()))
        genres.push_back({choice.caption, choice.key});
    genre->setItems(genres);
    printFigure("filter_genre", timeMedian(runs,
                                           [&] {
                                               genre->setTicked(3, false);
                                               waitShown(window);
                                           },
                                           [&] {
                                               genre->setTicked(3, true);
                                               waitShown(window);
                                           }));
    printFigure("filter_genre_raw_floor", rawFloorMedian(runs, rsAnime));
    window.clearFilters();
    waitShown(window);

    QHeaderView *header = window.list()->horizontalHeader();
    Q_EMIT header->sectionClicked(AnimeListModel::TotalEpisodes);
    waitShown(window);
    printFigure("sort_total", timeMedian(runs, {}, [&] {
                    Q_EMIT header->sectionClicked(AnimeListModel::TotalEpisodes);
                    waitShown(window);
                }));
    printFigure("sort_total_raw_floor", rawFloorMedian(runs, rsAnime));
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
    printFigure("load_raw_floor", coldRawFloorMedian(runs, dbPath, rsAnime));
    printFigure("load_floor", sqliteToolMedian(runs, dbPath, loadSql));

    printFigure("refresh", timeMedian(runs, {}, [&] {
                    window->cmdRefresh_Click();
                    waitShown(*window);
                }));
    printFigure("refresh_raw_floor", rawFloorMedian(runs, rsAnime));
    printFigure("refresh_floor", sqliteToolMedian(runs, dbPath, literalStatement(rsAnime)));

    // Sort by Anime Title, then flip it as a user choosing it again does.
    QHeaderView *header = window->list()->horizontalHeader();
    Q_EMIT header->sectionClicked(AnimeListModel::AnimeTitle);
    waitShown(*window);
    printFigure("sort", timeMedian(runs, {}, [&] {
                    Q_EMIT header->sectionClicked(AnimeListModel::AnimeTitle);
                    waitShown(*window);
                }));
    printFigure("sort_raw_floor", rawFloorMedian(runs, rsAnime));
    printFigure("sort_floor", sqliteToolMedian(runs, dbPath, literalStatement(rsAnime)));

    QComboBox *show = window->showList();
    const auto chooseShow = [show, &window](int index) {
        show->setCurrentIndex(index);
        Q_EMIT show->activated(index);
        waitShown(*window);
    };
    printFigure("show", timeMedian(runs, [&] { chooseShow(0); }, [&] { chooseShow(3); }));
    printFigure("show_raw_floor", rawFloorMedian(runs, rsAnime));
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
        [&] {
            dialog->cmdOK_Click();
            waitShown(*window);
        });
    printFigure("filter", filter);
    printFigure("filter_raw_floor", rawFloorMedian(runs, rsAnime));
    printFigure("filter_floor", sqliteToolMedian(runs, dbPath, literalStatement(rsAnime)));
    dialog.reset();
    chooseShow(0);
    window->clearFilters();
    waitShown(*window);
    runSearchFigures(runs, *window);

    chooseShow(0);
    const AnimeListModel *model = window->listModel();
    const int first = std::max(0, model->rowCount() / 2 - 20);
    qsizetype characters = 0;
    for (int row = first; row < first + 40 && row < model->rowCount(); ++row) {
        for (int column = 0; column < AnimeListModel::ColumnCount; ++column)
            characters += model->data(model->index(row, column)).toString().size();
    }
    // The rows in the middle of the list drawn as the screen shows them, into an image of the list's size.
    window->resize(1200, 800);
    QTableView *view = window->list();
    view->scrollTo(model->index(first, 0), QAbstractItemView::PositionAtTop);
    QImage image(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    printFigure("paint", timeMedian(std::max(runs, 50), {}, [&] { view->viewport()->render(&image); }));
    printFigure("rss_mb", rss);

    // View > Covers on the whole list, the first titles with a cover each: the first screen is painted, and only
    // the pictures it shows are read.
    {
        const QString catalogue = cnCatalogue().databaseName();
        QImage cover(230, 326, QImage::Format_RGB32);
        cover.fill(QColor(90, 60, 160));
        QByteArray png;
        {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            cover.save(&buffer, "PNG");
        }
        const QByteArray jpeg = Covers::storedJpeg(png);
        for (int row = 0; row < 200 && row < model->rowCount(); ++row)
            Covers::store(catalogue, model->index(row, 0).data(AnimeListModel::kAnimeIdRole).toString(), jpeg);
        view->scrollToTop();
        resetPeak();
        window->findChild<QAction *>(QStringLiteral("mnuCovers"))->trigger();
        auto *grid = window->findChild<CoverGrid *>(QStringLiteral("lvwCovers"));
        grid->doItemsLayout();
        QApplication::processEvents();
        QImage screen(grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
        printFigure("covers_grid", timeMedian(runs, [&] { grid->forgetCovers(); }, [&] { grid->viewport()->render(&screen); }));
        printFigure("covers_grid_read", double(grid->coversRead()) / std::max(1, runs + 1));
        printFigure("covers_grid_mb", double(statusKb("VmHWM")) / 1024.0);
        window->findChild<QAction *>(QStringLiteral("mnuCovers"))->trigger();
        QDir(Covers::folder(catalogue)).removeRecursively();
    }
    window.reset();
    CloseCatalogue();
    if (characters == 0)
        qCritical("The main list painted no text.");
}

const BenchGroupRegistration registration(0, "list", runListBench);

}
