/*
 * Drives the main window as a user does: typing in the find box, ticking filter checklists, the
 * filter dialog, the Show and sort lists, header clicks and Ctrl+F. Each test checks which titles
 * the list shows and what the filter line says. SearchFixture sets the shared globals, fills a
 * four-title catalogue, then builds the window and wraps its list model in a
 * QAbstractItemModelTester that fails the running test on any model fault. reopen builds a fresh
 * window after direct SQL edits, so anything read while the window is built sees them. Each test
 * makes its own fixture, and every constructor sets the same globals again.
 */
#include "animelistmodel.h"
#include "appglobals.h"
#include "catalogue.h"
#include "cataloguefixture.h"
#include "checklistbox.h"
#include "filterline.h"
#include "frmfilter.h"
#include "frmkanvorolist.h"
#include "listtesting.h"
#include "loadkanvorolist.h"
#include "scriptedanswerer.h"
#include "searchrow.h"
#include "sql.h"
#include "testsuite.h"

#include <QAbstractItemModelTester>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {

// The main window over titles in several scripts, with genres, statuses, ratings and episode counts.
class SearchFixture
{
public:
    // The globals are set before the window is built. The sort by ANIMEID ascending is why every
    // expected list in these tests is written in id order.
    SearchFixture()
    {
        // Show choice 0 lists every title; the Clear steps return to it.
        ShowIndex = 0;
        SortOrder = QStringLiteral("ANIMEID ASC");
        SortIndex = 1;
        ColumnWidths.fill(1200);
        // A no-op ender for as long as the fixture lives; the destructor puts back an empty one.
        setProgramEnder([] {});
        // id, title, status, favourite, total, genres, rating
        add(u"A0001", u"進撃の巨人", 1, 0, 25, u"0, 3", 0);
        // FAVOURITE 0 marks a favourite, so A0001 is the only one. RATING counts down from 0 for
        // five stars to 5 for unrated, so A0004's 2 is three stars and A0002 and A0003 are
        // unrated. Genres are stored positions: Action is 0 and Drama 3.
        add(u"A0002", u"Cowboy Bebop", 0, 1, 26, u"3", 5);
        add(u"A0003", u"Pokémon", 1, 1, 276, u"0", 5);
        add(u"A0004", u"ＳＰＹ×ＦＡＭＩＬＹ", 2, 1, 3, u"0, 1", 2);
        // Built only after the rows exist, so the first load already holds all four titles.
        window = std::make_unique<frmKanvoroList>();
        // QtTest reporting turns a model fault into a failure of whichever test is running.
        tester = std::make_unique<QAbstractItemModelTester>(window->listModel(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    // The window opened again, as at the next start, on what the catalogue holds now.
    void reopen()
    {
        // The tester goes first, while the model it watches still exists; the window owns that
        // model.
        tester.reset();
        window.reset();
        window = std::make_unique<frmKanvoroList>();
        tester = std::make_unique<QAbstractItemModelTester>(window->listModel(),
                                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    // Tears down in the same order as reopen, then clears the ender set in the constructor.
    ~SearchFixture()
    {
        tester.reset();
        window.reset();
        setProgramEnder({});
    }
    // addTitle fills only what it takes, here with category 0. The episode total and the genre
    // positions come from a separate UPDATE keyed by the same id.
    void add(const char16_t *id, const char16_t *title, int status, int favourite, int total, const char16_t *genres,
             int rating)
    {
        catalogue.addTitle(QString::fromUtf16(id), QString::fromUtf16(title), 0, status, favourite, rating);
        runSql(catalogue.db(), QStringLiteral("UPDATE ANIME SET EPITOTAL = ?, ANIMEGENRE = ? WHERE ANIMEID = ?"),
               {total, QString::fromUtf16(genres), QString::fromUtf16(id)});
    }
    // Types as a user does, a key at a time, and waits for the list to follow.
    void type(const QString &text)
    {
        // Focus is set first so the box, not the list, takes the keys.
        QLineEdit *find = window->searchRow()->findBox();
        find->setFocus();
        // Key by key with its text, as an input method delivers letters no key of its own types.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, find, Qt::Key_unknown, QString(c), Qt::NoModifier);
        // A fixed pause after the last key before waitForList checks the list. A failing QVERIFY
        // here returns only from type, though the failure is still recorded against the test.
        QTest::qWait(100);
        QVERIFY(waitForList(*window));
    }
    ChecklistBox *box(const char *name) const
    {
        // Looked up by object name among the window's children. The result is null for an unknown
        // name, which tick checks before using it.
        return window->findChild<ChecklistBox *>(QString::fromLatin1(name));
    }
    // Opens a filter's checklist and ticks the items of these texts with the mouse.
    void tick(const char *name, const QStringList &texts)
    {
        ChecklistBox *filter = box(name);
        // Without this check, a misspelt name would crash on the null box instead of failing.
        QVERIFY(filter);
        filter->showPopup();
        QAbstractItemView *view = filter->view();
        // The release of the click that opened the list ticks nothing.
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(0, 0)).center());
        // Nothing may be ticked yet, so every tick after this one comes from the clicks below.
        QCOMPARE(filter->ticked().size(), size_t(0));
        for (const QString &text : texts) {
            // Only the first exact match of the display text is clicked.
            const QModelIndexList found
                = view->model()->match(view->model()->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly);
            QVERIFY2(!found.isEmpty(), qPrintable(text));
            // Scrolled first so the row's visual rect lies inside the viewport; the click lands at
            // its centre.
            view->scrollTo(found.first());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(found.first()).center());
        }
        QVERIFY(view->isVisible()); // ticking leaves the list open for the next
        filter->hidePopup();
    }
    // Empty while the filter line is hidden, so a test with no filter on compares against an empty
    // string.
    QString line() const { return !window->filterLine()->isHidden() ? window->filterLine()->line() : QString(); }

    ScriptedAnswerer answers;
    CatalogueFixture catalogue;
    std::unique_ptr<frmKanvoroList> window;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// An empty list text gives an empty list rather than split's single empty item, so "nothing found"
// compares equal.
QStringList ids(const char16_t *list)
{
    const QString text = QString::fromUtf16(list);
    return text.isEmpty() ? QStringList() : text.split(u' ');
}

}

class TestSearchRow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void typingNarrowsTheList_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("line");
        // The line's parts are joined by a middle dot, and the total is always the whole
        // catalogue's four.
        QTest::newRow("japanese in the middle") << QStringLiteral("の巨人") << ids(u"A0001")
                                                << QStringLiteral("1 of 4 titles shown \u00B7 Find 'の巨人'");
        QTest::newRow("accent typed bare") << QStringLiteral("pokem") << ids(u"A0003")
                                           << QStringLiteral("1 of 4 titles shown \u00B7 Find 'pokem'");
        // Half-width "Spy" finds the full-width ＳＰＹ×ＦＡＭＩＬＹ.
        QTest::newRow("half-width for full-width") << QStringLiteral("Spy") << ids(u"A0004")
                                                   << QStringLiteral("1 of 4 titles shown \u00B7 Find 'Spy'");
        QTest::newRow("nothing found") << QStringLiteral("zzz") << ids(u"")
                                       << QStringLiteral("0 of 4 titles shown \u00B7 Find 'zzz'");
    }
    void typingNarrowsTheList()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        QFETCH(QString, line);
        SearchFixture f;
        QVERIFY(showActive(*f.window));
        QCOMPARE(f.line(), QString());
        f.type(typed);
        QCOMPARE(listedIds(*f.window), expected);
        QCOMPARE(f.line(), line);
        // Escape empties the box and every title is back.
        QTest::keyClick(f.window->searchRow()->findBox(), Qt::Key_Escape);
        // Polled until the list matches or the wait runs out.
        QTRY_COMPARE(listedIds(*f.window), ids(u"A0001 A0002 A0003 A0004"));
        QCOMPARE(f.line(), QString());
    }

    void filtersCombineWithShowAndTheDialog()
    {
        SearchFixture f;
        QVERIFY(showActive(*f.window));
        // Genre position 0 is in A0001, A0003 and A0004; status 1 then leaves A0001 and A0003.
        f.tick("cboFilterGenre", {QStringLiteral("Action")});
        QCOMPARE(listedIds(*f.window), ids(u"A0001 A0003 A0004"));
        f.tick("cboFilterStatus", {QStringLiteral("Incomplete")});
        QCOMPARE(listedIds(*f.window), ids(u"A0001 A0003"));
        QCOMPARE(f.box("cboFilterGenre")->placeholderText(), QStringLiteral("Genre: Action"));
        QCOMPARE(f.line(), QStringLiteral("2 of 4 titles shown \u00B7 Genre: Action \u00B7 Status: Incomplete"));

        // The filter dialog's condition holds as well, and the line names it.
        frmFilter dialog(f.window.get());
        // Field 1 is Anime Title and find mode 1 is Contains, as the expected line names them;
        // "mon" is found only in Pokémon.
        dialog.findChild<QComboBox *>(QStringLiteral("cboField"))->setCurrentIndex(1);
        dialog.findChild<QComboBox *>(QStringLiteral("cboFind"))->setCurrentIndex(1);
        dialog.findChild<QLineEdit *>(QStringLiteral("txtFilter"))->setText(QStringLiteral("mon"));
        dialog.cmdOK_Click();
        QCOMPARE(listedIds(*f.window), ids(u"A0003"));
        QCOMPARE(f.line(), QStringLiteral("1 of 4 titles shown \u00B7 Genre: Action \u00B7 Status: Incomplete "
                                          "\u00B7 Contains 'mon' in Anime Title"));
        // Refresh keeps everything.
        f.window->cmdRefresh_Click();
        QCOMPARE(listedIds(*f.window), ids(u"A0003"));

        // Show narrows too; its choice replaces the dialog's condition, as it always has, and the line counts within it.
        QComboBox *show = f.window->showList();
        show->setCurrentIndex(1);
        // setCurrentIndex alone does not emit activated, the signal a user's choice gives, so it
        // is emitted by hand.
        Q_EMIT show->activated(1);
        QCOMPARE(listedIds(*f.window), ids(u"A0001"));
        // "1 of 1 title": the count is within the Show choice, and a total of one takes the
        // singular.
        QCOMPARE(f.line(), QStringLiteral("1 of 1 title shown \u00B7 Genre: Action \u00B7 Status: Incomplete"));

        // Clear shows every title of the Show choice and unticks the filters.
        show->setCurrentIndex(0);
        Q_EMIT show->activated(0);
        f.window->findChild<QPushButton *>(QStringLiteral("cmdClearFilter"))->click();
        QCOMPARE(listedIds(*f.window), ids(u"A0001 A0002 A0003 A0004"));
        QCOMPARE(f.line(), QString());
        QCOMPARE(f.box("cboFilterGenre")->placeholderText(), QStringLiteral("Genre"));
        // Clear also empties the shared recordset's filter, not only what the window shows.
        QCOMPARE(rsAnime.filter(), QString());
    }

    void clearAlsoClearsTheDialogsCondition()
    {
        SearchFixture f;
        frmFilter dialog(f.window.get());
        // Find mode left at its default, which the line names Starts with; "cow" matches only
        // Cowboy Bebop.
        dialog.findChild<QComboBox *>(QStringLiteral("cboField"))->setCurrentIndex(1);
        dialog.findChild<QLineEdit *>(QStringLiteral("txtFilter"))->setText(QStringLiteral("cow"));
        dialog.cmdOK_Click();
        QCOMPARE(listedIds(*f.window), ids(u"A0002"));
        QCOMPARE(f.line(), QStringLiteral("1 of 4 titles shown \u00B7 Starts with 'cow' in Anime Title"));
        // clearFilters drops the dialog's condition too, so all four titles are back.
        f.window->clearFilters();
        QCOMPARE(listedIds(*f.window), ids(u"A0001 A0002 A0003 A0004"));
    }

    void chartTitlesJoinTheSearchOrReplaceIt()
    {
        SearchFixture f;
        // "o" is found in Cowboy Bebop and Pokémon only.
        f.type(QStringLiteral("o"));
        QCOMPARE(listedIds(*f.window), ids(u"A0002 A0003"));
        // A chart of the titles the list shows narrows within the search; one of the whole catalogue replaces it.
        f.window->showTitles(QStringLiteral("ANIME.STATUS = ?"), {1}, true);
        QCOMPARE(listedIds(*f.window), ids(u"A0003"));
        QCOMPARE(f.line(), QStringLiteral("1 of 4 titles shown \u00B7 Find 'o' \u00B7 Chosen in Statistics"));
        f.window->showTitles(QStringLiteral("ANIME.STATUS = ?"), {1}, false);
        QCOMPARE(listedIds(*f.window), ids(u"A0001 A0003"));
        QCOMPARE(f.line(), QStringLiteral("2 of 4 titles shown \u00B7 Chosen in Statistics"));
        QCOMPARE(f.window->searchRow()->findBox()->text(), QString());
    }

    void selectionFieldGetsItsFilter()
    {
        SearchFixture f;
        const QSqlDatabase db = f.catalogue.db();
        // OPTIONAL 1 becomes a Selection field (TYPE 2) named Source and stored in column
        // OPTIONAL02, with two values.
        runSql(db, QStringLiteral("UPDATE OPTIONAL SET DESCRIPTION = ?, TYPE = ? WHERE OPTIONAL = ?"),
               {QStringLiteral("Source"), 2, 1});
        runSql(db, QStringLiteral("INSERT INTO OPTIONALVALUE (OPTIONAL, LINENUM, DESCRIPTION) VALUES (?, ?, ?), (?, ?, ?)"),
               {1, 1, QStringLiteral("Manga"), 1, 2, QStringLiteral("Original")});
        // Stored as "manga " in another case and with a trailing space, yet ticking Manga below
        // finds both titles.
        runSql(db, QStringLiteral("UPDATE ANIME SET OPTIONAL02 = ? WHERE ANIMEID IN (?, ?)"),
               {QStringLiteral("manga "), QStringLiteral("A0001"), QStringLiteral("A0004")});
        // Reopened so the window is built on the changed field definitions, which gives the new
        // checklist.
        f.reopen();
        QVERIFY(showActive(*f.window));
        f.tick("cboFilterOPTIONAL02", {QStringLiteral("Manga")});
        QCOMPARE(listedIds(*f.window), ids(u"A0001 A0004"));
        QCOMPARE(f.line(), QStringLiteral("2 of 4 titles shown \u00B7 Source: Manga"));
    }

    void damagedOptionalFieldsLeaveTheListWorking()
    {
        SearchFixture f;
        // Removes one field definition.
        runSql(f.catalogue.db(), QStringLiteral("DELETE FROM OPTIONAL WHERE OPTIONAL = 9"));
        f.reopen();
        // Reported once as the window loads; Show, the list and the filters without a field still work.
        QCOMPARE(f.answers.shown().size(), 1);
        QCOMPARE(listedIds(*f.window), ids(u"A0001 A0002 A0003 A0004"));
        QComboBox *show = f.window->showList();
        show->setCurrentIndex(1);
        Q_EMIT show->activated(1);
        QCOMPARE(listedIds(*f.window), ids(u"A0001"));
        QCOMPARE(f.answers.shown().size(), 1);
    }

    void ratingAndGenreChoicesAreTheirOwn_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("ticks");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("caption");
        QTest::newRow("genres all of") << QStringLiteral("cboFilterGenre")
                                       << QStringList{QStringLiteral("Action"), QStringLiteral("Drama")}
                                       << ids(u"A0001") << QStringLiteral("Genre: Action, Drama");
        // The last tick switches genre matching to any of the others rather than all of them; the
        // caption names only the genres.
        QTest::newRow("genres any of")
            << QStringLiteral("cboFilterGenre")
            << QStringList{QStringLiteral("Adventure"), QStringLiteral("Drama"),
                           QStringLiteral("Any of these, not all")}
            << ids(u"A0001 A0002 A0004") << QStringLiteral("Genre: Adventure, Drama");
        // The ticks are exclusive: "5 stars" is replaced by "3 stars or more", which admits
        // ratings 0 and 2.
        QTest::newRow("at least three stars, the last tick holds")
            << QStringLiteral("cboFilterRating")
            << QStringList{QStringLiteral("5 stars"), QStringLiteral("3 stars or more")} << ids(u"A0001 A0004")
            << QStringLiteral("Rating: 3 stars or more");
        QTest::newRow("unrated") << QStringLiteral("cboFilterRating") << QStringList{QStringLiteral("Unrated")}
                                 << ids(u"A0002 A0003") << QStringLiteral("Rating: Unrated");
        QTest::newRow("favourites") << QStringLiteral("cboFilterFavourite") << QStringList{QStringLiteral("Favourites")}
                                    << ids(u"A0001") << QStringLiteral("Favourite: Favourites");
    }
    void ratingAndGenreChoicesAreTheirOwn()
    {
        QFETCH(QString, box);
        QFETCH(QStringList, ticks);
        QFETCH(QStringList, expected);
        QFETCH(QString, caption);
        SearchFixture f;
        QVERIFY(showActive(*f.window));
        f.tick(box.toLatin1().constData(), ticks);
        QCOMPARE(listedIds(*f.window), expected);
        QCOMPARE(f.box(box.toLatin1().constData())->placeholderText(), caption);
    }

    void headerSortsByAnyColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("sortBy");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QStringList>("ascending");
        QTest::addColumn<QStringList>("descending");
        // Sorted as numbers: 3, 25, 26, 276. Sorted as text, 3 would come last.
        QTest::newRow("total episodes by number") << int(AnimeListModel::TotalEpisodes) << QStringLiteral("EPITOTAL")
                                                  << QStringLiteral("Total Episodes") << ids(u"A0004 A0001 A0002 A0003")
                                                  << ids(u"A0003 A0002 A0001 A0004");
        // Ascending takes stored ratings 0 then 2, descending 2 then 0; the unrated pair stays
        // behind the rated titles either way.
        QTest::newRow("rating, unrated last both ways") << int(AnimeListModel::Rating) << QStringLiteral("RATING")
                                                        << QStringLiteral("Rating") << ids(u"A0001 A0004 A0002 A0003")
                                                        << ids(u"A0004 A0001 A0002 A0003");
    }
    void headerSortsByAnyColumn()
    {
        QFETCH(int, column);
        QFETCH(QString, sortBy);
        QFETCH(QString, entry);
        QFETCH(QStringList, ascending);
        QFETCH(QStringList, descending);
        SearchFixture f;
        QHeaderView *header = f.window->list()->horizontalHeader();
        // A click on a new column sorts ascending, and a second click on the same column turns it
        // to descending. The sort list gains an entry naming the column.
        Q_EMIT header->sectionClicked(column);
        QCOMPARE(f.window->strSortBy, QString(sortBy + QStringLiteral(" ASC")));
        QCOMPARE(f.window->sortByList()->currentText(), entry);
        QCOMPARE(header->sortIndicatorSection(), column);
        QCOMPARE(listedIds(*f.window), ascending);
        Q_EMIT header->sectionClicked(column);
        QCOMPARE(f.window->strSortBy, QString(sortBy + QStringLiteral(" DESC")));
        QCOMPARE(listedIds(*f.window), descending);
        // Another entry chosen: the column's own entry goes, the fixed six stay.
        QComboBox *sort = f.window->sortByList();
        // Entry 2 is the title sort. Choosing it drops the column's added entry and leaves the six
        // fixed ones.
        sort->setCurrentIndex(2);
        Q_EMIT sort->activated(2);
        QCOMPARE(sort->count(), 6);
        QCOMPARE(f.window->strSortBy, QStringLiteral("ANIMETITLE ASC"));
    }

    void columnSortIsRememberedAcrossStarts()
    {
        SearchFixture f;
        // Only the globals change before the window is rebuilt. The entry, the header's sort arrow
        // and strSortBy must all be restored from them.
        SortOrder = QStringLiteral("EPICOPIED DESC");
        SortIndex = 6;
        f.window.reset();
        f.window = std::make_unique<frmKanvoroList>();
        QCOMPARE(f.window->sortByList()->currentText(), QStringLiteral("Copied Episodes"));
        QCOMPARE(f.window->list()->horizontalHeader()->sortIndicatorSection(), int(AnimeListModel::CopiedEpisodes));
        QCOMPARE(f.window->strSortBy, QStringLiteral("EPICOPIED DESC"));
    }

    void ctrlFFocusesTheBoxAndEnterOpensTheOneTitle()
    {
        SearchFixture f;
        QVERIFY(showActive(*f.window));
        f.window->list()->setFocus();
        // Sent to the window while the list has focus; focus must move to the find box.
        QTest::keyClick(f.window.get(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(QApplication::focusWidget(), f.window->searchRow()->findBox());
        f.type(QStringLiteral("bebop"));
        QString opened;
        // Queued before Return because Return opens a modal editor whose own event loop blocks
        // keyClick. The timer fires inside that loop, records the editor's name and closes it, so
        // keyClick can return.
        QTimer::singleShot(0, [&opened] {
            if (QWidget *editor = QApplication::activeModalWidget()) {
                opened = editor->objectName();
                editor->close();
            }
        });
        QTest::keyClick(f.window->searchRow()->findBox(), Qt::Key_Return);
        QCOMPARE(opened, QStringLiteral("frmKanvoroData"));
        // The one title left by the search is the one selected and opened.
        QCOMPARE(f.window->strSelected, QStringLiteral("A0002"));
    }
};

// A full QApplication, as the tests build and click widgets.
QTEST_MAIN(TestSearchRow)
#include "tst_searchrow.moc"
