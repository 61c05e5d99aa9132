/*
 * Tests the main list window: the cells and headers of its model, the Show and Sort by choices and
 * header clicks, deletion, covers and tooltips, the settings written on closing, the filter
 * dialog, reader sort keys, the keyboard, and the reading of the list on a thread of its own.
 * ListFixture sets the globals a start reads, fills a catalogue through add, opens the window with
 * a QAbstractItemModelTester watching its model, and counts calls of the program ender. Most
 * checks go through listedIds, which first waits for the reader. HeldReader and test hooks stop
 * the reader at one stage of one numbered request, so a test can act while it runs.
 */
#include "animelistmodel.h"
#include "appglobals.h"
#include "catalogue.h"
#include "cataloguefixture.h"
#include "covergrid.h"
#include "covers.h"
#include "frmfilter.h"
#include "frmkanvorolist.h"
#include "listtesting.h"
#include "loadkanvorolist.h"
#include "mainlistquery.h"
#include "readerorder.h"
#include "scriptedanswerer.h"
#include "searchrow.h"
#include "sql.h"

#include <QAbstractItemModelTester>
#include <QSemaphore>
#include <QSignalSpy>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QtTest>
#include <atomic>
#include <memory>

namespace {

// A 4 x 4 picture, for the covers a title may have.
const QByteArray kTinyPng = QByteArrayLiteral("iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGM4IWcDRwzEcQDgQxIh0JD36gAAAABJRU5ErkJggg==");

// setCurrentIndex never sends activated, which only a user's choice sends, so it is sent here by
// hand to make the window act as on a choice.
void choose(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// A catalogue with titles, the settings a start would have read, and the main window over them.
class ListFixture
{
public:
    explicit ListFixture(int showIndex = 0, const QString &sortOrder = QStringLiteral("ANIMEID ASC"), int sortIndex = 1)
    {
        ShowIndex = showIndex;
        SortOrder = sortOrder;
        SortIndex = sortIndex;
        ColumnWidths.fill(1200);
        // Counts the calls instead of ending the program; the destructor clears it.
        setProgramEnder([this] { ++ended; });
    }
    // The window goes first, while the ender it may call still points at this fixture. The ender
    // is then cleared, so nothing calls the lambda after the fixture is gone.
    ~ListFixture()
    {
        window.reset();
        setProgramEnder({});
    }
    // Favourite 0 marks a favourite: in the list it shows the star, and Show favourites keeps it.
    // Status 0 is the first status, shown as Completed.
    void add(const QString &id, const QString &title, int status, int favourite, int total = 0, int category = 0,
             int rating = 5)
    {
        catalogue.addTitle(id, title, category, status, favourite, rating);
        // Downloaded and copied counts come from integer division, so a total of 26 gives 13 and
        // 6.
        runSql(catalogue.db(), QStringLiteral("UPDATE ANIME SET EPITOTAL = ?, EPIDL = ?, EPICOPIED = ? WHERE ANIMEID = ?"),
               {total, total / 2, total / 4, id});
    }
    // Replaces any window opened before. The tester reports any breach of the model rules as a
    // QtTest failure.
    frmKanvoroList *open()
    {
        window = std::make_unique<frmKanvoroList>();
        tester = std::make_unique<QAbstractItemModelTester>(window->listModel(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        return window.get();
    }

    ScriptedAnswerer answers;
    CatalogueFixture catalogue;
    std::unique_ptr<frmKanvoroList> window;
    std::unique_ptr<QAbstractItemModelTester> tester;
    int ended = 0;
};

// Fifty titles, every other one a favourite and every third of the first status: enough rows that SQLite asks
// whether to go on as it reads them.
void addManyTitles(ListFixture &list)
{
    // Even i gets favourite 0, so 25 titles are favourites. Multiples of 3 get status 0, so 16
    // titles (3 to 48) have the first status. A0010 is thus the fifth favourite.
    for (int i = 1; i <= 50; ++i)
        list.add(QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Title %1").arg(i),
                 i % 3 == 0 ? 0 : 1, i % 2);
}

// Holds the list's reader at one stage of one request until released, and says when it got there.
class HeldReader
{
public:
    HeldReader(frmKanvoroList &window, TitleListReader::Stage stage, quint64 generation)
        : m_reader(window.listReader())
    {
        m_reader->setTestHook([this, stage, generation](TitleListReader::Stage at, quint64 request) {
            // exchange returns the earlier value, so only the first arrival at the stage of that
            // request is held; any other stage or request passes straight on.
            if (at != stage || request != generation || m_held.exchange(true))
                return;
            m_reached.release();
            // The reader's thread blocks here for at most a minute, so a test that never releases
            // cannot hang the suite.
            m_release.tryAcquire(1, 60000);
        });
    }
    // Releasing first frees a reader that is still held. The hook captures this, so it is removed
    // before the object goes. A second release adds a spare token, which is harmless because
    // m_held stops a second hold.
    ~HeldReader()
    {
        release();
        m_reader->setTestHook({});
    }
    // False if the stage was not reached within a minute.
    bool reached() { return m_reached.tryAcquire(1, 60000); }
    void release() { m_release.release(); }

private:
    TitleListReader *m_reader;
    std::atomic<bool> m_held{false};
    QSemaphore m_reached;
    QSemaphore m_release;
};

// The titles test literal matching: an apostrophe, a percent sign, an underscore and an accented
// letter. The favourites are A0001 and A0004, and A0002 alone has status 1.
void addFilterTitles(ListFixture &list)
{
    list.add(QStringLiteral("A0001"), QStringLiteral("Don't Stop"), 0, 0, 12);
    list.add(QStringLiteral("A0002"), QStringLiteral("100% Orange"), 1, 1, 24);
    list.add(QStringLiteral("A0003"), QStringLiteral("A_B"), 0, 1, 3);
    list.add(QStringLiteral("A0004"), QStringLiteral("AxB"), 0, 0, 4);
    list.add(QStringLiteral("P0001"), QStringLiteral("Pokémon"), 2, 1, 276);
    // A0004 alone has a value in this optional field, which the list itself does not show.
    runSql(list.catalogue.db(), QStringLiteral("UPDATE ANIME SET OPTIONAL01 = '1988' WHERE ANIMEID = 'A0004'"));
}

}

class TestMainList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void listAnswersEachCellFromTheCatalogue();
    void showNarrowsTheList_data();
    void showNarrowsTheList();
    void showFiltersOnTheStatusKey();
    void choosingTheSameSortFieldFlipsTheDirection();
    void columnHeaderClickSortsByItsField();
    void sortIndexBeyondTheListSelectsTheFirstEntry();
    void shortSortTextIsReportedAndTheSortStays();
    void deleteRemovesTheTitleWithItsSongsAndSites();
    void aTitlesCoverIsItsToolTip();
    void coversShowTheSameListAsAGrid();
    void deleteIsAllOrNothing();
    void refreshKeepsShowAndSort();
    void closingWritesTheListSettings();

    void filterMatchesLiterally_data();
    void filterMatchesLiterally();
    void filterOffersTextFieldsAndDigitsForNumbers();
    void filterRefusesAnEmptyOrNonNumericValue();
    void filterClosesOnEscapeAsCancel();

    void readerOrderOfTwoTitles_data();
    void readerOrderOfTwoTitles();
    void titlesSortAsAReaderExpects();
    void tabLeavesTheList();
    void homeAndEndGoToTheFirstAndLastTitle_data();
    void homeAndEndGoToTheFirstAndLastTitle();
    void cutTitleShowsAsToolTip();
    void enterOpensTheTitleAsADoubleClickDoes_data();
    void enterOpensTheTitleAsADoubleClickDoes();

    void theWindowAnswersWhileTheListIsRead();
    void aNewChoiceSupersedesTheListBeingRead_data();
    void aNewChoiceSupersedesTheListBeingRead();
    void aWriteStopsTheReadWhichThenShowsIt();
    void anEditIsFoundByTheNextSearch();
    void enterBeforeTheListComesOpensTheOneTitleFound();
};

void TestMainList::listAnswersEachCellFromTheCatalogue()
{
    ListFixture list;
    QVERIFY(list.catalogue.isValid());
    // The spaces around the title are gone in the cell, as row 0 below shows.
    list.add(QStringLiteral("A0001"), QStringLiteral("  Akira  "), 0, 0, 26, 2, 0);
    list.add(QStringLiteral("B0001"), QStringLiteral("Bebop"), 1, 1, 0, 0, 5);
    list.add(QStringLiteral("C0001"), QStringLiteral("Cowboy"), 2, 7, 0, 1, 2);
    list.add(QStringLiteral("D0001"), QStringLiteral("Orphan"), 9, 1);
    frmKanvoroList *window = list.open();
    const AnimeListModel *model = window->listModel();

    QStringList headers;
    for (int column = 0; column < model->columnCount(); ++column)
        headers << model->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({QStringLiteral("Number"), QStringLiteral("Favourite"), QStringLiteral("Anime ID"),
                                   QStringLiteral("Anime Title"), QStringLiteral("Rating"),
                                   QStringLiteral("Total Episodes"), QStringLiteral("Downloaded Episodes"),
                                   QStringLiteral("Copied Episodes"), QStringLiteral("Category"),
                                   QStringLiteral("Status")}));
    QCOMPARE(AnimeListModel::alignment(AnimeListModel::Favourite), Qt::AlignHCenter);
    QCOMPARE(AnimeListModel::alignment(AnimeListModel::Rating), Qt::AlignHCenter);
    QCOMPARE(AnimeListModel::alignment(AnimeListModel::CopiedEpisodes), Qt::AlignRight);
    QCOMPARE(AnimeListModel::alignment(AnimeListModel::AnimeTitle), Qt::AlignLeft);

    // The orphan's status has no row: it is listed all the same, with that column empty.
    QCOMPARE(model->rowCount(), 4);
    const auto row = [model](int r) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->data(model->index(r, column)).toString();
        return cells.join(u'|');
    };
    // Number counts from 1, and the star marks favourite 0. A total of 26 gives 13 downloaded and
    // 6 copied, from add.
    QCOMPARE(row(0), QStringLiteral("1|*|A0001|Akira|5|26|13|6|Movie|Completed"));
    QCOMPARE(row(1), QStringLiteral("2||B0001|Bebop||0|0|0|TV Series|Incomplete"));
    QCOMPARE(row(2), QStringLiteral("3||C0001|Cowboy|3|0|0|0|OVA|Still downloading"));
    QCOMPARE(row(3), QStringLiteral("4||D0001|Orphan||0|0|0|TV Series|"));

    // Painting never runs SQL: rows gone stale under the list read as empty until the next refresh, even
    // when fetching them would fail.
    runSql(cnCatalogue(), QStringLiteral("ALTER TABLE ANIME RENAME TO ANIME_AWAY"));
    // After the rename the rows can no longer be fetched; the model must show them empty, not
    // fail.
    rsAnime.requery();
    QCOMPARE(model->data(model->index(0, AnimeListModel::AnimeTitle)).toString(), QString());
    runSql(cnCatalogue(), QStringLiteral("ALTER TABLE ANIME_AWAY RENAME TO ANIME"));
    // Once the table is back, a refresh reads the same row again. Column 3 still has the width
    // read at start, turned from 1200 into pixels.
    window->cmdRefresh_Click();
    QVERIFY(waitForList(*window));
    QCOMPARE(row(0), QStringLiteral("1|*|A0001|Akira|5|26|13|6|Movie|Completed"));
    QCOMPARE(window->list()->columnWidth(3), twipsToPixels(1200));
}

void TestMainList::showNarrowsTheList_data()
{
    QTest::addColumn<int>("showIndex");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("ids");
    // Show entry 0 lists all titles, 1 the favourites, and 2 to 4 the first three statuses.
    QTest::newRow("all") << 0 << 0 << QStringList{QStringLiteral("A0001"), QStringLiteral("B0001"), QStringLiteral("C0001")};
    QTest::newRow("favourites") << 1 << 1 << QStringList{QStringLiteral("A0001"), QStringLiteral("C0001")};
    QTest::newRow("first status") << 2 << 2 << QStringList{QStringLiteral("A0001")};
    QTest::newRow("third status") << 4 << 4 << QStringList{QStringLiteral("C0001")};
    // An index outside the five entries falls back to entry 0 and lists all titles, as does a
    // negative one.
    QTest::newRow("beyond the list") << 9 << 0 << QStringList{QStringLiteral("A0001"), QStringLiteral("B0001"), QStringLiteral("C0001")};
    QTest::newRow("negative") << -1 << 0 << QStringList{QStringLiteral("A0001"), QStringLiteral("B0001"), QStringLiteral("C0001")};
}

void TestMainList::showNarrowsTheList()
{
    QFETCH(int, showIndex);
    QFETCH(int, selected);
    QFETCH(QStringList, ids);
    ListFixture list(showIndex);
    list.add(QStringLiteral("A0001"), QStringLiteral("Akira"), 0, 0);
    list.add(QStringLiteral("B0001"), QStringLiteral("Bebop"), 1, 1);
    list.add(QStringLiteral("C0001"), QStringLiteral("Cowboy"), 2, 0);
    frmKanvoroList *window = list.open();
    // All, Favourites and one entry for each of the three statuses.
    QCOMPARE(window->showList()->count(), 5);
    QCOMPARE(window->showList()->itemText(2), QStringLiteral("Completed animes"));
    QCOMPARE(window->showList()->currentIndex(), selected);
    QCOMPARE(listedIds(*list.window), ids);

    // Choosing All again brings back every title.
    choose(window->showList(), 0);
    QCOMPARE(listedIds(*list.window).size(), 3);
}

void TestMainList::showFiltersOnTheStatusKey()
{
    // A status cleared in the custom values leaves a gap in the keys: the entries after it are not at their key.
    ListFixture list(3);
    runSql(list.catalogue.db(), QStringLiteral("DELETE FROM STATUS WHERE STATUS = 1"));
    list.add(QStringLiteral("A0001"), QStringLiteral("Akira"), 0, 0);
    list.add(QStringLiteral("B0001"), QStringLiteral("Bebop"), 1, 1);
    list.add(QStringLiteral("C0001"), QStringLiteral("Cowboy"), 2, 0);
    frmKanvoroList *window = list.open();
    // With status 1 gone, entry 3 is the status keyed 2, so C0001 is listed, not a title of status
    // 1.
    QCOMPARE(window->showList()->itemText(3), QStringLiteral("Still downloading animes"));
    QCOMPARE(listedIds(*list.window), QStringList(QStringLiteral("C0001")));
    // Entry 2 still matches its key 0.
    choose(window->showList(), 2);
    QCOMPARE(listedIds(*list.window), QStringList(QStringLiteral("A0001")));
}

void TestMainList::choosingTheSameSortFieldFlipsTheDirection()
{
    ListFixture list;
    list.add(QStringLiteral("A0001"), QStringLiteral("bebop"), 0, 1);
    list.add(QStringLiteral("B0001"), QStringLiteral("Akira"), 0, 1);
    list.add(QStringLiteral("C0001"), QStringLiteral("Cowboy"), 0, 0);
    frmKanvoroList *window = list.open();
    QCOMPARE(window->strSortBy, QStringLiteral("ANIMEID ASC"));
    QCOMPARE(window->sortByList()->currentIndex(), 1);

    // Choosing Anime Title while sorting by Anime ID starts ascending. Choosing it again while it
    // is the sort flips the direction, so the three choices give ASC, DESC, ASC.
    const QStringList expected{QStringLiteral("ANIMETITLE ASC"), QStringLiteral("ANIMETITLE DESC"),
                               QStringLiteral("ANIMETITLE ASC")};
    const QStringList first{QStringLiteral("B0001"), QStringLiteral("C0001"), QStringLiteral("B0001")};
    for (int i = 0; i < 3; ++i) {
        choose(window->sortByList(), 2);
        QCOMPARE(window->strSortBy, expected.at(i));
        QCOMPARE(listedIds(*list.window).constFirst(), first.at(i)); // titles sort without regard to case
    }
    // A different field starts ascending again. C0001 has favourite 0, so it comes first.
    choose(window->sortByList(), 0);
    QCOMPARE(window->strSortBy, QStringLiteral("FAVOURITE ASC"));
    QCOMPARE(listedIds(*list.window).constFirst(), QStringLiteral("C0001"));
}

void TestMainList::columnHeaderClickSortsByItsField()
{
    // B0001 has rating 0, so it leads the ascending list.
    ListFixture list(0, QStringLiteral("RATING ASC"), 3);
    list.add(QStringLiteral("A0001"), QStringLiteral("Akira"), 0, 1, 0, 0, 4);
    list.add(QStringLiteral("B0001"), QStringLiteral("Bebop"), 0, 1, 0, 0, 0);
    frmKanvoroList *window = list.open();
    QHeaderView *header = window->list()->horizontalHeader();
    QCOMPARE(listedIds(*list.window).constFirst(), QStringLiteral("B0001"));

    // The header of the field being sorted flips its direction, as choosing it in Sort by does.
    Q_EMIT header->sectionClicked(AnimeListModel::Rating);
    QCOMPARE(window->strSortBy, QStringLiteral("RATING DESC"));
    QCOMPARE(listedIds(*list.window).constFirst(), QStringLiteral("A0001"));

    // Number has no sort field, so both the sort text and the choice stay as they were.
    Q_EMIT header->sectionClicked(AnimeListModel::Number);
    QCOMPARE(window->strSortBy, QStringLiteral("RATING DESC"));
    QCOMPARE(window->sortByList()->currentIndex(), 3);

    // Status sorts on the catalogue's own status column, which is Sort by entry 5.
    Q_EMIT header->sectionClicked(AnimeListModel::Status);
    QCOMPARE(window->strSortBy, QStringLiteral("ANIME.STATUS ASC"));
    QCOMPARE(window->sortByList()->currentIndex(), 5);
}

void TestMainList::sortIndexBeyondTheListSelectsTheFirstEntry()
{
    ListFixture list(0, QStringLiteral("FAVOURITE DESC"), 6);
    list.add(QStringLiteral("A0001"), QStringLiteral("Akira"), 0, 0);
    list.add(QStringLiteral("B0001"), QStringLiteral("Bebop"), 0, 1);
    frmKanvoroList *window = list.open();
    QCOMPARE(window->sortByList()->currentIndex(), 0);
    QCOMPARE(window->strSortBy, QStringLiteral("FAVOURITE DESC")); // the first sort applies the text as read
    // Under FAVOURITE DESC, B0001 with 1 comes before A0001 with 0.
    QCOMPARE(listedIds(*list.window), QStringList({QStringLiteral("B0001"), QStringLiteral("A0001")}));
    QVERIFY(list.answers.shown().isEmpty());
}

void TestMainList::shortSortTextIsReportedAndTheSortStays()
{
    // A sort text too short to hold a field and a direction.
    ListFixture list(0, QStringLiteral("AB"), 2);
    list.add(QStringLiteral("A0001"), QStringLiteral("Akira"), 0, 1);
    frmKanvoroList *window = list.open();
    QCOMPARE(listedIds(*list.window), QStringList{QStringLiteral("A0001")});
    const QString sortBefore = rsAnime.sort();
    // Cleared so that only the message caused by the choice below is counted.
    list.answers.clear();

    // Choosing Anime Title again has to read the current text first, which fails, so both the text
    // and the record set's sort stay as they were.
    choose(window->sortByList(), 2);
    QCOMPARE(list.answers.shown().size(), 1);
    QCOMPARE(list.answers.shown().constFirst().icon, QMessageBox::Critical);
    QVERIFY(list.answers.lastText().endsWith(QStringLiteral("Procedure: frmKanvoroList.cboSortBy_Click")));
    QCOMPARE(window->strSortBy, QStringLiteral("AB"));
    QCOMPARE(rsAnime.sort(), sortBefore);
}

void TestMainList::deleteRemovesTheTitleWithItsSongsAndSites()
{
    ListFixture list;
    list.add(QStringLiteral("A0001"), QStringLiteral("Akira"), 0, 1);
    list.add(QStringLiteral("B0001"), QStringLiteral("Bebop"), 0, 1);
    for (const QString &id : {QStringLiteral("A0001"), QStringLiteral("B0001")}) {
        runSql(list.catalogue.db(), QStringLiteral("INSERT INTO MUSIC VALUES(?, '00001', 'Song', 'Singer', 0)"), {id});
        runSql(list.catalogue.db(), QStringLiteral("INSERT INTO WEBSITE VALUES(?, '00001', 'https://example.org')"), {id});
        runSql(list.catalogue.db(), QStringLiteral("INSERT INTO OTHERNAME VALUES(?, 'Other', 'Synonym')"), {id});
    }
    const QString catalogue = list.catalogue.db().databaseName();
    for (const QString &id : {QStringLiteral("A0001"), QStringLiteral("B0001")})
        Covers::store(catalogue, id, Covers::storedJpeg(QByteArray::fromBase64(kTinyPng)));
    frmKanvoroList *window = list.open();
    QTableView *view = window->list();

    QTest::keyClick(view, Qt::Key_Delete); // nothing selected: no question
    QVERIFY(list.answers.shown().isEmpty());

    view->setCurrentIndex(list.window->listModel()->index(1, 0));
    QCOMPARE(window->strSelected, QStringLiteral("B0001"));
    // No keeps both titles.
    list.answers.queueButton(QMessageBox::No);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(list.answers.shown().size(), 1);
    QCOMPARE(list.answers.lastText(), QStringLiteral("Are you sure you want to delete?\r\n\r\n"
                                                     "NOTE: You won't be able to undo this delete operation."));
    QCOMPARE(list.answers.shown().constFirst().icon, QMessageBox::Question);
    QCOMPARE(scalar(list.catalogue.db(), QStringLiteral("SELECT count(*) FROM ANIME")).toInt(), 2);

    // With no answer queued, the delete goes ahead: B0001 goes from every table and from the
    // covers folder, and A0001 keeps its rows and cover.
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(listedIds(*list.window), QStringList{QStringLiteral("A0001")});
    for (const QString &table : {QStringLiteral("ANIME"), QStringLiteral("MUSIC"), QStringLiteral("WEBSITE"),
                                 QStringLiteral("OTHERNAME")})
        QCOMPARE(scalar(list.catalogue.db(), QStringLiteral("SELECT group_concat(ANIMEID) FROM ") + table).toString(),
                 QStringLiteral("A0001"));
    QCOMPARE(QDir(Covers::folder(catalogue)).entryList(QDir::Files), QStringList{QStringLiteral("A0001.jpg")});
}

void TestMainList::aTitlesCoverIsItsToolTip()
{
    ListFixture list;
    list.add(QStringLiteral("A0001"), QStringLiteral("Akira & Tetsuo"), 0, 1);
    list.add(QStringLiteral("B0001"), QStringLiteral("Bebop"), 0, 1);
    list.add(QStringLiteral("C0001"), QStringLiteral("Cowboy"), 0, 1);
    const QString catalogue = list.catalogue.db().databaseName();
    Covers::store(catalogue, QStringLiteral("A0001"), Covers::storedJpeg(QByteArray::fromBase64(kTinyPng)));
    // A damaged picture is no cover, and no broken picture in a tooltip.
    Covers::store(catalogue, QStringLiteral("C0001"), QByteArray("\xff\xd8\xff\xe0 damaged"));
    frmKanvoroList *window = list.open();
    const QAbstractItemModel *model = window->listModel();
    const auto tip = [&](int row, int column) { return model->index(row, column).data(Qt::ToolTipRole).toString(); };
    // The title is escaped for the rich-text tooltip, with & written as &amp;, and is followed by
    // the cover file.
    QVERIFY2(tip(0, AnimeListModel::AnimeTitle).startsWith(QStringLiteral("<p>Akira &amp; Tetsuo</p><img src=\"file://")),
             qPrintable(tip(0, AnimeListModel::AnimeTitle)));
    QVERIFY(tip(0, AnimeListModel::AnimeTitle).contains(QStringLiteral("-covers/A0001.jpg")));
    // Only the title column has a tooltip.
    QCOMPARE(tip(0, AnimeListModel::Status), QString());
    QCOMPARE(tip(1, AnimeListModel::AnimeTitle), QString());
    // Neither B0001, which has no cover, nor C0001, whose cover is damaged, has a tooltip.
    QCOMPARE(tip(2, AnimeListModel::AnimeTitle), QString());
}

void TestMainList::coversShowTheSameListAsAGrid()
{
    ListFixture list;
    list.add(QStringLiteral("A0001"), QStringLiteral("Akira"), 0, 1);
    list.add(QStringLiteral("B0001"), QStringLiteral("Bebop"), 0, 1);
    Covers::store(list.catalogue.db().databaseName(), QStringLiteral("B0001"),
                  Covers::storedJpeg(QByteArray::fromBase64(kTinyPng)));
    frmKanvoroList *window = list.open();
    auto *covers = window->findChild<QAction *>(QStringLiteral("mnuCovers"));
    // Covers is a checkable action: each trigger swaps the table and the grid.
    QVERIFY(covers && covers->isCheckable());
    covers->trigger();
    auto *grid = window->findChild<CoverGrid *>(QStringLiteral("lvwCovers"));
    QVERIFY(grid->isVisibleTo(window));
    QVERIFY(!window->list()->isVisibleTo(window));
    QCOMPARE(grid->model(), window->listModel());
    QCOMPARE(grid->model()->index(1, grid->modelColumn()).data().toString(), QStringLiteral("Bebop"));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Painting reads the pictures shown, once each.
    QTRY_COMPARE(grid->coversRead(), qsizetype(2));
    // Pictures already read are kept, so a second paint reads none again.
    grid->viewport()->repaint();
    QCOMPARE(grid->coversRead(), qsizetype(2));
    // The 4 x 4 picture is scaled up to fill the 120 x 120 place.
    QCOMPARE(grid->cover(QStringLiteral("B0001")).size(), QSize(120, 120)); // a small picture fills its place
    QVERIFY(grid->cover(QStringLiteral("A0001")).isNull());

    // The keyboard chooses in the grid what Edit and Delete work on.
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, grid->modelColumn()));
    // Right moves from the first cover to the second, which becomes the window's selection.
    QTest::keyClick(grid, Qt::Key_Right);
    QCOMPARE(window->strSelected, QStringLiteral("B0001"));
    // A second trigger brings back the table.
    covers->trigger();
    QVERIFY(window->list()->isVisibleTo(window));
    QVERIFY(!grid->isVisibleTo(window));
}

void TestMainList::deleteIsAllOrNothing()
{
    ListFixture list;
    list.add(QStringLiteral("A0001"), QStringLiteral("Akira"), 0, 1);
    runSql(list.catalogue.db(), QStringLiteral("INSERT INTO MUSIC VALUES('A0001', '00001', 'Song', 'Singer', 0)"));
    runSql(list.catalogue.db(), QStringLiteral("INSERT INTO WEBSITE VALUES('A0001', '00001', 'https://example.org')"));
    // The trigger makes any delete from WEBSITE fail.
    runSql(list.catalogue.db(), QStringLiteral("CREATE TRIGGER KEEP BEFORE DELETE ON WEBSITE "
                                               "BEGIN SELECT RAISE(ABORT, 'the web sites are locked'); END"));
    frmKanvoroList *window = list.open();
    window->list()->setCurrentIndex(window->listModel()->index(0, 0));
    QTest::keyClick(window->list(), Qt::Key_Delete);

    // Two messages: the question asked before deleting, and the error.
    QCOMPARE(list.answers.shown().size(), 2);
    QVERIFY(list.answers.lastText().contains(QStringLiteral("the web sites are locked")));
    QVERIFY(list.answers.lastText().endsWith(QStringLiteral("Procedure: frmKanvoroList.mnuDelete_Click")));
    // Although the failure came from WEBSITE, ANIME and MUSIC keep their rows: the delete is
    // undone as a whole.
    QCOMPARE(scalar(list.catalogue.db(), QStringLiteral("SELECT count(*) FROM ANIME")).toInt(), 1);
    QCOMPARE(scalar(list.catalogue.db(), QStringLiteral("SELECT count(*) FROM MUSIC")).toInt(), 1);
}

void TestMainList::refreshKeepsShowAndSort()
{
    // The favourites, sorted by title in reverse.
    ListFixture list(1, QStringLiteral("ANIMETITLE DESC"), 2);
    list.add(QStringLiteral("A0001"), QStringLiteral("Akira"), 0, 0);
    list.add(QStringLiteral("B0001"), QStringLiteral("Bebop"), 0, 1);
    frmKanvoroList *window = list.open();
    QCOMPARE(listedIds(*list.window), QStringList{QStringLiteral("A0001")});
    list.add(QStringLiteral("Z0001"), QStringLiteral("Zeta"), 0, 0);
    list.add(QStringLiteral("Y0001"), QStringLiteral("Yawara"), 0, 1);

    // F5 reads the list again, keeping both the Show choice and the sort. The two new favourites
    // are Z0001 and A0001, in that order under DESC.
    QTest::keyClick(window->list(), Qt::Key_F5);
    QCOMPARE(listedIds(*list.window), QStringList({QStringLiteral("Z0001"), QStringLiteral("A0001")}));
    QCOMPARE(window->showList()->currentIndex(), 1);
    QCOMPARE(window->strSortBy, QStringLiteral("ANIMETITLE DESC"));
}

void TestMainList::closingWritesTheListSettings()
{
    ListFixture list(3, QStringLiteral("ANIMETITLE ASC"), 2);
    frmKanvoroList *window = list.open();
    choose(window->sortByList(), 2);
    window->list()->setColumnWidth(3, 200);
    window->close();

    // Closing the window calls the program ender once.
    QCOMPARE(list.ended, 1);
    QCOMPARE(Settings.readValue(QStringLiteral("PREF"), QStringLiteral("SHOW")), QStringLiteral("3"));
    // The sort is written as its text and its Sort by entry. The text is DESC because choosing the
    // field already sorted flipped it.
    QCOMPARE(Settings.readValue(QStringLiteral("PREF"), QStringLiteral("SORTBY")), QStringLiteral("ANIMETITLE DESC, 2"));
    // COL4 holds the fourth column, index 3: the 200 pixels turned into twips.
    QCOMPARE(Settings.readValue(QStringLiteral("PREF"), QStringLiteral("COL4")), QString::number(pixelsToTwips(200)));
    // A column left alone is written as its read width after a round trip through pixels, which
    // need not be 1200 exactly.
    QCOMPARE(Settings.readValue(QStringLiteral("PREF"), QStringLiteral("COL1")), QString::number(pixelsToTwips(twipsToPixels(1200))));
}

void TestMainList::filterMatchesLiterally_data()
{
    // show is the Show entry. field indexes the filter's field list (0 Anime ID, 1 Anime Title, 2
    // Total Episodes, 5 Year Produced). find is 0 for starts with, 1 for contains and 2 for
    // equals.
    QTest::addColumn<int>("show");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("find");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("ids");

    QTest::newRow("contains an apostrophe") << 0 << 1 << 1 << QStringLiteral("don't") << QStringList{QStringLiteral("A0001")};
    QTest::newRow("equals without regard to case") << 0 << 1 << 2 << QStringLiteral("DON'T STOP")
                                                   << QStringList{QStringLiteral("A0001")};
    QTest::newRow("percent matches itself") << 0 << 1 << 1 << QStringLiteral("%") << QStringList{QStringLiteral("A0002")};
    QTest::newRow("underscore matches itself") << 0 << 1 << 1 << QStringLiteral("_") << QStringList{QStringLiteral("A0003")};
    // Starts with, folding case and accents, so POKÉ finds Pokémon.
    QTest::newRow("accented letters fold") << 0 << 1 << 0 << QStringLiteral("POKÉ") << QStringList{QStringLiteral("P0001")};
    QTest::newRow("anime id starts with") << 0 << 0 << 0 << QStringLiteral("a000")
                                          << QStringList{QStringLiteral("A0001"), QStringLiteral("A0002"),
                                                         QStringLiteral("A0003"), QStringLiteral("A0004")};
    // Number fields are compared as equal to: only A0001 has a total of 12.
    QTest::newRow("number field") << 0 << 2 << 0 << QStringLiteral("12") << QStringList{QStringLiteral("A0001")};
    // The list reads only the columns it shows; a filter may still name any other.
    QTest::newRow("optional field the list does not show") << 0 << 5 << 0 << QStringLiteral("198")
                                                           << QStringList{QStringLiteral("A0004")};
    // The filter applies within the Show choice: of the favourites A0001 and A0004, only A0001
    // contains an o.
    QTest::newRow("joined with favourites") << 1 << 1 << 1 << QStringLiteral("o") << QStringList{QStringLiteral("A0001")};
    QTest::newRow("joined with a status") << 3 << 1 << 1 << QStringLiteral("o") << QStringList{QStringLiteral("A0002")};
}

void TestMainList::filterMatchesLiterally()
{
    QFETCH(int, show);
    QFETCH(int, field);
    QFETCH(int, find);
    QFETCH(QString, value);
    QFETCH(QStringList, ids);
    ListFixture list(show);
    addFilterTitles(list);
    frmKanvoroList *window = list.open();

    // Built over the main window, whose list the filter replaces.
    frmFilter dialog(window);
    QVERIFY(dialog.loaded());
    dialog.findChild<QComboBox *>(QStringLiteral("cboField"))->setCurrentIndex(field);
    dialog.findChild<QComboBox *>(QStringLiteral("cboFind"))->setCurrentIndex(find);
    dialog.findChild<QLineEdit *>(QStringLiteral("txtFilter"))->setText(value);
    // Pressing OK directly; the dialog is never shown.
    dialog.cmdOK_Click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(listedIds(*list.window), ids);
    QVERIFY(list.answers.shown().isEmpty());

    // The next Show choice replaces the filter.
    choose(window->showList(), 0);
    // All five titles are back.
    QCOMPARE(listedIds(*list.window).size(), 5);
}

void TestMainList::filterOffersTextFieldsAndDigitsForNumbers()
{
    ListFixture list;
    runSql(list.catalogue.db(), QStringLiteral("UPDATE OPTIONAL SET TYPE = 2 WHERE OPTIONAL = 0"));
    runSql(list.catalogue.db(), QStringLiteral("UPDATE OPTIONAL SET DESCRIPTION = 'Mood' WHERE OPTIONAL = 4"));
    frmKanvoroList *window = list.open();
    frmFilter dialog(window);
    auto *field = dialog.findChild<QComboBox *>(QStringLiteral("cboField"));
    auto *find = dialog.findChild<QComboBox *>(QStringLiteral("cboFind"));
    auto *value = dialog.findChild<QLineEdit *>(QStringLiteral("txtFilter"));

    QStringList fields;
    for (int i = 0; i < field->count(); ++i)
        fields << field->itemText(i);
    // The five fixed fields come first, then the optional fields offered, the last named Mood.
    QCOMPARE(fields, QStringList({QStringLiteral("Anime ID"), QStringLiteral("Anime Title"),
                                  QStringLiteral("Total Episodes"), QStringLiteral("Downloaded Episodes"),
                                  QStringLiteral("Copied Episodes"), QStringLiteral("Year Produced"),
                                  QStringLiteral("Mood")}));
    QCOMPARE(find->count(), 3);
    QCOMPARE(find->itemText(1), QStringLiteral("Contains"));

    field->setCurrentIndex(1);
    value->setText(QStringLiteral("abc"));
    field->setCurrentIndex(1); // the same field again keeps the value
    QCOMPARE(value->text(), QStringLiteral("abc"));

    field->setCurrentIndex(2);
    // A number field offers only equals to and clears the value.
    QCOMPARE(find->count(), 1);
    QCOMPARE(find->itemText(0), QStringLiteral("Equals to"));
    QCOMPARE(value->text(), QString());
    // Only digits can be typed, so the letters and the minus sign are dropped.
    QTest::keyClicks(value, QStringLiteral("1a2-"));
    QCOMPARE(value->text(), QStringLiteral("12"));
    QTest::keyClick(value, Qt::Key_Backspace);
    QCOMPARE(value->text(), QStringLiteral("1"));

    // A text field again offers all three ways and takes any character.
    field->setCurrentIndex(5);
    QCOMPARE(find->count(), 3);
    QTest::keyClicks(value, QStringLiteral("x9"));
    QCOMPARE(value->text(), QStringLiteral("x9"));
}

void TestMainList::filterRefusesAnEmptyOrNonNumericValue()
{
    ListFixture list(1);
    addFilterTitles(list);
    frmKanvoroList *window = list.open();
    const QString filterBefore = rsAnime.filter();
    frmFilter dialog(window);
    dialog.findChild<QComboBox *>(QStringLiteral("cboField"))->setCurrentIndex(2);

    dialog.cmdOK_Click(); // empty: nothing happens
    QVERIFY(list.answers.shown().isEmpty());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));

    dialog.findChild<QLineEdit *>(QStringLiteral("txtFilter"))->setText(QStringLiteral("1a")); // pasted
    dialog.cmdOK_Click();
    // setText passes the value in as a paste would, without the check on typing, so only OK can
    // refuse it: an error is reported and the filter stays as it was.
    QCOMPARE(list.answers.shown().size(), 1);
    QVERIFY(list.answers.lastText().endsWith(QStringLiteral("Procedure: frmFilter.cmdOK_Click")));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(rsAnime.filter(), filterBefore);
    // Still the favourites, as listed before.
    QCOMPARE(listedIds(*list.window), QStringList({QStringLiteral("A0001"), QStringLiteral("A0004")}));
}

namespace {

// Key presses go to the active window, so tests that type wait for activation; false when it never
// comes.
bool showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

}

void TestMainList::filterClosesOnEscapeAsCancel()
{
    ListFixture list(1);
    addFilterTitles(list);
    frmKanvoroList *window = list.open();
    const QString filterBefore = rsAnime.filter();
    frmFilter dialog(window);
    QVERIFY(showActive(dialog));
    auto *value = dialog.findChild<QLineEdit *>(QStringLiteral("txtFilter"));
    value->setFocus();
    // Typed but never applied.
    QTest::keyClicks(value, QStringLiteral("o"));

    // Escape closes the dialog as Cancel would, leaving the filter as it was.
    QTest::keyClick(value, Qt::Key_Escape);

    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(rsAnime.filter(), filterBefore);
    QCOMPARE(listedIds(*list.window), QStringList({QStringLiteral("A0001"), QStringLiteral("A0004")}));
}

void TestMainList::readerOrderOfTwoTitles_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("order"); // -1: first comes first, 0: the same place

    QTest::newRow("accent with its base letter") << QStringLiteral("Eden") << QStringLiteral("Élan") << -1;
    QTest::newRow("accent before the next letter") << QStringLiteral("Élan") << QStringLiteral("Ergo Proxy") << -1;
    QTest::newRow("ring with its base letter") << QStringLiteral("Ångström") << QStringLiteral("Azumanga") << -1;
    QTest::newRow("case and accents ignored") << QStringLiteral("ÉLAN") << QStringLiteral("elan") << 0;
    // Runs of digits compare by their value, so 2 comes before 10, and leading zeros do not count.
    QTest::newRow("numbers by value") << QStringLiteral("Ghost 2") << QStringLiteral("Ghost 10") << -1;
    QTest::newRow("leading zeros") << QStringLiteral("Episode 007") << QStringLiteral("Episode 7") << 0;
    QTest::newRow("long numbers by value") << QStringLiteral("Code 999999999") << QStringLiteral("Code 1000000000")
                                           << -1;
    QTest::newRow("digits before letters") << QStringLiteral("11eyes") << QStringLiteral("Akira") << -1;
    QTest::newRow("number before a longer word") << QStringLiteral("Ghost 2") << QStringLiteral("Ghost Hound") << -1;
    QTest::newRow("spelled-out letters") << QStringLiteral("Straße") << QStringLiteral("strasse") << 0;
    QTest::newRow("ligature") << QStringLiteral("Æon Flux") << QStringLiteral("aeon flux") << 0;
    QTest::newRow("full-width letters") << QStringLiteral("ＡＫＩＲＡ") << QStringLiteral("akira") << 0;
    QTest::newRow("shorter first") << QStringLiteral("Air") << QStringLiteral("Air Gear") << -1;
    // 129 nines against a 1 followed by 129 zeros: value still decides, far beyond any integer
    // type.
    QTest::newRow("very long numbers") << QString(QStringLiteral("N ") + QString(129, u'9'))
                                       << QString(QStringLiteral("N 1") + QString(129, u'0')) << -1;
}

void TestMainList::readerOrderOfTwoTitles()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, order);
    // Both keys are compared as QStrings, then as UTF-8 bytes; each result is folded into -1, 0 or
    // 1.
    const int compared = readerSortKey(first).compare(readerSortKey(second));
    QCOMPARE(compared < 0 ? -1 : compared > 0 ? 1 : 0, order);
    // Keys compare as SQLite compares them: by their UTF-8 bytes.
    const int bytes = readerSortKey(first).toUtf8().compare(readerSortKey(second).toUtf8());
    QCOMPARE(bytes < 0 ? -1 : bytes > 0 ? 1 : 0, order);
    // The catalogue keys UTF-8 text itself, plain ASCII without conversions: the same keys.
    for (const QString &title : {first, second}) {
        // Starts with text in it, to show that readerSortKeyUtf8 replaces its output rather than
        // adding to it.
        std::string key = "left over";
        readerSortKeyUtf8(title.toUtf8().toStdString(), key);
        QCOMPARE(QByteArray::fromStdString(key), readerSortKey(title).toUtf8());
    }
}

void TestMainList::titlesSortAsAReaderExpects()
{
    ListFixture list;
    const QList<QPair<QString, QString>> titles{
        {QStringLiteral("E0001"), QStringLiteral("Ergo Proxy")}, {QStringLiteral("E0002"), QStringLiteral("Élan")},
        {QStringLiteral("E0003"), QStringLiteral("Eden")},       {QStringLiteral("A0001"), QStringLiteral("Akira")},
        {QStringLiteral("A0002"), QStringLiteral("ångström")},   {QStringLiteral("A0003"), QStringLiteral("Angel Beats!")},
        {QStringLiteral("G0001"), QStringLiteral("GHOST 2")},    {QStringLiteral("G0002"), QStringLiteral("Ghost 10")},
        {QStringLiteral("G0003"), QStringLiteral("ghost 2")},    {QStringLiteral("#0001"), QStringLiteral("9 Lives")},
    };
    for (const auto &[id, title] : titles)
        list.add(id, title, 0, 1);
    frmKanvoroList *window = list.open();

    choose(window->sortByList(), 2);
    QCOMPARE(window->strSortBy, QStringLiteral("ANIMETITLE ASC"));
    // Digits come before letters. ångström sorts with a, after Angel. GHOST 2 and ghost 2 are
    // equal keys, so Anime ID order puts G0001 before G0003, and both come before Ghost 10.
    const QStringList ascending{QStringLiteral("#0001"), QStringLiteral("A0001"), QStringLiteral("A0003"),
                                QStringLiteral("A0002"), QStringLiteral("E0003"), QStringLiteral("E0002"),
                                QStringLiteral("E0001"), QStringLiteral("G0001"), QStringLiteral("G0003"),
                                QStringLiteral("G0002")};
    QCOMPARE(listedIds(*list.window), ascending);

    // The column header flips it; equal titles stay in Anime ID order.
    Q_EMIT window->list()->horizontalHeader()->sectionClicked(AnimeListModel::AnimeTitle);
    // Clicking the header of the title field, already sorted ascending, flips it.
    QCOMPARE(window->strSortBy, QStringLiteral("ANIMETITLE DESC"));
    const QStringList descending{QStringLiteral("G0002"), QStringLiteral("G0001"), QStringLiteral("G0003"),
                                 QStringLiteral("E0001"), QStringLiteral("E0002"), QStringLiteral("E0003"),
                                 QStringLiteral("A0002"), QStringLiteral("A0003"), QStringLiteral("A0001"),
                                 QStringLiteral("#0001")};
    QCOMPARE(listedIds(*list.window), descending);
    QVERIFY(list.answers.shown().isEmpty());
}

void TestMainList::tabLeavesTheList()
{
    ListFixture list;
    list.add(QStringLiteral("A0001"), QStringLiteral("Akira"), 0, 1);
    list.add(QStringLiteral("B0001"), QStringLiteral("Bebop"), 0, 1);
    frmKanvoroList *window = list.open();
    QVERIFY(showActive(*window));
    QTableView *view = window->list();
    view->setFocus();
    view->setCurrentIndex(window->listModel()->index(0, 2));

    // Tab leaves the list for the next control and keeps the current cell where it was.
    QTest::keyClick(view, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window->findChild<QPushButton *>(QStringLiteral("cmdAdd")));
    QCOMPARE(view->currentIndex(), window->listModel()->index(0, 2));
    // Back from the list: the row of filters above it, then the Find box, then Sort by.
    view->setFocus();
    // Shift+Tab goes to one of the widgets of the search row.
    QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->parentWidget() == window->searchRow());
    QLineEdit *find = window->searchRow()->findBox();
    find->setFocus();
    QTest::keyClick(find, Qt::Key_Backtab, Qt::ShiftModifier);
    // From the Find box, Shift+Tab goes to Sort by.
    QCOMPARE(QApplication::focusWidget(), window->sortByList());
}

void TestMainList::homeAndEndGoToTheFirstAndLastTitle_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");

    // Thirty titles, rows 0 to 29.
    QTest::newRow("End") << 1 << int(Qt::Key_End) << 29;
    QTest::newRow("Home") << 17 << int(Qt::Key_Home) << 0;
    QTest::newRow("End on the last") << 29 << int(Qt::Key_End) << 29;
}

void TestMainList::homeAndEndGoToTheFirstAndLastTitle()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    ListFixture list;
    for (int i = 1; i <= 30; ++i)
        list.add(QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Title %1").arg(i), 0, 1);
    frmKanvoroList *window = list.open();
    QVERIFY(showActive(*window));
    QTableView *view = window->list();
    view->setFocus();
    view->setCurrentIndex(window->listModel()->index(from, AnimeListModel::AnimeTitle));

    QTest::keyClick(view, Qt::Key(key));

    // The title's row, in the column the user was in, selected and in view.
    QCOMPARE(view->currentIndex(), window->listModel()->index(to, AnimeListModel::AnimeTitle));
    // The selected index and title follow the current row.
    QCOMPARE(window->selectedIndex(), to);
    QCOMPARE(window->strSelected, listedIds(*list.window).at(to));
    // The row is scrolled into view.
    QVERIFY(view->viewport()->rect().intersects(view->visualRect(view->currentIndex())));
}

void TestMainList::cutTitleShowsAsToolTip()
{
    ListFixture list;
    const QString title = QStringLiteral("The Melancholy of Haruhi Suzumiya");
    list.add(QStringLiteral("T0001"), title, 0, 1);
    frmKanvoroList *window = list.open();
    QVERIFY(showActive(*window));
    QTableView *view = window->list();
    // Too narrow for the title, so the cell shows it cut.
    view->setColumnWidth(AnimeListModel::AnimeTitle, 40);

    const QPoint inCell = view->visualRect(window->listModel()->index(0, AnimeListModel::AnimeTitle)).center();
    // The help event the view gets when the mouse rests on the cell.
    QHelpEvent help(QEvent::ToolTip, inCell, view->viewport()->mapToGlobal(inCell));
    QApplication::sendEvent(view->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), title);
    QToolTip::hideText();
}

void TestMainList::enterOpensTheTitleAsADoubleClickDoes_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter of the number pad") << int(Qt::Key_Enter);
    QTest::newRow("double click") << 0;
}

void TestMainList::enterOpensTheTitleAsADoubleClickDoes()
{
    QFETCH(int, key);
    ListFixture list;
    list.add(QStringLiteral("A0001"), QStringLiteral("Akira"), 0, 1);
    list.add(QStringLiteral("B0001"), QStringLiteral("Bebop"), 0, 1);
    frmKanvoroList *window = list.open();
    QVERIFY(showActive(*window));
    QTableView *view = window->list();
    view->setFocus();
    const QModelIndex row = window->listModel()->index(1, AnimeListModel::AnimeTitle);
    view->setCurrentIndex(row);

    QString opened;
    // A zero-delay timer runs inside the modal editor's loop once it opens. It records the
    // editor's name and title, then closes it so the key press or double click returns.
    QTimer::singleShot(0, [&opened] {
        QWidget *editor = QApplication::activeModalWidget();
        if (!editor)
            return;
        const auto *title = editor->findChild<QWidget *>(QStringLiteral("txtTitle"));
        opened = editor->objectName() + u'|' + (title ? title->property("Text").toString() : QString());
        editor->close();
    });
    if (key)
        QTest::keyClick(view, Qt::Key(key));
    else
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
    // The editor opened on row 1's title, Bebop, with no question asked.
    QCOMPARE(opened, QStringLiteral("frmKanvoroData|Bebop"));
    QVERIFY(list.answers.shown().isEmpty());
}

void TestMainList::theWindowAnswersWhileTheListIsRead()
{
    ListFixture list;
    addManyTitles(list);
    frmKanvoroList *window = list.open();
    // Held in the middle of reading request 1, which the Show choice below makes.
    HeldReader held(*window, TitleListReader::Stage::Reading, 1);
    choose(window->showList(), 1);
    QVERIFY(held.reached());

    // The reader is held in the middle of its statement: the window's thread still handles what is posted to it,
    // and the list still shows what it showed, ready to scroll and select.
    bool handled = false;
    // Posted to the window's thread; it runs only if that thread is still free while the reader is
    // held.
    QTimer::singleShot(0, window, [&handled] { handled = true; });
    QTRY_VERIFY(handled);
    QVERIFY(window->listReading());
    // Still the 50 rows of the list shown before the choice.
    QCOMPARE(window->listModel()->rowCount(), 50);
    window->list()->setCurrentIndex(window->listModel()->index(9, 0));
    QCOMPARE(window->strSelected, QStringLiteral("A0010"));

    held.release();
    // The 25 favourites.
    QCOMPARE(listedIds(*window).size(), 25);
    // The title selected is still listed, so it stays selected, at its new row.
    QCOMPARE(window->strSelected, QStringLiteral("A0010"));
    // A0010 comes after A0002 to A0008 among the favourites, so it is at row 4.
    QCOMPARE(window->selectedIndex(), 4);
}

void TestMainList::aNewChoiceSupersedesTheListBeingRead_data()
{
    QTest::addColumn<int>("stage");
    QTest::newRow("interrupted as it reads") << int(TitleListReader::Stage::Reading);
    QTest::newRow("read, its answer not yet sent") << int(TitleListReader::Stage::Answered);
}

void TestMainList::aNewChoiceSupersedesTheListBeingRead()
{
    QFETCH(int, stage);
    ListFixture list;
    addManyTitles(list);
    frmKanvoroList *window = list.open();
    QSignalSpy shown(window->listModel(), &QAbstractItemModel::modelReset);
    // Holds request 1, either during its reading or once it has its answer but before the answer
    // reaches the window.
    HeldReader held(*window, TitleListReader::Stage(stage), 1);
    choose(window->showList(), 1); // the favourites: the slow request
    QVERIFY(held.reached());
    // A second request, made while the first is held.
    choose(window->showList(), 2); // the first status, asked for while it runs
    held.release();

    QStringList firstStatus;
    // The 16 titles of the first status: every third from A0003 to A0048.
    for (int i = 3; i <= 50; i += 3)
        firstStatus << QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0'));
    QCOMPARE(listedIds(*window), firstStatus);
    // The favourites were never shown, before or after: one list replaced the first.
    QCOMPARE(shown.count(), 1);
    // Gives a late answer to the first request time to arrive; the list and the count of resets
    // must be unchanged.
    QTest::qWait(50);
    QCOMPARE(listedIds(*window), firstStatus);
    QCOMPARE(shown.count(), 1);
    QVERIFY(list.answers.shown().isEmpty());
}

void TestMainList::aWriteStopsTheReadWhichThenShowsIt()
{
    ListFixture list;
    addManyTitles(list);
    frmKanvoroList *window = list.open();
    TitleListReader *reader = window->listReader();
    // Held in the middle of its statement until a write asks for the catalogue.
    std::atomic<bool> reached{false};
    // Keeps the reader inside its statement until it is asked to yield, or for at most a minute at
    // 1 ms a wait.
    reader->setTestHook([&reached, reader](TitleListReader::Stage at, quint64 request) {
        if (at != TitleListReader::Stage::Reading || request != 1 || reached.exchange(true))
            return;
        // Nothing but a write asking for the catalogue ends this wait early, so the write below is
        // what frees the reader.
        for (int waited = 0; waited < 60000 && !reader->yieldRequested(); ++waited)
            QThread::msleep(1);
    });
    window->cmdRefresh_Click();
    QTRY_VERIFY(reached);

    // The write is done at once, not after the read; the read runs again and shows it.
    list.add(QStringLiteral("Z0001"), QStringLiteral("Zeta"), 0, 1);
    // The write has already taken effect, though the read had not finished.
    QCOMPARE(scalar(cnCatalogue(), QStringLiteral("SELECT count(*) FROM ANIME")).toInt(), 51);
    QCOMPARE(listedIds(*window).size(), 51);
    // The new ID sorts last in Anime ID order, so it proves the list was read after the write.
    QCOMPARE(listedIds(*window).constLast(), QStringLiteral("Z0001"));
    QVERIFY(list.answers.shown().isEmpty());
    reader->setTestHook({});
}

void TestMainList::anEditIsFoundByTheNextSearch()
{
    ListFixture list;
    addFilterTitles(list);
    frmKanvoroList *window = list.open();
    QLineEdit *find = window->searchRow()->findBox();
    find->setText(QStringLiteral("zeta"));
    // Sent by hand, as the row would send it on a change, to start a search for the new text.
    Q_EMIT window->searchRow()->changed();
    QCOMPARE(listedIds(*window), QStringList());

    // Written on the window's connection, read on the reader's: its index is read again.
    list.add(QStringLiteral("Z0001"), QStringLiteral("Zeta Gundam"), 0, 1);
    // Titles written after the last search are found by the next read, and a deleted one is gone
    // from it.
    window->cmdRefresh_Click();
    QCOMPARE(listedIds(*window), QStringList{QStringLiteral("Z0001")});
    deleteTitle(cnCatalogue(), QStringLiteral("Z0001"));
    window->cmdRefresh_Click();
    QCOMPARE(listedIds(*window), QStringList());
}

void TestMainList::enterBeforeTheListComesOpensTheOneTitleFound()
{
    ListFixture list;
    addFilterTitles(list);
    frmKanvoroList *window = list.open();
    QVERIFY(showActive(*window));
    // Holds request 1 once its answer is read but not yet sent, so the list has not arrived when
    // Enter is pressed.
    HeldReader held(*window, TitleListReader::Stage::Answered, 1);
    QLineEdit *find = window->searchRow()->findBox();
    find->setFocus();
    find->setText(QStringLiteral("orange"));
    // Enter looks for what was typed at once; the list is still to come, held by the test.
    QTest::keyClick(find, Qt::Key_Return);
    // The search made by Enter is the request held.
    QVERIFY(held.reached());
    QVERIFY(window->listReading());

    QString opened;
    QTimer closer;
    // The editor opens only once the list arrives, so a repeating timer looks for it every 20 ms
    // and closes it.
    connect(&closer, &QTimer::timeout, [&opened] {
        if (QWidget *editor = QApplication::activeModalWidget()) {
            opened = editor->objectName();
            editor->close();
        }
    });
    closer.start(20);
    held.release();
    QTRY_COMPARE(opened, QStringLiteral("frmKanvoroData"));
    // The editor opened on the one title that contains orange, 100% Orange.
    QCOMPARE(window->strSelected, QStringLiteral("A0002"));
}

QTEST_MAIN(TestMainList)
#include "tst_mainlist.moc"
