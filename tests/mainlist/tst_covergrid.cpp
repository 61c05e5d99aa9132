// View > Covers: the keys and the context menu of the grid of covers do what they do in the list, on the title
// chosen in the grid.

#include "animelistmodel.h"
#include "appglobals.h"
#include "cataloguefixture.h"
#include "covergrid.h"
#include "frmkanvorolist.h"
#include "listtesting.h"
#include "loadkanvorolist.h"
#include "scriptedanswerer.h"
#include "sql.h"
#include "testsuite.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

// Runs the cover grid inside the main window against the list's own behaviour, and then alone over
// small models for how it paints and what it offers a screen reader.
class TestCoverGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void actsAsTheListOnTheTitleChosen_data();
    void actsAsTheListOnTheTitleChosen();
    void theChosenTitleStaysReadable();
    void aScreenReaderMeetsEachTitleOnce();
};

void TestCoverGrid::actsAsTheListOnTheTitleChosen_data()
{
    QTest::addColumn<int>("key"); // 0: the context menu, asked on the last cover
    QTest::addColumn<int>("answer"); // to the question Delete asks
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("opened"); // the title the editor opened with

    // Listed in Anime ID order, the sort the window is given below.
    const QStringList all{QStringLiteral("A0001"), QStringLiteral("B0001"), QStringLiteral("C0001")};
    // Yes deletes B0001, the cover chosen before the key. No title is left chosen to check, so
    // chosen is empty.
    QTest::newRow("Delete, answered Yes") << int(Qt::Key_Delete) << int(QMessageBox::Yes)
                                          << QStringList{QStringLiteral("A0001"), QStringLiteral("C0001")} << QString()
                                          << QString();
    // No keeps all three titles, and B0001 stays chosen.
    QTest::newRow("Delete, answered No") << int(Qt::Key_Delete) << int(QMessageBox::No) << all
                                         << QStringLiteral("B0001") << QString();
    // From B0001 in the middle, Home goes to the first cover and End to the last.
    QTest::newRow("Home") << int(Qt::Key_Home) << 0 << all << QStringLiteral("A0001") << QString();
    QTest::newRow("End") << int(Qt::Key_End) << 0 << all << QStringLiteral("C0001") << QString();
    // Return opens the editor on the chosen title, Bebop, without asking anything.
    QTest::newRow("Return") << int(Qt::Key_Return) << 0 << all << QStringLiteral("B0001") << QStringLiteral("Bebop");
    QTest::newRow("Enter of the number pad") << int(Qt::Key_Enter) << 0 << all << QStringLiteral("B0001")
                                             << QStringLiteral("Bebop");
    // A context menu asked on the third cover chooses C0001 and opens no editor.
    QTest::newRow("context menu") << 0 << 0 << all << QStringLiteral("C0001") << QString();
}

void TestCoverGrid::actsAsTheListOnTheTitleChosen()
{
    QFETCH(int, key);
    QFETCH(int, answer);
    QFETCH(QStringList, listed);
    QFETCH(QString, chosen);
    QFETCH(QString, opened);

    // These are the settings the window reads when it opens. The program ender is replaced by one
    // that does nothing and is cleared again once the window is gone.
    ShowIndex = 0;
    SortOrder = QStringLiteral("ANIMEID ASC");
    SortIndex = 1;
    ColumnWidths.fill(1200);
    setProgramEnder([] {});
    ScriptedAnswerer answers;
    CatalogueFixture catalogue;
    QVERIFY(catalogue.isValid());
    catalogue.addTitle(QStringLiteral("A0001"), QStringLiteral("Akira"));
    catalogue.addTitle(QStringLiteral("B0001"), QStringLiteral("Bebop"));
    catalogue.addTitle(QStringLiteral("C0001"), QStringLiteral("Cowboy"));
    auto window = std::make_unique<frmKanvoroList>();
    QVERIFY(waitForList(*window));
    // Triggering Covers swaps the table for the grid; the grid's object name is lvwCovers.
    window->findChild<QAction *>(QStringLiteral("mnuCovers"))->trigger();
    QVERIFY(showActive(*window));
    auto *grid = window->findChild<CoverGrid *>(QStringLiteral("lvwCovers"));
    grid->setFocus();
    // Choosing row 1 in the grid sets the window's selection, as the next check shows.
    grid->setCurrentIndex(grid->model()->index(1, grid->modelColumn()));
    QCOMPARE(window->strSelected, QStringLiteral("B0001"));

    QString editorTitle;
    // A zero-delay timer runs once the event loop turns, which happens inside the modal editor's
    // own loop when a key opens one. It reads the title and closes the editor so the key press
    // returns. If no modal window is open when it runs, it does nothing.
    QTimer::singleShot(0, [&editorTitle] {
        if (QWidget *editor = QApplication::activeModalWidget()) {
            if (const auto *title = editor->findChild<QWidget *>(QStringLiteral("txtTitle")))
                editorTitle = title->property("Text").toString();
            editor->close();
        }
    });
    // Zero means no question is expected, so nothing is queued; exactly one question is then
    // expected when an answer was given.
    if (answer)
        answers.queueButton(QMessageBox::StandardButton(answer));
    if (key) {
        // A real press of the number pad's Enter carries KeypadModifier, so the click sends it
        // too.
        QTest::keyClick(grid, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    } else {
        // Row 0 of the data: the signal is sent directly, at the centre of the third cover.
        const QPoint at = grid->visualRect(grid->model()->index(2, grid->modelColumn())).center();
        Q_EMIT grid->customContextMenuRequested(at);
    }
    QCOMPARE(editorTitle, opened);
    QCOMPARE(answers.shown().size(), answer ? 1 : 0);
    QCOMPARE(listedIds(*window), listed);
    // Only the rows that leave a title chosen check it, both in the window and as the grid's
    // current row. For example, End gives C0001, which is at position 2 of the list and so at row
    // 2 of the grid.
    if (!chosen.isEmpty()) {
        QCOMPARE(window->strSelected, chosen);
        QCOMPARE(grid->currentIndex().row(), listed.indexOf(chosen));
    }
    // The window is destroyed while the ender that does nothing is still in place.
    window.reset();
    setProgramEnder({});
}

void TestCoverGrid::theChosenTitleStaysReadable()
{
    // The grid alone, over a model of titles: the chosen one is painted with the highlight behind its title.
    QStandardItemModel model;
    for (const QString &title : {QStringLiteral("Akira"), QStringLiteral("Bebop")})
        model.appendRow(new QStandardItem(title));
    // The grid shows column 0 of the model.
    CoverGrid grid(&model, 0, Qt::UserRole + 1);
    grid.resize(600, 400);
    QVERIFY(showActive(grid));
    grid.setCurrentIndex(model.index(1, 0));
    const QRect place = grid.visualRect(model.index(1, 0));
    // Covers the part of the place from 6 pixels below the cover down to its bottom, where the
    // title is drawn.
    const QRect titleBox(place.left(), place.top() + CoverGrid::kCoverSize.height() + 6, place.width(),
                         place.bottom() - (place.top() + CoverGrid::kCoverSize.height() + 6));
    const QImage painted = grid.viewport()->grab(titleBox).toImage();
    const QRgb highlight = grid.palette().color(QPalette::Active, QPalette::Highlight).rgb();
    qsizetype highlighted = 0;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x)
            highlighted += painted.pixel(x, y) == highlight ? 1 : 0;
    }
    // More than half of the pixels in that box must be exactly the active highlight colour.
    QVERIFY2(highlighted > painted.width() * painted.height() / 2, qPrintable(QString::number(highlighted)));
}

void TestCoverGrid::aScreenReaderMeetsEachTitleOnce()
{
    // Two columns, the titles in the second: the grid offers one item per title, named by it.
    QStandardItemModel model(3, 2);
    const QStringList titles{QStringLiteral("Akira"), QStringLiteral("Bebop"), QStringLiteral("Cowboy")};
    for (int row = 0; row < titles.size(); ++row) {
        model.setData(model.index(row, 0), QStringLiteral("key %1").arg(row));
        model.setData(model.index(row, 1), titles.at(row));
    }
    CoverGrid grid(&model, 1, Qt::UserRole + 1);
    grid.resize(600, 400);
    QVERIFY(showActive(grid));
    // Only row 1 is current, so only child 1 may report itself as selected.
    grid.setCurrentIndex(model.index(1, 1));
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&grid);
    QVERIFY(list);
    QCOMPARE(list->role(), QAccessible::List);
    // One child per row: the key column adds none.
    QCOMPARE(list->childCount(), 3);
    QStringList read;
    for (int child = 0; child < list->childCount(); ++child) {
        QAccessibleInterface *item = list->child(child);
        QCOMPARE(item->role(), QAccessible::ListItem);
        QCOMPARE(list->indexOfChild(item), child);
        QCOMPARE(item->parent(), list);
        QCOMPARE(item->state().selected, child == 1);
        read << item->text(QAccessible::Name);
    }
    QCOMPARE(read, titles);
    // A hit test at the centre of the last item must give back that item's interface.
    const QPoint onLast = list->child(2)->rect().center();
    QCOMPARE(list->childAt(onLast.x(), onLast.y()), list->child(2));
    // The count of children follows the model as rows go.
    model.removeRow(2);
    QCOMPARE(list->childCount(), 2);
}

QTEST_MAIN(TestCoverGrid)
#include "tst_covergrid.moc"
