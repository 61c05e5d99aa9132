/*
 * Drives the import window, frmImport, the way a user would, and checks both what it shows and
 * what reaches the catalogue. Each test writes a sheet: an .xlsx through writeXlsx,
 * comma-separated text, a flat OpenDocument file, or a legacy workbook built from records. It then
 * queues the file's name with the ScriptedAnswerer so that Form_Load's file prompt receives it,
 * and reads the window's widgets by object name. The answerer also records every message box. A 20
 * ms timer catches the modal frmValueWarnings list, and a QSignalSpy on importEnded waits for the
 * import to end; the signal's first argument says whether it succeeded.
 */
#include "brannic.h"
#include "frmvaluewarnings.h"
#include "cataloguefixture.h"
#include "frmimport.h"
#include "hostilefiles.h"
#include "sheetreader.h"
#include "importtests.h"
#include "pavlane.h"
#include "scriptedanswerer.h"
#include "sql.h"

#include <QApplication>
#include <QCheckBox>
#include <QScopeGuard>
#include <QSqlQuery>
#include <sqlite3.h>
#include <optional>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTimer>
#include <QTest>
#include <xlsxwriter.h>

namespace {

// Looks a child up by object name and gives null when no child of that type has the name, so a
// renamed widget fails the test at the line that uses it.
template<class T>
T *findNamed(const QWidget &window, const char *name)
{
    return window.findChild<T *>(QString::fromLatin1(name));
}

// Sends the key to whichever widget has focus, so the window must be active, which openWindow
// waits for.
void press(Qt::Key key)
{
    QTest::keyClick(QApplication::focusWidget(), key);
}

// A heading row over three titles. "No" is a numbering column, which the window leaves out. The
// second title's "yes" in Favourite is refused with a warning. thirdEpisodes lets a test put a bad
// value in the last record, whose Favourite cell is left out.
QList<QVariantList> titleSheet(const QVariant &thirdEpisodes = 3)
{
    return {{QStringLiteral("No"), QStringLiteral("Anime Title"), QStringLiteral("Total Episodes"),
             QStringLiteral("Favourite")},
            {1, QStringLiteral("Kiki's Delivery Service"), 1, QStringLiteral("*")},
            {2, QStringLiteral("akira"), 124, QStringLiteral("yes")},
            {3, QStringLiteral("千と千尋の神隠し"), thirdEpisodes, QVariant()}};
}

}

// QtTest runs these private slots in the order they are declared, and each _data slot supplies the
// rows for the test of the same name.
class TestImportWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void loadingProposesFields();
    void loadingRefuses_data();
    void loadingRefuses();
    void choosingAFieldInPlace();
    void importsThroughTheWindow_data();
    void importsThroughTheWindow();
    void assignmentsAreCheckedFirst_data();
    void assignmentsAreCheckedFirst();
    void failureStopsWithTheWindowOpen();
    void importUsesWhatWasRead();
    void listLayoutImportsWithoutEditing();
    void headingRowCanBeMoved();
    void sheetsAreOfferedByName();
    void warningsShowTogether();
    void cancelWhileWritingRollsBack();
    void outcomeSaysWhatWasKept_data();
    void headingsProposeFields_data();
    void headingsProposeFields();
    void aListKeptElsewhereImportsWhole();
    void wideSheetsShowTheirFirstColumns_data();
    void wideSheetsShowTheirFirstColumns();
    void listsWithoutHeadingsKeepTheirFirstTitle_data();
    void listsWithoutHeadingsKeepTheirFirstTitle();
    void hiddenSheetsComeLastAndMarked_data();
    void hiddenSheetsComeLastAndMarked();
    void chartsOnASheetAreNotItsCells();
    // Declared last, so it runs after the other tests; its data slot is matched by name even
    // though it is declared earlier.
    void outcomeSaysWhatWasKept();

private:
    // A window loaded on the sheet, shown and active.
    std::unique_ptr<frmImport> openWindow(const SheetRows &sheetRows);
    std::unique_ptr<frmImport> openWindow(const QString &file);
    QStringList storedTitles() const;

    // The catalogue database, shared by the whole run.
    std::unique_ptr<CatalogueFixture> m_fixture;
    // Answers the file prompt and every message box the window would show, and records what each
    // one said; a new one is made before each test.
    std::unique_ptr<ScriptedAnswerer> m_answers;
    // The workbook that the SheetRows overload of openWindow writes and then opens.
    QString m_file;
    // Counts calls to the refresh callback each window is given. Tests expect one call when titles
    // were kept and none when nothing was.
    int m_refreshes = 0;
};

void TestImportWindow::initTestCase()
{
    m_fixture = std::make_unique<CatalogueFixture>();
    QVERIFY(m_fixture->isValid());
    // Adds Studio as optional field 1, which the window then proposes for a Studio heading and
    // lists among its fields.
    defineOptionalField(m_fixture->db(), 1, QStringLiteral("Studio"), 0);
    m_file = m_fixture->path(QStringLiteral("titles.xlsx"));
}

void TestImportWindow::init()
{
    // Each test starts with no titles. The other tables keep whatever earlier tests added, which
    // is why the test that adds statuses and a genre removes them afterwards.
    runSql(m_fixture->db(), QStringLiteral("DELETE FROM ANIME"));
    m_answers.reset(); // the old answerer puts the real dialogs back as it goes
    m_answers = std::make_unique<ScriptedAnswerer>();
    m_refreshes = 0;
}

void TestImportWindow::cleanupTestCase()
{
    // The same order as in init: the answerer goes first, and the fixture afterwards.
    m_answers.reset();
    m_fixture.reset();
}

std::unique_ptr<frmImport> TestImportWindow::openWindow(const SheetRows &sheetRows)
{
    // A failed write gives null, which every caller checks with QVERIFY.
    if (!writeXlsx(m_file, sheetRows))
        return nullptr;
    return openWindow(m_file);
}

std::unique_ptr<frmImport> TestImportWindow::openWindow(const QString &file)
{
    // The queued name answers the file prompt that Form_Load shows.
    m_answers->queueFileName(file);
    auto window = std::make_unique<frmImport>(nullptr, [this] { ++m_refreshes; });
    if (!window->Form_Load())
        return nullptr;
    window->show();
    window->activateWindow();
    // Waiting for activation lets key presses sent to the focus widget reach this window; a
    // failure at any step gives null.
    if (!QTest::qWaitForWindowActive(window.get()))
        return nullptr;
    return window;
}

QStringList TestImportWindow::storedTitles() const
{
    // Returns one "id|title|episodes|favourite" line per title, in id order.
    return rows(m_fixture->db(),
                {QStringLiteral("ANIMEID"), QStringLiteral("ANIMETITLE"), QStringLiteral("EPITOTAL"), QStringLiteral("FAVOURITE")},
                QStringLiteral("FROM ANIME ORDER BY ANIMEID"));
}

void TestImportWindow::loadingProposesFields()
{
    const auto window = openWindow({{QStringLiteral("No"), QStringLiteral("Anime Title"), QStringLiteral("total episodes"),
                                     QStringLiteral("Category"), QStringLiteral("Genre"), QStringLiteral("Comment"),
                                     QStringLiteral("Studio"), QVariant(), QStringLiteral("Status")},
                                    {1, QStringLiteral("A"), 1, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                                     QStringLiteral("Completed")},
                                    {2, QStringLiteral("B")}});
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Import from Excel XLS"));
    QCOMPARE(findNamed<QLabel>(*window, "lblFile")->toolTip(), QStringLiteral("File: ") + QDir::toNativeSeparators(m_file));
    // Columns run to the last one with a heading or a value, past an empty heading.
    QCOMPARE(findNamed<QLabel>(*window, "lblTotalCol")->text(), QStringLiteral("Total Columns: 8"));
    QCOMPARE(findNamed<QLabel>(*window, "lblTotalRec")->text(), QStringLiteral("Total Records: 2"));
    QVERIFY(findNamed<QRadioButton>(*window, "optExist0")->isChecked());

    const Pavlane *grid = findNamed<Pavlane>(*window, "elvwImport");
    // Grid column 0 is the sheet column number and column 1 is the proposed field; lines count
    // from 1.
    QStringList lines;
    for (int line = 1; line <= grid->lineCount(); ++line)
        lines << grid->cellText(line, 0) + u'=' + grid->cellText(line, 1);
    QCOMPARE(lines, QStringList({QStringLiteral("2=Anime Title"), QStringLiteral("3=Total Episodes"), QStringLiteral("4=Category"),
                                 QStringLiteral("5=Genre"), QStringLiteral("6=Comment"), QStringLiteral("7=Studio"),
                                 QStringLiteral("8=(None)"), QStringLiteral("9=Status")}));
    // Beside each column its heading and first value, so a column is known without the sheet at hand.
    QCOMPARE(grid->cellText(2, 2), QStringLiteral("total episodes"));
    QCOMPARE(grid->cellText(2, 3), QStringLiteral("1"));
    QCOMPARE(grid->cellText(1, 3), QStringLiteral("A"));
    QCOMPARE(grid->cellText(3, 3), QString());
    QCOMPARE(findNamed<QSpinBox>(*window, "udHeadingRow")->value(), 1);
    // A workbook with a single sheet leaves nothing to choose, so the sheet list stays disabled.
    QVERIFY(!findNamed<QComboBox>(*window, "cboSheet")->isEnabled());
    QVERIFY(m_answers->shown().isEmpty());
}

void TestImportWindow::loadingRefuses_data()
{
    QTest::addColumn<SheetRows>("sheet");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("message");
    // An empty name in the queue answers the prompt with no file. Nothing is read and no box is
    // shown.
    QTest::newRow("no file chosen") << SheetRows() << false << QString();
    // "No" is a numbering column, so only one column could be imported.
    QTest::newRow("one importable column")
        << SheetRows{{QStringLiteral("No"), QStringLiteral("Anime Title")}, {1, QStringLiteral("A")}, {2, QStringLiteral("B")}}
        << true << QStringLiteral("Not enough column found. At least 2 columns must exist in XLS file.");
    // A single record below the headings is fewer than the two rows required.
    QTest::newRow("one record") << SheetRows{{QStringLiteral("No"), QStringLiteral("Anime Title"), QStringLiteral("Comment")},
                                             {1, QStringLiteral("A")}}
                                << true << QStringLiteral("Not enough row found. At least 2 rows must exist in XLS file.");
    // The refusal names the file, whether the report shows it plainly or with its procedure.
    QTest::newRow("not a spreadsheet") << SheetRows() << true << QStringLiteral("titles.xlsx");
}

void TestImportWindow::loadingRefuses()
{
    QFETCH(SheetRows, sheet);
    QFETCH(bool, chosen);
    QFETCH(QString, message);
    // Removes the previous test's workbook, so a case with an empty sheet and chosen set finds
    // only the junk file.
    QFile::remove(m_file);
    if (!sheet.isEmpty()) {
        QVERIFY(writeXlsx(m_file, sheet));
    } else if (chosen) {
        // A few bytes in another file format, which the window must refuse to load as a sheet.
        QFile junk(m_file);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray("\x89PNG\r\n\x1A\n\0\0\0\0", 12));
    }
    m_answers->queueFileName(chosen ? m_file : QString());
    frmImport window(nullptr, [this] { ++m_refreshes; });
    // Every case refuses, so the window is never shown.
    QVERIFY(!window.Form_Load());
    if (message.isEmpty()) {
        QVERIFY(m_answers->shown().isEmpty());
    } else {
        QCOMPARE(m_answers->shown().size(), 1);
        // On failure, the text that was actually shown is printed.
        QVERIFY2(m_answers->lastText().contains(message), qPrintable(m_answers->lastText()));
    }
}

void TestImportWindow::choosingAFieldInPlace()
{
    const auto window = openWindow(titleSheet());
    QVERIFY(window);
    auto *grid = findNamed<Pavlane>(*window, "elvwImport");
    auto *cboField = findNamed<Brannic>(*window, "cboField");
    grid->selectLine(3);
    grid->setFocus();
    press(Qt::Key_Return);
    QVERIFY(cboField->isVisible());
    QVERIFY(cboField->isLocked());
    QCOMPARE(cboField->text(), QStringLiteral("Favourite"));

    QTest::mouseClick(cboField->findChild<QPushButton *>(), Qt::LeftButton);
    auto *list = cboField->findChild<QComboBox *>();
    // Of the optional fields, Studio is defined in initTestCase; the count is what the list shows
    // for this catalogue.
    QCOMPARE(list->count(), 13); // "(None)" to "Comment", "Genre", and the two optional fields in use
    QCOMPARE(list->itemText(10), QStringLiteral("Genre"));
    QCOMPARE(list->itemText(11), QStringLiteral("Studio"));
    QCOMPARE(list->currentText(), QStringLiteral("Favourite"));
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // the test emits it as a click in the list would. Index 3 is Rating.
    list->setCurrentIndex(3);
    Q_EMIT list->activated(3);
    list->hidePopup();
    // Return closes the editor, hands focus back to the grid and writes the chosen field into the
    // line.
    press(Qt::Key_Return);
    QVERIFY(!cboField->isVisible());
    QVERIFY(grid->hasFocus());
    QCOMPARE(grid->cellText(3, 1), QStringLiteral("Rating"));

    // Escape leaves the editor, which keeps what was chosen; the window stays.
    press(Qt::Key_Return);
    QTest::mouseClick(cboField->findChild<QPushButton *>(), Qt::LeftButton);
    list->setCurrentIndex(0);
    Q_EMIT list->activated(0);
    list->hidePopup();
    press(Qt::Key_Escape);
    QVERIFY(!cboField->isVisible());
    QCOMPARE(grid->cellText(3, 1), QStringLiteral("(None)"));
    QVERIFY(window->isVisible());

    // Escape on the grid is Cancel.
    press(Qt::Key_Escape);
    QVERIFY(!window->isVisible());
    // Rejected, and no refresh, because nothing was imported.
    QCOMPARE(window->result(), int(QDialog::Rejected));
    QCOMPARE(m_refreshes, 0);
}

void TestImportWindow::importsThroughTheWindow_data()
{
    QTest::addColumn<bool>("append");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("listed");
    // Append changes the title's spelling and episodes: the values replaced are listed with the warning.
    QTest::newRow("Append") << true
                            << QStringList{QStringLiteral("#0001|千と千尋の神隠し|3|1"), QStringLiteral("A0001|akira|124|0"),
                                           QStringLiteral("K0001|Kiki's Delivery Service|1|0")}
                            << QStringList()
                            << QStringLiteral("Imported 3 records: 2 added, 1 updated, 0 skipped. 1 existing title had "
                                              "values replaced. 2 stored values were &replaced and 1 value was left out:");
    // Ignore leaves the stored AKIRA with its one episode, and the outcome comes as a plain
    // message with no list.
    QTest::newRow("Ignore") << false
                            << QStringList{QStringLiteral("#0001|千と千尋の神隠し|3|1"), QStringLiteral("A0001|AKIRA|1|0"),
                                           QStringLiteral("K0001|Kiki's Delivery Service|1|0")}
                            << QStringList{QStringLiteral("Imported 3 records.")} << QString();
}

void TestImportWindow::importsThroughTheWindow()
{
    QFETCH(bool, append);
    QFETCH(QStringList, stored);
    QFETCH(QStringList, expected);
    QFETCH(QString, listed);
    // One stored title, which the sheet's "akira" matches despite the difference in case; it has
    // one episode, so the sheet's 124 differs.
    m_fixture->addTitle(QStringLiteral("A0001"), QStringLiteral("AKIRA"), 0, 0, 0);
    runSql(m_fixture->db(), QStringLiteral("UPDATE ANIME SET EPITOTAL = 1"));
    const auto window = openWindow(titleSheet());
    QVERIFY(window);
    // optExist0 is checked on load and means Append; optExist1 keeps stored titles as they are.
    if (!append)
        QTest::mouseClick(findNamed<QRadioButton>(*window, "optExist1"), Qt::LeftButton);
    QString shownList;
    QTimer waiter;
    // The warnings list is modal and runs inside the click. A timer polling every 20 ms reads the
    // list's summary and accepts it from within that loop.
    connect(&waiter, &QTimer::timeout, this, [&] {
        if (auto *list = qobject_cast<frmValueWarnings *>(QApplication::activeModalWidget())) {
            shownList = findNamed<QLabel>(*list, "lblSummary")->text();
            list->accept();
        }
    });
    waiter.start(20);
    QSignalSpy ended(window.get(), &frmImport::importEnded);
    QTest::mouseClick(findNamed<QPushButton>(*window, "cmdImport"), Qt::LeftButton);
    // The import can end before the click returns. In that case the spy already holds the signal,
    // and waiting for it would time out.
    QVERIFY(ended.count() == 1 || ended.wait());
    QCOMPARE(ended.constFirst().constFirst().toBool(), true);

    QStringList messages;
    for (const ScriptedAnswerer::Shown &shown : m_answers->shown())
        messages << shown.text;
    QCOMPARE(messages, expected);
    QCOMPARE(shownList, listed);
    QVERIFY(!window->isVisible());
    QCOMPARE(window->result(), int(QDialog::Accepted));
    // A single refresh for the titles that were kept.
    QCOMPARE(m_refreshes, 1);
    QCOMPARE(storedTitles(), stored);
}

void TestImportWindow::assignmentsAreCheckedFirst_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("warning");
    QTest::newRow("no title") << 1 << QStringLiteral("(None)")
                              << QStringLiteral("'Anime Title' is a compulsory field. Please set one column to be "
                                                "'Anime Title'.");
    QTest::newRow("a field twice") << 3 << QStringLiteral("Total Episodes")
                                   << QStringLiteral("More than one 'Total Episodes' found. A field can only be applied "
                                                     "to one column.");
}

void TestImportWindow::assignmentsAreCheckedFirst()
{
    QFETCH(int, line);
    QFETCH(QString, caption);
    QFETCH(QString, warning);
    const auto window = openWindow(titleSheet());
    QVERIFY(window);
    findNamed<Pavlane>(*window, "elvwImport")->setCellText(line, 1, caption);
    // Called directly. The checks run before anything is written, so the warning is the only box,
    // no import starts and the window stays usable.
    window->cmdImport_Click();
    QCOMPARE(m_answers->shown().size(), 1);
    QCOMPARE(m_answers->lastText(), warning);
    QVERIFY(!window->isImporting());
    QVERIFY(window->isVisible() && window->isEnabled());
    QVERIFY(storedTitles().isEmpty());
}

void TestImportWindow::failureStopsWithTheWindowOpen()
{
    // "three" in the last record's Total Episodes is not a whole number. Records are numbered by
    // sheet row, with the headings on row 1, so that record is record 4.
    const auto window = openWindow(titleSheet(QStringLiteral("three")));
    QVERIFY(window);
    QSignalSpy ended(window.get(), &frmImport::importEnded);
    window->cmdImport_Click();
    // Here the import carries on after the call returns, with Import disabled until it ends, so
    // the spy has to wait.
    QVERIFY(!findNamed<QPushButton>(*window, "cmdImport")->isEnabled());
    QVERIFY(ended.wait());
    QCOMPARE(ended.constFirst().constFirst().toBool(), false);

    // The report, the warning the records written before the failure left, and what was kept.
    QCOMPARE(m_answers->shown().size(), 3);
    const ScriptedAnswerer::Shown &report = m_answers->shown().constFirst();
    QCOMPARE(report.icon, QMessageBox::Critical);
    QCOMPARE(m_answers->shown().at(1).text,
             QStringLiteral("Record 3: Favourite must be asterisk (*), or empty. Field ignored."));
    QCOMPARE(m_answers->lastText(), QStringLiteral("Stopped at record 4, which was not imported, nor the 0 after it. "
                                                   "Kept: the 2 records before it (2 added, 0 updated, 0 skipped)."));
    // The report names the record and the value, and ends with the procedure the error came from.
    QVERIFY2(report.text.contains(QStringLiteral("Record 4: 'three' in Total Episodes is not a whole number")),
             qPrintable(report.text));
    QVERIFY(report.text.endsWith(QStringLiteral("Procedure: frmImport.cmdImport_Click")));
    QVERIFY(window->isVisible() && window->isEnabled());
    QVERIFY(!window->isImporting());
    // The records before the failing one stay, and the list shows them.
    QCOMPARE(storedTitles(),
             QStringList({QStringLiteral("A0001|akira|124|1"), QStringLiteral("K0001|Kiki's Delivery Service|1|0")}));
    // The two records written before the failure count as kept, so the window refreshes once.
    QCOMPARE(m_refreshes, 1);
}

void TestImportWindow::importUsesWhatWasRead()
{
    const auto window = openWindow(titleSheet());
    QVERIFY(window);
    // Rewrites the file after loading, adding a fourth record. The import still writes only the
    // three records read when the window loaded.
    SheetRows longer = titleSheet();
    longer << QVariantList{4, QStringLiteral("Added later"), 1};
    QVERIFY(writeXlsx(m_file, longer));
    QSignalSpy ended(window.get(), &frmImport::importEnded);
    window->cmdImport_Click();
    QVERIFY(ended.count() == 1 || ended.wait());
    QCOMPARE(m_answers->lastText(), QStringLiteral("Imported 3 records."));
    QCOMPARE(storedTitles().size(), 3);
}

void TestImportWindow::listLayoutImportsWithoutEditing()
{
    // A list kept by hand: a title row over the headings, the titles in column 1, a column of formulas.
    const auto window = openWindow({{QStringLiteral("My anime 2026")},
                                    {QStringLiteral("Anime Title"), QStringLiteral("Total Episodes"),
                                     QStringLiteral("Downloaded Episodes"), QStringLiteral("Copied Episodes")},
                                    {QStringLiteral("千と千尋の神隠し"), 1, 1, QStringLiteral("=C3")},
                                    {QStringLiteral("カウボーイビバップ"), 26, 20, QStringLiteral("=C4")}});
    QVERIFY(window);
    // The single-cell title row above is passed over: row 2 is proposed as the headings, which
    // leaves two records.
    QCOMPARE(findNamed<QSpinBox>(*window, "udHeadingRow")->value(), 2);
    QCOMPARE(findNamed<QLabel>(*window, "lblTotalRec")->text(), QStringLiteral("Total Records: 2"));
    QSignalSpy ended(window.get(), &frmImport::importEnded);
    window->cmdImport_Click();
    QVERIFY(ended.count() == 1 || ended.wait());
    QCOMPARE(ended.constFirst().constFirst().toBool(), true);
    // Both titles are new. The formula column goes to Copied Episodes as 99, the result that
    // writeXlsx stored with each formula, not as the formula's text.
    QCOMPARE(m_answers->lastText(), QStringLiteral("Imported 2 records."));
    // The formula's value as the sheet last showed it.
    QCOMPARE(rows(m_fixture->db(),
                  {QStringLiteral("ANIMEID"), QStringLiteral("ANIMETITLE"), QStringLiteral("EPITOTAL"),
                   QStringLiteral("EPIDL"), QStringLiteral("EPICOPIED")},
                  QStringLiteral("FROM ANIME ORDER BY ANIMEID")),
             QStringList({QStringLiteral("#0001|千と千尋の神隠し|1|1|99"), QStringLiteral("#0002|カウボーイビバップ|26|20|99")}));
}

void TestImportWindow::headingRowCanBeMoved()
{
    const auto window = openWindow({{QStringLiteral("My anime 2026")},
                                    {QStringLiteral("Anime Title"), QStringLiteral("Comment")},
                                    {QStringLiteral("Akira"), QStringLiteral("x")},
                                    {QStringLiteral("Berserk"), QStringLiteral("y")}});
    QVERIFY(window);
    auto *headingRow = findNamed<QSpinBox>(*window, "udHeadingRow");
    const Pavlane *grid = findNamed<Pavlane>(*window, "elvwImport");
    // The proposed headings skip the title row above them.
    QCOMPARE(headingRow->value(), 2);
    QCOMPARE(grid->cellText(1, 1), QStringLiteral("Anime Title"));
    // Choosing row 1 makes the title row the headings. The three rows below it become records, the
    // one heading "My anime 2026" proposes no field, and that column's first value is the old
    // heading.
    headingRow->setValue(1);
    QCOMPARE(findNamed<QLabel>(*window, "lblTotalRec")->text(), QStringLiteral("Total Records: 3"));
    QCOMPARE(grid->cellText(1, 1), QStringLiteral("(None)"));
    QCOMPARE(grid->cellText(1, 2), QStringLiteral("My anime 2026"));
    QCOMPARE(grid->cellText(1, 3), QStringLiteral("Anime Title"));
    // Moving back to row 2 restores the proposed field and the values under that row.
    headingRow->setValue(2);
    QCOMPARE(grid->cellText(1, 1), QStringLiteral("Anime Title"));
    QCOMPARE(grid->cellText(2, 3), QStringLiteral("x"));
}

void TestImportWindow::sheetsAreOfferedByName()
{
    // With activeSheet 1, the titles go on Active, which the workbook opens on, and only "other"
    // goes on Titles.
    QVERIFY(writeXlsx(m_file, titleSheet(), 1));
    m_answers->queueFileName(m_file);
    frmImport window(nullptr, [this] { ++m_refreshes; });
    QVERIFY(window.Form_Load());
    auto *sheets = findNamed<QComboBox>(window, "cboSheet");
    QVERIFY(sheets->isEnabled());
    // The sheet the workbook opens on comes first.
    QCOMPARE(sheets->count(), 2);
    QCOMPARE(sheets->itemText(0), QStringLiteral("Active"));
    QCOMPARE(sheets->itemText(1), QStringLiteral("Titles"));
    const Pavlane *grid = findNamed<Pavlane>(window, "elvwImport");
    // Three lines: the four columns of titleSheet less its numbering column.
    QCOMPARE(grid->lineCount(), 3);

    sheets->setCurrentIndex(1);
    // Emitting activated, as a user's choice would, reloads the grid from Titles. Its one column
    // has "other" as its heading.
    Q_EMIT sheets->activated(1);
    QCOMPARE(grid->lineCount(), 1);
    QCOMPARE(grid->cellText(1, 2), QStringLiteral("other"));
    // One column is fewer than the two required, so the import refuses and writes nothing.
    window.cmdImport_Click();
    QCOMPARE(m_answers->lastText(), QStringLiteral("Not enough column found. At least 2 columns must exist in XLS file."));
    QVERIFY(storedTitles().isEmpty());
}

void TestImportWindow::warningsShowTogether()
{
    SheetRows sheet{{QStringLiteral("No"), QStringLiteral("Anime Title"), QStringLiteral("Status"),
                     QStringLiteral("Favourite"), QStringLiteral("Rating")}};
    // Every record has the Status "Dropped", which the catalogue's Status list lacks, so each
    // record yields a warning: 50 in all.
    for (int i = 1; i <= 50; ++i)
        sheet << QVariantList{i, QStringLiteral("Title %1").arg(i), QStringLiteral("Dropped")};
    // Record 2, on sheet row 2, adds a Favourite value that is refused, which makes 51 warnings.
    sheet[1] << QStringLiteral("yes");
    // A word in Rating keeps the column in stars, so the cell is refused on its own.
    sheet[2] << QVariant() << QStringLiteral("nine");
    // The Rating word in record 3 adds the 52nd warning.
    const auto window = openWindow(sheet);
    QVERIFY(window);

    QString listed;
    QString summary;
    int lines = 0;
    QTimer waiter;
    connect(&waiter, &QTimer::timeout, this, [&] {
        auto *list = qobject_cast<frmValueWarnings *>(QApplication::activeModalWidget());
        if (!list)
            return;
        listed = list->text();
        summary = findNamed<QLabel>(*list, "lblSummary")->text();
        lines = findNamed<Pavlane>(*list, "elvwWarnings")->lineCount();
        list->accept();
    });
    waiter.start(20);
    QSignalSpy ended(window.get(), &frmImport::importEnded);
    window->cmdImport_Click();
    QVERIFY(ended.count() == 1 || ended.wait());
    QCOMPARE(ended.constFirst().constFirst().toBool(), true);
    // One list for every warning, and no box at all.
    QVERIFY(m_answers->shown().isEmpty());
    // 50 Status warnings, one for Favourite and one for Rating, give 52 lines.
    QCOMPARE(lines, 52);
    QCOMPARE(summary, QStringLiteral("Imported 50 records: 50 added, 0 updated, 0 skipped. 52 values were &left out:"));
    const QStringList text = listed.split(u'\n');
    QCOMPARE(text.at(0), QStringLiteral("Record\tField\tWarning"));
    QCOMPARE(text.at(1), QStringLiteral("2\tStatus\tRecord 2: 'Dropped' not found in Status field. Field ignored."));
    QCOMPARE(text.at(2), QStringLiteral("2\tFavourite\tRecord 2: Favourite must be asterisk (*), or empty. Field ignored."));
    QCOMPARE(text.at(4), QStringLiteral("3\tRating\tRecord 3: Rating must be empty, or 1 - 5. Field ignored."));
    QCOMPARE(storedTitles().size(), 50);
}

void TestImportWindow::cancelWhileWritingRollsBack()
{
    // Record 1 updates this title, so the rollback must undo an update as well as the additions.
    m_fixture->addTitle(QStringLiteral("A0001"), QStringLiteral("AKIRA"), 0, 0, 0);
    const QStringList before = storedTitles();
    QList<QStringList> sheet{{QStringLiteral("No"), QStringLiteral("Anime Title"), QStringLiteral("Total Episodes")},
                             {QStringLiteral("1"), QStringLiteral("akira"), QStringLiteral("124")}};
    // More records than one slice of writing gets through, so Cancel comes while they are written.
    for (int i = 2; i <= 30000; ++i)
        sheet << QStringList{QString::number(i), QStringLiteral("Title %1").arg(i), QString::number(i)};
    const QString file = m_fixture->path(QStringLiteral("many.csv"));
    QVERIFY(writeCsv(file, sheet));
    const auto window = openWindow(file);
    // If loading refuses, the last message says why and is printed.
    QVERIFY2(window, qPrintable(m_answers->lastText()));
    auto *progress = findNamed<QProgressBar>(*window, "prgImport");
    int writtenWhenCancelled = 0;
    QSignalSpy ended(window.get(), &frmImport::importEnded);
    window->cmdImport_Click();
    // Once the call returns the import is under way: Cancel is enabled and Import is disabled.
    QVERIFY(window->isImporting());
    QVERIFY(findNamed<QPushButton>(*window, "cmdCancel")->isEnabled());
    QVERIFY(!findNamed<QPushButton>(*window, "cmdImport")->isEnabled());
    // Runs right after the first slice of records.
    QTimer::singleShot(0, this, [&] {
        writtenWhenCancelled = progress->value();
        QTest::mouseClick(findNamed<QPushButton>(*window, "cmdCancel"), Qt::LeftButton);
    });
    // wait spins the event loop, which runs the single shot. A writtenWhenCancelled above 0 shows
    // that records had been written before the cancel.
    QVERIFY(ended.wait());
    QCOMPARE(ended.constFirst().constFirst().toBool(), false);
    QVERIFY(writtenWhenCancelled > 0);
    QVERIFY(!window->isImporting());
    QVERIFY(window->isVisible());
    QVERIFY(findNamed<QPushButton>(*window, "cmdImport")->isEnabled());
    QCOMPARE(m_answers->lastText(), QStringLiteral("The import was cancelled. The titles it had written were taken "
                                                   "back: the catalogue is as it was before."));
    // The catalogue is back to the one title it started with, AKIRA unchanged, and no refresh
    // happened.
    QCOMPARE(storedTitles(), before);
    QCOMPARE(m_refreshes, 0);
}

void TestImportWindow::outcomeSaysWhatWasKept_data()
{
    QTest::addColumn<SheetRows>("sheet");
    QTest::addColumn<bool>("commitRefused");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QStringList>("stored");
    // Error reports are not compared word for word: the test replaces each critical box's text
    // with this placeholder before comparing.
    const QString report = QStringLiteral("(the error report)");
    SheetRows refusedAtTwo = titleSheet();
    // Record 2, the first below the headings, gets a word for its episodes. Nothing is written,
    // and the stored title stays as it was set up.
    refusedAtTwo[1][2] = QStringLiteral("one");
    QTest::newRow("first record refused")
        << refusedAtTwo << false
        << QStringList{report, QStringLiteral("Stopped at record 2, which was not imported, nor the 2 after it. Kept: the 0 "
                                              "records before it (0 added, 0 updated, 0 skipped).")}
        << QString() << QStringList{QStringLiteral("A0001|AKIRA|1|0")};
    // The catalogue refuses the commit: what the records left out or replaced is gone with them.
    QTest::newRow("commit refused") << titleSheet() << true
                                    << QStringList{report, QStringLiteral("Nothing was imported: the catalogue refused to "
                                                                          "keep the records, and it is as it was before.")}
                                    << QString() << QStringList{QStringLiteral("A0001|AKIRA|1|0")};
    // The list's summary and its first three lines: record 3's refused Favourite, then the two
    // stored values replaced, each with its old and new value.
    QTest::newRow("values replaced")
        << titleSheet() << false << QStringList() << QStringLiteral(
               "Imported 3 records: 2 added, 1 updated, 0 skipped. 1 existing title had values replaced. 2 stored "
               "values were &replaced and 1 value was left out:\n"
               "3\tFavourite\tRecord 3: Favourite must be asterisk (*), or empty. Field ignored.\n"
               "3\tAnime Title\tRecord 3: 'akira' Anime Title: 'AKIRA' → 'akira'\n"
               "3\tTotal Episodes\tRecord 3: 'akira' Total Episodes: '1' → '124'")
        << QStringList{QStringLiteral("#0001|千と千尋の神隠し|3|1"), QStringLiteral("A0001|akira|124|0"),
                       QStringLiteral("K0001|Kiki's Delivery Service|1|0")};
}

void TestImportWindow::outcomeSaysWhatWasKept()
{
    QFETCH(SheetRows, sheet);
    QFETCH(bool, commitRefused);
    QFETCH(QStringList, messages);
    QFETCH(QString, listed);
    QFETCH(QStringList, stored);
    m_fixture->addTitle(QStringLiteral("A0001"), QStringLiteral("AKIRA"), 0, 0, 0);
    // A stored AKIRA with one episode, which the sheet's "akira" row updates.
    runSql(m_fixture->db(), QStringLiteral("UPDATE ANIME SET EPITOTAL = 1"));
    const auto window = openWindow(sheet);
    QVERIFY(window);

    // Another program reading the catalogue holds the lock a commit needs.
    QSqlDatabase reader = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
    // Closes the reader and drops its handle before removeDatabase, because Qt warns when a
    // connection still in use is removed. reading is declared after this guard, so it is destroyed
    // before the guard runs.
    const auto closeReader = qScopeGuard([&] {
        reader.close();
        reader = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    });
    // Declared outside the if so the statement stays active, holding its read, until it is reset
    // after the import.
    std::optional<QSqlQuery> reading;
    if (commitRefused) {
        reader.setDatabaseName(m_fixture->db().databaseName());
        QVERIFY(reader.open());
        // With no busy timeout on the import's connection, the commit fails at once instead of
        // waiting for the reader.
        sqlite3_busy_timeout(sqliteHandle(m_fixture->db()), 0);
        reading.emplace(reader);
        // BEGIN and a fetched row keep a read transaction open on the reader.
        QVERIFY(reading->exec(QStringLiteral("BEGIN")));
        QVERIFY(reading->exec(QStringLiteral("SELECT * FROM ANIME")));
        QVERIFY(reading->next());
    }

    QString shownList;
    QTimer waiter;
    connect(&waiter, &QTimer::timeout, this, [&] {
        if (auto *list = qobject_cast<frmValueWarnings *>(QApplication::activeModalWidget())) {
            shownList = findNamed<QLabel>(*list, "lblSummary")->text();
            // The summary, then the first three warning lines after the header line.
            for (const QString &line : list->text().split(u'\n').mid(1, 3))
                shownList += u'\n' + line;
            list->accept();
        }
    });
    waiter.start(20);
    QSignalSpy ended(window.get(), &frmImport::importEnded);
    window->cmdImport_Click();
    QVERIFY(ended.count() == 1 || ended.wait());
    // Ends the reader's read before the catalogue is checked.
    reading.reset();
    QStringList shown;
    for (const ScriptedAnswerer::Shown &box : m_answers->shown())
        shown << (box.icon == QMessageBox::Critical ? QStringLiteral("(the error report)") : box.text);
    QCOMPARE(shown, messages);
    QCOMPARE(shownList, listed);
    QCOMPARE(storedTitles(), stored);
    // Autocommit being back on means the import left no transaction open, whether it committed or
    // rolled back.
    QVERIFY(sqlite3_get_autocommit(sqliteHandle(m_fixture->db())) != 0);
}

void TestImportWindow::headingsProposeFields_data()
{
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QStringList>("proposed");
    QTest::newRow("a list kept elsewhere")
        << QStringList{QStringLiteral("Title"), QStringLiteral("Episodes"), QStringLiteral("Score"), QStringLiteral("Notes"),
                       QStringLiteral("Status")}
        << QStringList{QStringLiteral("Anime Title"), QStringLiteral("Total Episodes"), QStringLiteral("Rating"),
                       QStringLiteral("Comment"), QStringLiteral("Status")};
    // When two headings name one field, the first column to claim it keeps it and the later one is
    // proposed (None).
    QTest::newRow("a field named twice")
        << QStringList{QStringLiteral("Name"), QStringLiteral("Title"), QStringLiteral("comment"), QStringLiteral("Notes")}
        << QStringList{QStringLiteral("Anime Title"), QStringLiteral("(None)"), QStringLiteral("Comment"),
                       QStringLiteral("(None)")};
    // The headings of a list site's export, each mapped to the field it holds.
    QTest::newRow("a list site's export")
        << QStringList{QStringLiteral("series_title"), QStringLiteral("series_type"), QStringLiteral("series_episodes"),
                       QStringLiteral("my_watched_episodes"), QStringLiteral("my_score"), QStringLiteral("my_status"),
                       QStringLiteral("my_comments")}
        << QStringList{QStringLiteral("Anime Title"), QStringLiteral("Category"), QStringLiteral("Total Episodes"),
                       QStringLiteral("Downloaded Episodes"), QStringLiteral("Rating"), QStringLiteral("Status"),
                       QStringLiteral("Comment")};
}

void TestImportWindow::headingsProposeFields()
{
    QFETCH(QStringList, headings);
    QFETCH(QStringList, proposed);
    // Every record holds the same text in every column, so only the headings can tell the columns
    // apart.
    QVariantList first;
    QVariantList second;
    for (qsizetype i = 0; i < headings.size(); ++i) {
        first << QStringLiteral("Cowboy Bebop");
        second << QStringLiteral("Akira");
    }
    const auto window = openWindow({QVariantList(headings.cbegin(), headings.cend()), first, second});
    QVERIFY(window);
    const Pavlane *grid = findNamed<Pavlane>(*window, "elvwImport");
    QStringList shown;
    for (int line = 1; line <= grid->lineCount(); ++line)
        shown << grid->cellText(line, 1);
    QCOMPARE(shown, proposed);
}

void TestImportWindow::aListKeptElsewhereImportsWhole()
{
    const QSqlDatabase db = m_fixture->db();
    // Undoes the two statuses and the genre that the import adds to the catalogue's lists, so
    // those lists end as they began.
    const auto restore = qScopeGuard([&] {
        runSql(db, QStringLiteral("DELETE FROM STATUS WHERE STATUS > 2"));
        runSql(db, QStringLiteral("DELETE FROM GENRE WHERE DESCRIPTION = 'Slice of Life'"));
    });
    // A comment typed by hand, which an empty Notes cell must leave as it is.
    m_fixture->addTitle(QStringLiteral("A0001"), QStringLiteral("Akira"), 2, 0, 1, 1);
    runSql(db, QStringLiteral("UPDATE ANIME SET EPITOTAL = 1, COMMENT = 'typed by hand'"));
    const auto window = openWindow({{QStringLiteral("Title"), QStringLiteral("Episodes"), QStringLiteral("Score"),
                                     QStringLiteral("Genres"), QStringLiteral("Notes"), QStringLiteral("Status")},
                                    {QStringLiteral("Cowboy Bebop"), 26, 10, QStringLiteral("Action, Sci-Fi"),
                                     QStringLiteral("space western"), QStringLiteral("Completed")},
                                    {QStringLiteral("Akira"), 1, 7, QStringLiteral("Science Fiction"), QVariant(),
                                     QStringLiteral("Completed")},
                                    {QStringLiteral("Mushishi"), 26, 8.5, QStringLiteral("Slice of Life; Mystery"),
                                     QVariant(), QStringLiteral("Watching")},
                                    {QStringLiteral("Berserk"), 25, QVariant(), QStringLiteral("Action/Fantasy"),
                                     QVariant(), QStringLiteral("Dropped")}});
    QVERIFY(window);
    const Pavlane *grid = findNamed<Pavlane>(*window, "elvwImport");
    QStringList proposed;
    for (int line = 1; line <= grid->lineCount(); ++line)
        proposed << grid->cellText(line, 1);
    QCOMPARE(proposed, QStringList({QStringLiteral("Anime Title"), QStringLiteral("Total Episodes"),
                                    QStringLiteral("Rating"), QStringLiteral("Genre"), QStringLiteral("Comment"),
                                    QStringLiteral("Status")}));
    QCOMPARE(findNamed<QLabel>(*window, "lblRating")->text(),
             QStringLiteral("Rating: the column scores out of 10; each score becomes half as many stars, halves up (10 and "
                            "9 are 5 stars, 8 and 7 are 4, 6 and 5 are 3, 4 and 3 are 2, 2 and 1 are 1; 0 is no score)."));
    // One box for each list that the sheet names missing values for. Status lacks Watching and
    // Dropped, and Genre lacks Slice of Life. With no Category column, the Category box stays
    // hidden.
    auto *addStatus = findNamed<QCheckBox>(*window, "chkAddStatus");
    auto *addGenre = findNamed<QCheckBox>(*window, "chkAddGenre");
    QVERIFY(addStatus->isVisible());
    QCOMPARE(addStatus->text(), QStringLiteral("Add the missing values to the Stat&us list: Watching, Dropped"));
    QVERIFY(!findNamed<QCheckBox>(*window, "chkAddCategory")->isVisible());
    QCOMPARE(addGenre->text(), QStringLiteral("Add the missing values to the Ge&nre list: Slice of Life"));
    // Clicks at x 8, halfway down, rather than at the centre QTest uses by default.
    QTest::mouseClick(addStatus, Qt::LeftButton, {}, QPoint(8, addStatus->height() / 2));
    QTest::mouseClick(addGenre, Qt::LeftButton, {}, QPoint(8, addGenre->height() / 2));
    QVERIFY(addStatus->isChecked() && addGenre->isChecked());

    QString shownList;
    QTimer waiter;
    connect(&waiter, &QTimer::timeout, this, [&] {
        if (auto *list = qobject_cast<frmValueWarnings *>(QApplication::activeModalWidget())) {
            shownList = list->text();
            list->accept();
        }
    });
    waiter.start(20);
    QSignalSpy ended(window.get(), &frmImport::importEnded);
    window->cmdImport_Click();
    QVERIFY(ended.count() == 1 || ended.wait());
    QCOMPARE(ended.constFirst().constFirst().toBool(), true);
    // The checked boxes add the missing values in the order they are first met, numbered on from
    // 3.
    QCOMPARE(rows(db, {QStringLiteral("STATUS"), QStringLiteral("DESCRIPTION")},
                  QStringLiteral("FROM STATUS WHERE STATUS > 2 ORDER BY STATUS")),
             QStringList({QStringLiteral("3|Watching"), QStringLiteral("4|Dropped")}));
    // Genres after "Slice of Life" (19) moved up one: Science -Fiction stays 18, Mystery is 14, Fantasy 6.
    QCOMPARE(rows(db,
                  {QStringLiteral("ANIMETITLE"), QStringLiteral("EPITOTAL"), QStringLiteral("RATING"),
                   QStringLiteral("ANIMEGENRE"), QStringLiteral("COMMENT"), QStringLiteral("STATUS")},
                  QStringLiteral("FROM ANIME ORDER BY ANIMETITLE")),
             QStringList({QStringLiteral("Akira|1|1|18|typed by hand|0"), QStringLiteral("Berserk|25|5|0, 6||4"),
                          QStringLiteral("Cowboy Bebop|26|0|0, 18|space western|0"),
                          QStringLiteral("Mushishi|26|1|14, 19||3")}));
    // Akira took the sheet's genre and kept its comment, its stars (7 of 10 is 4 stars) and its episodes.
    QCOMPARE(shownList, QString());
    // Akira was already stored, so it is the one title with values replaced. The outcome is a
    // plain message, because the warning list was empty.
    QCOMPARE(m_answers->lastText(), QStringLiteral("Imported 4 records. 1 existing title had values replaced."));
}

void TestImportWindow::wideSheetsShowTheirFirstColumns_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("more");
    QTest::newRow("256 columns") << 256 << 256 << QString();
    // 300 columns show 256 lines and name the 300 - 256 = 44 left out.
    QTest::newRow("300 columns") << 300 << 256
                                 << QStringLiteral("Only the first 256 columns are shown and can be imported; 44 more "
                                                   "columns are not.");
    QTest::newRow("a hundred thousand columns")
        << 100000 << 256
        << QStringLiteral("Only the first 256 columns are shown and can be imported; 99744 more columns are not.");
}

void TestImportWindow::wideSheetsShowTheirFirstColumns()
{
    QFETCH(int, columns);
    QFETCH(int, lines);
    QFETCH(QString, more);
    QStringList headings{QStringLiteral("Anime Title")};
    QStringList first{QStringLiteral("Akira")};
    QStringList second{QStringLiteral("Berserk")};
    // Column 1 holds the titles; the other columns have headings h2 onward.
    for (int column = 2; column <= columns; ++column) {
        headings << QStringLiteral("h%1").arg(column);
        first << QStringLiteral("x");
        second << QStringLiteral("y");
    }
    const QString file = m_fixture->path(QStringLiteral("wide.csv"));
    QVERIFY(writeCsv(file, {headings, first, second}));
    const auto window = openWindow(file);
    QVERIFY(window);
    // Total Columns counts every column, including those beyond the ones shown.
    QCOMPARE(findNamed<QLabel>(*window, "lblTotalCol")->text(), QStringLiteral("Total Columns: %1").arg(columns));
    QCOMPARE(findNamed<Pavlane>(*window, "elvwImport")->lineCount(), lines);
    auto *label = findNamed<QLabel>(*window, "lblMoreColumns");
    QCOMPARE(label->text(), more);
    // The label is visible only when some columns are left out.
    QCOMPARE(label->isVisible(), !more.isEmpty());
    QSignalSpy ended(window.get(), &frmImport::importEnded);
    window->cmdImport_Click();
    QVERIFY(ended.count() == 1 || ended.wait());
    // The titles in column 1 import whether or not columns were left out.
    QCOMPARE(storedTitles().size(), 2);
}

void TestImportWindow::listsWithoutHeadingsKeepTheirFirstTitle_data()
{
    QTest::addColumn<SheetRows>("sheet");
    QTest::addColumn<QString>("headingRow");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("firstTitle");
    // Numbers under no heading: row 1 is taken as a record, and the spin box shows "none".
    QTest::newRow("no headings") << SheetRows{{QStringLiteral("Cowboy Bebop"), 26, 9},
                                              {QStringLiteral("Akira"), 1, 8},
                                              {QStringLiteral("Berserk"), 25, QVariant()}}
                                 << QStringLiteral("none") << 3 << QStringLiteral("Cowboy Bebop");
    QTest::newRow("numbered, no headings") << SheetRows{{1, QStringLiteral("Cowboy Bebop"), 26},
                                                        {2, QStringLiteral("Akira"), 1}}
                                           << QStringLiteral("none") << 2 << QStringLiteral("Cowboy Bebop");
    // A row of texts over a column of numbers is taken as headings even when the headings name no
    // field.
    QTest::newRow("headings of no field") << SheetRows{{QStringLiteral("What"), QStringLiteral("How many")},
                                                       {QStringLiteral("Akira"), 1},
                                                       {QStringLiteral("Berserk"), 25}}
                                          << QStringLiteral("1") << 2 << QStringLiteral("Akira");
    QTest::newRow("headings naming fields") << SheetRows{{QStringLiteral("Title"), QStringLiteral("Eps")},
                                                         {QStringLiteral("Akira"), 1},
                                                         {QStringLiteral("Berserk"), 25}}
                                            << QStringLiteral("1") << 2 << QStringLiteral("Akira");
    // Only text: a heading cannot be told from a title, so row 1 stays the headings (the user may choose none).
    QTest::newRow("text only") << SheetRows{{QStringLiteral("Akira"), QStringLiteral("great")},
                                            {QStringLiteral("Berserk"), QStringLiteral("dark")},
                                            {QStringLiteral("Claymore"), QStringLiteral("grim")}}
                               << QStringLiteral("1") << 2 << QStringLiteral("Berserk");
}

void TestImportWindow::listsWithoutHeadingsKeepTheirFirstTitle()
{
    QFETCH(SheetRows, sheet);
    QFETCH(QString, headingRow);
    QFETCH(int, records);
    QFETCH(QString, firstTitle);
    const auto window = openWindow(sheet);
    QVERIFY(window);
    auto *spin = findNamed<QSpinBox>(*window, "udHeadingRow");
    // The spin box shows its value 0 as "none".
    QCOMPARE(spin->text(), headingRow);
    QCOMPARE(findNamed<QLabel>(*window, "lblTotalRec")->text(), QStringLiteral("Total Records: %1").arg(records));
    auto *grid = findNamed<Pavlane>(*window, "elvwImport");
    QCOMPARE(grid->cellText(1, 3), firstTitle);
    // Without headings the first column of words is proposed as the titles.
    if (headingRow == QLatin1String("none")) {
        QCOMPARE(grid->cellText(1, 1), QStringLiteral("Anime Title"));
        QCOMPARE(grid->cellText(2, 1), QStringLiteral("(None)"));
    }
    // The user's choice is final: from none to row 1 and back.
    spin->setValue(1);
    QCOMPARE(spin->text(), QStringLiteral("1"));
    spin->setValue(0);
    QCOMPARE(spin->text(), QStringLiteral("none"));
    QCOMPARE(grid->cellText(1, 2), QString());
    QCOMPARE(grid->cellText(1, 3), sheet.constFirst().constFirst().toString() == QLatin1String("1")
                                       ? QStringLiteral("Cowboy Bebop") : sheet.constFirst().constFirst().toString());
}

void TestImportWindow::hiddenSheetsComeLastAndMarked_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("Excel workbook") << QStringLiteral("hidden.xlsx");
    QTest::newRow("OpenDocument") << QStringLiteral("hidden.fods");
}

void TestImportWindow::hiddenSheetsComeLastAndMarked()
{
    QFETCH(QString, file);
    // A lookup table hidden before the list, the list, an old copy hidden after it.
    const QString path = m_fixture->path(file);
    // libxlsxwriter writes three sheets with the same cells, makes the middle one active and hides
    // the other two.
    if (file.endsWith(u".xlsx")) {
        lxw_workbook *workbook = workbook_new(QFile::encodeName(path).constData());
        QVERIFY(workbook);
        lxw_worksheet *lookup = workbook_add_worksheet(workbook, "Lookup");
        lxw_worksheet *titles = workbook_add_worksheet(workbook, "Titles");
        lxw_worksheet *old = workbook_add_worksheet(workbook, "Old");
        for (lxw_worksheet *sheet : {lookup, titles, old}) {
            worksheet_write_string(sheet, 0, 0, "Title", nullptr);
            worksheet_write_string(sheet, 0, 1, "Notes", nullptr);
            worksheet_write_string(sheet, 1, 0, "Akira", nullptr);
            worksheet_write_string(sheet, 2, 0, "Berserk", nullptr);
        }
        worksheet_activate(titles);
        worksheet_hide(lookup);
        worksheet_hide(old);
        QCOMPARE(workbook_close(workbook), LXW_NO_ERROR);
    } else {
        // A flat OpenDocument file in which table style ta2 sets display to false, hiding Lookup
        // and Old. Each row holds a title cell followed by Notes.
        QByteArray tables;
        for (const auto &[name, style] : {std::pair{"Lookup", "ta2"}, {"Titles", "ta1"}, {"Old", "ta2"}}) {
            tables += QByteArray("<table:table table:name=\"") + name + "\" table:style-name=\"" + style + "\">";
            for (const char *row : {"Title", "Akira", "Berserk"})
                tables += QByteArray("<table:table-row><table:table-cell office:value-type=\"string\"><text:p>") + row
                    + "</text:p></table:table-cell><table:table-cell office:value-type=\"string\"><text:p>Notes"
                      "</text:p></table:table-cell></table:table-row>";
            tables += "</table:table>";
        }
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
            "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
            "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
            "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
            "<office:automatic-styles>"
            "<style:style style:name=\"ta1\" style:family=\"table\"><style:table-properties table:display=\"true\"/>"
            "</style:style>"
            "<style:style style:name=\"ta2\" style:family=\"table\"><style:table-properties table:display=\"false\"/>"
            "</style:style>"
            "</office:automatic-styles><office:body><office:spreadsheet>"
            + tables + "</office:spreadsheet></office:body></office:document>");
    }
    const auto window = openWindow(path);
    QVERIFY2(window, qPrintable(m_answers->lastText()));
    auto *sheets = findNamed<QComboBox>(*window, "cboSheet");
    QStringList offered;
    for (int i = 0; i < sheets->count(); ++i)
        offered << sheets->itemText(i);
    // The visible sheet comes first, then the hidden ones in workbook order, each marked as
    // hidden.
    QCOMPARE(offered, QStringList({QStringLiteral("Titles"), QStringLiteral("Lookup (hidden)"), QStringLiteral("Old (hidden)")}));
    QCOMPARE(findNamed<Pavlane>(*window, "elvwImport")->cellText(1, 3), QStringLiteral("Akira"));
}

void TestImportWindow::chartsOnASheetAreNotItsCells()
{
    // A legacy workbook whose sheet has a chart drawn on it, between its rows: the chart is a substream of its
    // own, with the numbers it plots cached in cells of its own.
    QByteArray globals = biffBof(0x0005) + biffBoundSheet(0, "Titles") + biffEof();
    QByteArray sheet = biffBof(0x0010);
    // Rows 0 to 2 hold the pairs 1 and 10, 2 and 20, 3 and 30, in columns 0 and 1.
    for (quint16 row = 0; row < 3; ++row)
        sheet += biffNumber(row, 0, row + 1) + biffNumber(row, 1, 10 * (row + 1));
    // The chart substream opens with its own BOF record of kind 0x0020 and ends with its own EOF.
    // Read as the sheet's cells, its cells at (0, 2) and (4, 4) would widen and lengthen the
    // sheet.
    sheet += biffBof(0x0020) + biffNumber(0, 2, 42) + biffNumber(4, 4, 99) + biffEof();
    // A row after the chart, then the sheet's own EOF, so reading must carry on past the chart's
    // EOF.
    sheet += biffNumber(3, 0, 4) + biffNumber(3, 1, 40) + biffEof();
    // The first build served only to learn the globals' size. The bound-sheet position is four
    // bytes whatever its value, so the rebuilt globals are just as long and the sheet starts right
    // after them.
    globals = biffBof(0x0005) + biffBoundSheet(quint32(globals.size()), "Titles") + biffEof();
    const QString file = m_fixture->path(QStringLiteral("chart.xls"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // compoundFile pads this short stream to 4096 bytes.
    out.write(compoundFile(globals + sheet));
    out.close();

    // Read directly with SheetReader, whose rows and columns count from 1.
    const SheetReader reader(file);
    QCOMPARE(reader.rowCount(), 4);
    QCOMPARE(reader.columnCount(), 2);
    QStringList cells;
    for (int row = 1; row <= 5; ++row) {
        for (int column = 1; column <= 5; ++column)
            cells << reader.text(row, column);
    }
    // A 5 by 5 read, row by row: the chart's 42 and 99 appear nowhere.
    QCOMPARE(cells.join(u','), QStringLiteral("1,10,,,,2,20,,,,3,30,,,,4,40,,,,,,,,"));
}

// A static object that adds this test class to those runRegisteredTests runs from main.
static RegisterTest registered(new TestImportWindow);

#include "tst_frmimport.moc"
