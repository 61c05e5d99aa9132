/*
 * Tests the catalogue's statistics: CatalogueStats counts titles by status, category, genre,
 * rating and a Selection field and sums episode totals, and frmStatistics shows those counts as
 * ChartPanel charts, text and a picture and hands a clicked bar's titles on. init gives each test
 * a fresh CatalogueFixture, which cleanup drops, and most tests fill it with addFixtureTitles
 * first. A chart item carries a label, a count and a TitleCondition, which, applied to the main
 * list's recordset rsAnime, must find as many titles as the item counts. ScriptedAnswerer answers
 * the window's dialogs in advance and records what they show.
 */
#include "appglobals.h"
#include "catalogue.h"
#include "cataloguefixture.h"
#include "cataloguestats.h"
#include "chartpanel.h"
#include "figurestext.h"
#include "frmkanvorolist.h"
#include "frmstatistics.h"
#include "loadkanvorolist.h"
#include "animelistmodel.h"
#include "scriptedanswerer.h"
#include "sql.h"

#include <tuple>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QAccessible>
#include <QDate>
#include <QLocale>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// Five titles that between them hold every case a chart must count: a status and a category whose lookup rows
// are gone, a genre position past the list, a genre list that is no list, a genre named twice, a rating outside
// the scale, and Selection values stored as a description, in another case, as a line number and as neither.
void addFixtureTitles(const QSqlDatabase &db)
{
    // Each title is one ANIME row; OPTIONAL01 holds the studio, read as the Selection field, and
    // downloaded and copied episodes are a half and a quarter of the total by integer division, so
    // 12 gives 6 and 3.
    const auto add = [&](const QString &id, int category, int status, const QString &genres, int rating,
                         int favourite, int total, const QString &studio) {
        runSql(db,
               QStringLiteral("INSERT INTO ANIME(ANIMEID, ANIMETITLE, ANIMECATG, ANIMEGENRE, EPITOTAL, EPIDL, "
                              "EPICOPIED, STATUS, COMMENT, FAVOURITE, RATING, OPTIONAL01, OPTIONAL02, OPTIONAL03, "
                              "OPTIONAL04, OPTIONAL05, OPTIONAL06, OPTIONAL07, OPTIONAL08, OPTIONAL09, OPTIONAL10) "
                              "VALUES(?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?, '', '', '', '', '', '', '', '', '')"),
               {id, QString(QStringLiteral("Title ") + id), category, genres, total, total / 2, total / 4, status,
                favourite, rating, studio});
    };
    // FAVOURITE 0 marks the titles favourites() selects, here A0001 and A0004; rating 0 is a rated
    // value, not an empty one.
    add(QStringLiteral("A0001"), 0, 0, QStringLiteral("0, 2"), 0, 0, 12, QStringLiteral("Sunrise"));
    // Studio "2" is a line number and counts as Madhouse, the second value added below; genre 2,
    // named twice, counts the title once for Comedy.
    add(QStringLiteral("A0002"), 1, 1, QStringLiteral("2, 2"), 5, 1, 24, QStringLiteral("2"));
    // Status 7 has no row in STATUS and counts under noneLabel(); genre 40 is past the list and,
    // beside Comedy, puts the title in the unknown bar too.
    add(QStringLiteral("A0003"), 0, 7, QStringLiteral("2, 40"), 2, 1, 8, QString());
    // Category 9 has no lookup row, rating 9 is outside the scale and counts as not rated, and
    // "sunrise" differs from a value only in case and counts as Sunrise; an empty genre list adds
    // to no genre bar at all.
    add(QStringLiteral("A0004"), 9, 0, QString(), 9, 0, 4, QStringLiteral("sunrise"));
    // "x, 1" is no list of numbers, so the title counts only as unknown genre; "Nowhere" matches
    // no value and counts as none.
    add(QStringLiteral("A0005"), 0, 2, QStringLiteral("x, 1"), 4, 1, 0, QStringLiteral("Nowhere"));
    // A renamed status puts reader order and code order apart.
    runSql(db, QStringLiteral("UPDATE STATUS SET DESCRIPTION = 'Abandoned' WHERE STATUS = 2"));
    // Type 2 makes OPTIONAL 0 a field with listed values, which the statistics group as the
    // Selection chart; the values are matched by description or by line number.
    runSql(db, QStringLiteral("UPDATE OPTIONAL SET TYPE = 2 WHERE OPTIONAL = 0"));
    runSql(db, QStringLiteral("INSERT INTO OPTIONALVALUE(OPTIONAL, LINENUM, DESCRIPTION) VALUES(0, 1, 'Sunrise')"));
    runSql(db, QStringLiteral("INSERT INTO OPTIONALVALUE(OPTIONAL, LINENUM, DESCRIPTION) VALUES(0, 2, 'Madhouse')"));
}

// Any chart name not matched falls to the Selection chart.
std::vector<ChartItem> chartOf(const CatalogueFigures &figures, const QString &chart)
{
    if (chart == u"status")
        return figures.status;
    if (chart == u"category")
        return figures.category;
    if (chart == u"genre")
        return figures.genre;
    if (chart == u"rating")
        return figures.rating;
    return figures.selection;
}

// Matches FAVOURITE 0, that is A0001 and A0004, the same two that the totals count as favourites.
TitleCondition favourites()
{
    return {QStringLiteral("FAVOURITE = ?"), {0}};
}

}

class tst_Stats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void figures_data();
    void figures();
    void totals();
    void emptyCatalogue();
    void figuresAsText();
    void pictureRoundTrip();
    void legendsNameEveryItemWhole_data();
    void legendsNameEveryItemWhole();
    void pictureHasAHeadingAndNoControls();
    void manyGenresScroll();
    void clickListsTitlesInMainList();
    void scopeFollowsShowChoice();

private:
    std::unique_ptr<CatalogueFixture> m_catalogue;
};

void tst_Stats::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void tst_Stats::init()
{
    // A fresh catalogue for each test, so that titles one test adds never reach the next.
    m_catalogue = std::make_unique<CatalogueFixture>();
    QVERIFY(m_catalogue->isValid());
}

void tst_Stats::cleanup()
{
    m_catalogue.reset();
}

void tst_Stats::figures_data()
{
    QTest::addColumn<bool>("favouritesOnly");
    QTest::addColumn<QString>("chart");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<qint64>>("counts");

    const auto row = [](const char *name, bool favouritesOnly, const char *chart, const QStringList &labels,
                        const QList<qint64> &counts) {
        QTest::newRow(name) << favouritesOnly << QString::fromLatin1(chart) << labels << counts;
    };
    // Sorted by label with the unknown last, not by count or code: status 2, renamed Abandoned,
    // comes first, Completed (status 0: A0001 and A0004) holds 2, and A0003's status 7 is the
    // unknown one.
    row("status", false, "status",
        {QStringLiteral("Abandoned"), QStringLiteral("Completed"), QStringLiteral("Incomplete"), noneLabel()},
        {1, 2, 1, 1});
    // Category 0 is TV Series (A0001, A0003, A0005), 1 is OVA (A0002), and A0004's 9 is unknown.
    row("category", false, "category", {QStringLiteral("OVA"), QStringLiteral("TV Series"), noneLabel()}, {1, 3, 1});
    // Genres alone go largest first: Comedy 3, Action 1, with the unknown bar last though it holds
    // 2.
    row("genre largest first, unknown last", false, "genre",
        {QStringLiteral("Comedy"), QStringLiteral("Action"), noneLabel()}, {3, 1, 2});
    // A stored v from 0 to 4 shows as label 5 - v: A0001's 0 is "5", A0003's 2 is "3", A0005's 4
    // is "1"; A0002's 5 and A0004's 9 are not rated, and labels with no titles keep a column at 0.
    row("rating, a column each", false, "rating",
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"),
         notRatedLabel()},
        {1, 0, 1, 0, 1, 2});
    // Sunrise holds A0001 and A0004, the second by case, Madhouse holds A0002 by line number, and
    // the empty and unmatched studios of A0003 and A0005 are none.
    row("selection by description, case and line number", false, "selection",
        {QStringLiteral("Madhouse"), QStringLiteral("Sunrise"), noneLabel()}, {1, 2, 2});
    // Only A0001 and A0004 are in scope, both status 0, so there is a single bar.
    row("favourites: status", true, "status", {QStringLiteral("Completed")}, {2});
    row("favourites: category", true, "category", {QStringLiteral("TV Series"), noneLabel()}, {1, 1});
    // A0004's empty genre list adds no unknown bar here.
    row("favourites: genre", true, "genre", {QStringLiteral("Action"), QStringLiteral("Comedy")}, {1, 1});
    row("favourites: selection", true, "selection", {QStringLiteral("Sunrise")}, {2});
}

void tst_Stats::figures()
{
    QFETCH(bool, favouritesOnly);
    QFETCH(QString, chart);
    QFETCH(QStringList, labels);
    QFETCH(QList<qint64>, counts);
    addFixtureTitles(m_catalogue->db());

    // An empty TitleCondition puts no limit on the titles.
    const TitleCondition scope = favouritesOnly ? favourites() : TitleCondition{};
    // Selection code 0 groups OPTIONAL 0, the field set up in addFixtureTitles.
    const std::vector<ChartItem> items = chartOf(CatalogueStats(m_catalogue->db(), scope).all(0), chart);
    QStringList gotLabels;
    QList<qint64> gotCounts;
    for (const ChartItem &item : items) {
        gotLabels << item.label;
        gotCounts << item.count;
    }
    QCOMPARE(gotLabels, labels);
    QCOMPARE(gotCounts, counts);

    // Each bar's condition lists exactly the titles it counts, in the main list's own recordset.
    for (const ChartItem &item : items) {
        QString sql = item.condition.sql;
        QVariantList values = item.condition.values;
        // The scope's condition comes first and its values first with it, so that placeholders and
        // values stay in the same order.
        if (!scope.sql.isEmpty()) {
            sql = scope.sql + QStringLiteral(" AND ") + sql;
            values = scope.values + values;
        }
        // rsAnime is the main list's shared recordset; its filter is cleared after the loop so
        // that the next test starts unfiltered.
        rsAnime.setFilter(sql, values);
        rsAnime.requery();
        QCOMPARE(qint64(rsAnime.recordCount()), item.count);
    }
    rsAnime.clearFilter();
}

void tst_Stats::totals()
{
    addFixtureTitles(m_catalogue->db());
    const CatalogueTotals totals = CatalogueStats(m_catalogue->db(), {}).totals();
    QCOMPARE(totals.titles, 5);
    // Episodes sum 12 + 24 + 8 + 4 + 0; downloaded and copied sum each title's half and quarter,
    // rounded down.
    QCOMPARE(totals.episodes, 48);
    QCOMPARE(totals.downloaded, 6 + 12 + 4 + 2);
    QCOMPARE(totals.copied, 3 + 6 + 2 + 1);
    // Two titles hold FAVOURITE 0, and two ratings, 5 and 9, fall outside the scale.
    QCOMPARE(totals.favourites, 2);
    QCOMPARE(totals.unrated, 2);
    // After addFixtureTitles the catalogue holds a single Selection field.
    QCOMPARE(CatalogueStats::selectionFields(m_catalogue->db()).size(), size_t(1));
    // Counted in the pass that groups the Selection field's values, or in one of their own: the same figures.
    for (const int selectionCode : {-1, 0}) {
        const CatalogueFigures figures = CatalogueStats(m_catalogue->db(), favourites()).all(selectionCode);
        QCOMPARE(figures.totals.titles, 2);
        QCOMPARE(figures.totals.favourites, 2);
        const CatalogueTotals all = CatalogueStats(m_catalogue->db(), {}).all(selectionCode).totals;
        QCOMPARE(std::tuple(all.titles, all.episodes, all.downloaded, all.copied, all.favourites, all.unrated),
                 std::tuple(totals.titles, totals.episodes, totals.downloaded, totals.copied, totals.favourites,
                            totals.unrated));
    }
}

void tst_Stats::emptyCatalogue()
{
    const CatalogueFigures figures = CatalogueStats(m_catalogue->db(), {}).all(0);
    QCOMPARE(figures.totals.titles, 0);
    QCOMPARE(figures.totals.episodes, 0);
    QVERIFY(figures.status.empty() && figures.category.empty() && figures.genre.empty() && figures.selection.empty());

    ScriptedAnswerer answers;
    // The braced argument is empty: no shown list's condition, no name for it and no function to
    // take a clicked bar's titles.
    frmStatistics window(nullptr, {});
    QVERIFY(window.loaded());
    // Loading an empty catalogue shows no message.
    QVERIFY(answers.shown().isEmpty());
    for (const char *name : {"chtStatus", "chtCategory", "chtGenre", "chtRating"}) {
        ChartPanel *panel = window.chart(QString::fromLatin1(name));
        QVERIFY2(panel, name);
        const auto *stack = panel->findChild<QStackedWidget *>();
        // With no titles each chart's stack shows a QLabel in place of the chart.
        const auto *message = qobject_cast<QLabel *>(stack->currentWidget());
        QVERIFY2(message, name);
        QCOMPARE(message->text(), QStringLiteral("No titles"));
    }
}

void tst_Stats::figuresAsText()
{
    addFixtureTitles(m_catalogue->db());
    ScriptedAnswerer answers;
    frmStatistics window(nullptr, {});
    QVERIFY(window.loaded());
    const QStringList lines = window.figuresText().split(u'\n');
    // Without a scope, the heading names the whole catalogue.
    QCOMPARE(lines.value(0), QStringLiteral("Statistics: The whole catalogue"));
    QVERIFY(lines.contains(QStringLiteral("Titles\t5")));
    // 24 of 48 episodes downloaded is 50.0%.
    QVERIFY(lines.contains(QStringLiteral("Episodes downloaded\t24 (50.0%)")));
    // Three of five titles is 60.0%; label, count and share are separated by tabs.
    QVERIFY(lines.contains(QStringLiteral("Comedy\t3\t60.0%")));
    QVERIFY(lines.contains(QStringLiteral("Production Studio")));
    // Madhouse's one title of five is 20.0%.
    QVERIFY(lines.contains(QStringLiteral("Madhouse\t1\t20.0%")));
    // The genre chart's first item is Comedy, the largest.
    QCOMPARE(window.chart(QStringLiteral("chtGenre"))->toolTipOf(0),
             QStringLiteral("Comedy: 3 titles (60.0%)\nClick to list these titles."));
}

void tst_Stats::pictureRoundTrip()
{
    addFixtureTitles(m_catalogue->db());
    ScriptedAnswerer answers;
    frmStatistics window(nullptr, {});
    QVERIFY(window.loaded());
    const QString path = m_catalogue->path(QStringLiteral("charts")); // the suffix is added
    // Queued for the save dialog that the click opens.
    answers.queueFileName(path);
    window.cmdSavePicture_Click();
    // Saving a new file shows no message.
    QVERIFY(answers.shown().isEmpty());
    QImage saved(path + QStringLiteral(".png"));
    QVERIFY(!saved.isNull());
    // The file holds the picture at its full size.
    QCOMPARE(saved.size(), window.picture().size());

    // Replacing asks first; No keeps the file as it was.
    QFile::resize(path + QStringLiteral(".png"), 10);
    answers.queueFileName(path + QStringLiteral(".png"));
    answers.queueButton(QMessageBox::No);
    window.cmdSavePicture_Click();
    QVERIFY(answers.lastText().contains(QStringLiteral("already exists")));
    QCOMPARE(QFileInfo(path + QStringLiteral(".png")).size(), 10);
}

void tst_Stats::legendsNameEveryItemWhole_data()
{
    QTest::addColumn<QString>("chart");
    QTest::newRow("status pie") << QStringLiteral("chtStatus");
    QTest::newRow("category pie") << QStringLiteral("chtCategory");
    QTest::newRow("rating columns") << QStringLiteral("chtRating");
    QTest::newRow("selection columns") << QStringLiteral("chtSelection");
    QTest::newRow("genre bars") << QStringLiteral("chtGenre");
}

void tst_Stats::legendsNameEveryItemWhole()
{
    QFETCH(QString, chart);
    addFixtureTitles(m_catalogue->db());
    // A long status name tests whether a legend row can still name its item whole.
    runSql(m_catalogue->db(), QStringLiteral("UPDATE STATUS SET DESCRIPTION = 'Dropped after the first season' "
                                             "WHERE STATUS = 2"));
    frmStatistics window(nullptr, {});
    QVERIFY(window.loaded());
    window.show(); // at the window's own size
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const ChartPanel *panel = window.chart(chart);
    QVERIFY(panel);
    const QListWidget *legend = panel->legend();
    QVERIFY(!panel->items().empty());
    // One legend row for each chart item.
    QCOMPARE(legend->count(), int(panel->items().size()));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(const_cast<QListWidget *>(legend));
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    // Screen readers hear the legend as a list named by the chart's heading.
    QCOMPARE(list->text(QAccessible::Name), panel->headingText());
    QCOMPARE(list->childCount(), legend->count());
    for (int row = 0; row < legend->count(); ++row) {
        const ChartItem &item = panel->items().at(size_t(row));
        // Each row reads "label: count", for example "Completed: 2".
        const QString text = item.label + QStringLiteral(": ") + QString::number(item.count);
        QCOMPARE(legend->item(row)->text(), text);
        QCOMPARE(list->child(row)->text(QAccessible::Name), text);
        // Whole on the screen: its row is as wide as its text and lies within the legend, which is shown.
        const QRect shown = legend->visualItemRect(legend->item(row));
        QVERIFY2(legend->viewport()->rect().contains(shown), qPrintable(text));
        // A row with a colour swatch also needs the icon's width.
        const int swatch = legend->item(row)->icon().isNull() ? 0 : legend->iconSize().width();
        QVERIFY2(shown.width() >= legend->fontMetrics().horizontalAdvance(text) + swatch, qPrintable(text));
    }
    QVERIFY(legend->isVisible());
}

void tst_Stats::pictureHasAHeadingAndNoControls()
{
    addFixtureTitles(m_catalogue->db());
    frmStatistics window(nullptr, {});
    QVERIFY(window.loaded());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *choice = window.findChild<QComboBox *>(QStringLiteral("cboField"));
    QVERIFY(choice && choice->isVisible());
    const QString heading = window.chart(QStringLiteral("chtSelection"))->headingText();
    const QImage charts = window.findChild<QWidget *>(QStringLiteral("picCharts"))->grab().toImage();
    // The choice box is put away while the picture is taken, its choice named in the chart's heading, and both
    // are back for the user once it is taken.
    const QImage picture = window.picture();
    QVERIFY(choice->isVisible());
    QCOMPARE(window.chart(QStringLiteral("chtSelection"))->headingText(), heading);
    // The heading strip makes the picture taller than the charts alone, at the same width.
    QVERIFY(picture.height() > charts.height());
    QCOMPARE(picture.width(), charts.width());
    // The heading names the database file and today's date in the locale's long format.
    QVERIFY(window.pictureHeading().contains(QFileInfo(DBPath).fileName()));
    QVERIFY(window.pictureHeading().contains(QLocale().toString(QDate::currentDate(), QLocale::LongFormat)));
    // The heading's strip holds its text: not all of it is the background.
    const QColor background = picture.pixelColor(0, 0);
    bool written = false;
    // Only the strip above the charts, and only its left half, is searched.
    for (int y = 0; y < picture.height() - charts.height() && !written; ++y) {
        for (int x = 0; x < picture.width() / 2 && !written; ++x)
            written = picture.pixelColor(x, y) != background;
    }
    QVERIFY(written);
}

void tst_Stats::manyGenresScroll()
{
    const QSqlDatabase db = m_catalogue->db();
    // The fixture's genres are removed so that exactly 200 new ones exist.
    runSql(db, QStringLiteral("DELETE FROM GENRE"));
    // One title per genre: a genre list holds at most 255 characters.
    for (int g = 0; g < 200; ++g) {
        // Padded with zeros to four digits, so 7 gives "0007".
        const QString number = QStringLiteral("%1").arg(g, 4, 10, QChar(u'0'));
        runSql(db, QStringLiteral("INSERT INTO GENRE(GENRE, DESCRIPTION) VALUES(?, ?)"),
               {g, QString(QStringLiteral("Genre ") + number)});
        const QString id = m_catalogue->addTitle(QString(u'A' + number), QString(QStringLiteral("Title ") + number));
        // Each title's genre list is the number of its own genre alone.
        runSql(db, QStringLiteral("UPDATE ANIME SET ANIMEGENRE = ? WHERE ANIMEID = ?"), {QString::number(g), id});
    }
    ScriptedAnswerer answers;
    frmStatistics window(nullptr, {});
    QVERIFY(window.loaded());
    // All 200 genres get a bar.
    QCOMPARE(window.figures().genre.size(), size_t(200));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ChartPanel *genre = window.chart(QStringLiteral("chtGenre"));
    // More than 20 pixels per bar, so the panel is taller than the window and has to scroll.
    QVERIFY(genre->height() > 200 * 20);
    QVERIFY(window.height() < genre->height());
}

void tst_Stats::clickListsTitlesInMainList()
{
    addFixtureTitles(m_catalogue->db());
    // Show choice 1 lists only the favourites, A0001 and A0004, sorted by ANIMEID.
    ShowIndex = 1; // the list shows the favourites; the statistics count the whole catalogue
    SortOrder = QStringLiteral("ANIMEID ASC");
    SortIndex = 1;
    ColumnWidths.fill(1200);
    ScriptedAnswerer answers;
    frmKanvoroList main;
    QCOMPARE(main.listModel()->rowCount(), 2);

    bool clicked = false;
    // The menu opens the statistics window modally; this timer fires inside its event loop, where
    // that window is the active modal widget.
    QTimer::singleShot(0, &main, [&] {
        auto *window = qobject_cast<frmStatistics *>(QApplication::activeModalWidget());
        // With no modal window open nothing is clicked, and clicked stays false.
        if (!window)
            return;
        ChartPanel *genre = window->chart(QStringLiteral("chtGenre"));
        QCOMPARE(genre->items().front().label, QStringLiteral("Comedy"));
        clicked = true;
        // Emitted as a click on Comedy's bar would be.
        Q_EMIT genre->itemClicked(0);
    });
    QAction *menu = main.findChild<QAction *>(QStringLiteral("mnuStatistics"));
    QVERIFY(menu);
    menu->trigger();
    QVERIFY(clicked);
    QVERIFY(answers.shown().isEmpty());
    // The list reads its titles on a thread of its own.
    QTRY_VERIFY(!main.listReading());

    QStringList listed;
    for (int row = 0; row < main.listModel()->rowCount(); ++row)
        listed << main.listModel()->cellText(row, AnimeListModel::AnimeId);
    // The Comedy titles A0001 to A0003 are listed, A0002 and A0003 among them, though neither is a
    // favourite.
    QCOMPARE(listed, QStringList({QStringLiteral("A0001"), QStringLiteral("A0002"), QStringLiteral("A0003")}));
    // The list says what it shows: every title, narrowed by the filter.
    QCOMPARE(main.showList()->currentIndex(), 0);
}

void tst_Stats::scopeFollowsShowChoice()
{
    addFixtureTitles(m_catalogue->db());
    ScriptedAnswerer answers;
    TitleCondition handed;
    bool withinShown = false;
    // Here the window is given the shown list's condition, the favourites, with its name and a
    // function that receives a clicked bar's titles and whether they lie within the shown list.
    frmStatistics window(nullptr, {favourites(), QStringLiteral("Favourite animes"),
                                   [&](const TitleCondition &titles, bool within) {
                                       handed = titles;
                                       withinShown = within;
                                   }});
    QVERIFY(window.loaded());
    // It starts on the whole catalogue.
    QCOMPARE(window.figures().totals.titles, 5);
    auto *shown = window.findChild<QRadioButton *>(QStringLiteral("optShown"));
    QVERIFY(shown->isEnabled());
    // Choosing the shown titles narrows the figures to the two favourites, both status 0, hence a
    // single status bar.
    shown->click();
    QCOMPARE(window.figures().totals.titles, 2);
    QCOMPARE(window.figures().status.size(), size_t(1));

    ChartPanel *rating = window.chart(QStringLiteral("chtRating"));
    // Item 4 has the label "5", which is stored rating 0, A0001's.
    QCOMPARE(rating->items().at(4).label, QStringLiteral("5"));
    Q_EMIT rating->itemClicked(4);
    // With the shown titles chosen, the click says that its titles lie within the shown list.
    QVERIFY(withinShown);
    // Only the rating condition is handed on; the favourites scope is not joined into it.
    QCOMPARE(handed.sql, QStringLiteral("ANIME.RATING = ?"));
    QCOMPARE(handed.values, QVariantList{0});
    // The click ends the window as accepted.
    QCOMPARE(window.result(), int(QDialog::Accepted));
}

QTEST_MAIN(tst_Stats)
#include "tst_stats.moc"
