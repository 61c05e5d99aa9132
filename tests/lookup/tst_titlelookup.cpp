// Looking a title up from the entry editor against a stand-in service on 127.0.0.1: the search step, the
// results window and Assign into a real editor on a fixture catalogue.

#include "appglobals.h"
#include "catalogue.h"
#include "cataloguefixture.h"
#include "entryeditor.h"
#include "fieldtables.h"
#include "frmkanvorodata.h"
#include "frmsearchresult.h"
#include "frmvaluewarnings.h"
#include "optionalvalues.h"
#include "pavlane.h"
#include "quorvel.h"
#include "scriptedanswerer.h"
#include "sql.h"
#include "standinserver.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using Elements = QList<std::pair<QByteArray, QByteArray>>;

// Every element of one title reply, in the order titleReply writes them; tests override single
// elements through titleReply's changes.
const Elements kBebopElements = {
    {"TITLE", "Cowboy Bebop"}, {"CATEGORY", "TV Series"},  {"TOTAL", "26"},
    {"GENRE", "Action, Comedy, Space Western"},            {"YEAR", "1998"},
    {"STUDIO", "Sunrise"},     {"USDISTRO", "Bandai"},      {"RATING", "9"},
    {"UPDATED", "2004-01-01"}, {"DESCRIPTION", "Bounty hunters."}, {"LINK", "http://example.org/bebop"},
};

// A reply describing one title; an element set to a null value is left out.
QByteArray titleReply(const Elements &changes = {}, bool asSearch = false)
{
    // A change replaces the value of every element with its name; a name not in the list is
    // ignored, not added.
    Elements elements = kBebopElements;
    for (const auto &[name, value] : changes) {
        for (auto &element : elements) {
            if (element.first == name)
                element.second = value;
        }
    }
    // With asSearch the reply starts with RESULT 1, a search answer holding a single match;
    // without it the reply is a details answer.
    QByteArray reply = asSearch ? "<OUTPUT><RESULT>1</RESULT>\n" : "<OUTPUT>\n";
    for (const auto &[name, value] : elements) {
        // A null value leaves the element out, while an empty non-null one writes an empty
        // element; {"USDISTRO", QByteArray()} drops USDISTRO entirely.
        if (!value.isNull())
            reply += '<' + name + '>' + value + "</" + name + ">\n";
    }
    return reply + "</OUTPUT>";
}

QByteArray itemsReply(int count)
{
    // For example, a count of 2 gives RESULT 2 with ITEM1 "Title 1" and ITEM2 "Title 2"; a count
    // of 0 gives only RESULT 0.
    QByteArray reply = "<OUTPUT><RESULT>" + QByteArray::number(count) + "</RESULT>\n";
    for (int n = 1; n <= count; ++n)
        reply += "<ITEM" + QByteArray::number(n) + ">Title " + QByteArray::number(n) + "</ITEM" + QByteArray::number(n)
            + ">\n";
    return reply + "</OUTPUT>";
}

// Acts on the results window once it waits for the user in its own event loop, then closes it if the
// step left it open.
class ResultsWindowDriver
{
public:
    // Polls every 5 ms for a visible frmSearchResult as the active modal widget, which is only
    // true while the window is waiting for the user.
    explicit ResultsWindowDriver(std::function<void(frmSearchResult &)> step) : m_step(std::move(step))
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto *window = qobject_cast<frmSearchResult *>(QApplication::activeModalWidget());
            if (!window || !window->isVisible())
                return;
            // The timer stops before the step because the step's QTRY macros spin the event loop;
            // a running timer would fire again and run the step on the same window a second time.
            m_poll.stop();
            ran = true;
            m_step(*window);
            // A step that left the window open would keep its event loop running and lookUp would
            // never return, so the window is rejected here.
            if (window->isVisible())
                window->reject();
        });
        m_poll.start();
    }

    // Set once the window was found, letting a test tell a look-up that never reached the results
    // window from one that did.
    bool ran = false;

private:
    std::function<void(frmSearchResult &)> m_step;
    // The timer's lambda captures this, so the driver must live until lookUp returns; each test
    // keeps it as a local around that call.
    QTimer m_poll;
};

template<class T>
T *child(const QWidget &window, const char *name)
{
    // Finds a descendant by object name, returning nullptr if there is none or it is not a T.
    return window.findChild<T *>(QString::fromLatin1(name));
}

void map(const QString &name, const QString &code)
{
    // Sets which of the service's element codes the FIELDMAPPING row for that field name copies; a
    // name without a row changes nothing.
    runSql(cnCatalogue(), QStringLiteral("UPDATE FIELDMAPPING SET MAPTO = ? WHERE NAME = ?"), {code, name});
}

void defineOptionalField(int number, const QString &label, int type, const QStringList &values = {})
{
    runSql(cnCatalogue(), QStringLiteral("UPDATE OPTIONAL SET DESCRIPTION = ?, TYPE = ? WHERE OPTIONAL = ?"),
           {label, type, number - 1});
    for (int i = 0; i < values.size(); ++i)
        runSql(cnCatalogue(), QStringLiteral("INSERT INTO OPTIONALVALUE(OPTIONAL, LINENUM, DESCRIPTION) VALUES(?, ?, ?)"),
               {number - 1, i + 1, values.at(i)});
}

QStringList checkedGenres(const QListWidget &list)
{
    QStringList checked;
    // Checked item texts in list order.
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->checkState() == Qt::Checked)
            checked << list.item(row)->text();
    }
    return checked;
}

QStringList texts(const QList<ScriptedAnswerer::Shown> &shown)
{
    // Keeps only the text of each shown box, dropping its icon.
    QStringList list;
    for (const ScriptedAnswerer::Shown &box : shown)
        list << box.text;
    return list;
}

}

// Each test gets a fresh fixture, server, answerer and editor, made in init and destroyed in
// cleanup.
class TestTitleLookup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void emptyTitleDoesNothing();
    void searchWithoutResults_data();
    void searchWithoutResults();
    void severalMatches();
    void assignFillsTheEditorAndSaveStoresIt();
    void assignWarnings_data();
    void assignWarnings();
    void severalAssignWarningsShowInOneList();
    void assignFailure_data();
    void assignFailure();
    void assignWithNothingMapped_data();
    void assignWithNothingMapped();

private:
    // Types the title and presses the title field's web button; returns once the editor is usable again.
    void lookUp(const QString &title);
    // Looks the title up and presses Assign once the single match is shown.
    bool lookUpAndAssign();
    // Row count of ANIME as text; "0" shows that nothing was stored.
    QString animeRows() const;

    std::unique_ptr<CatalogueFixture> m_fixture;
    std::unique_ptr<StandInServer> m_server;
    std::unique_ptr<ScriptedAnswerer> m_answerer;
    std::unique_ptr<frmKanvoroData> m_editor;
};

void TestTitleLookup::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    fillFieldNames();
    fillCatalogueDisplayNames();
}

void TestTitleLookup::init()
{
    m_fixture = std::make_unique<CatalogueFixture>();
    QVERIFY(m_fixture->isValid());
    // AnimeNfo is chosen and InfoServer/InfoPort point at the local server before the editor is
    // created.
    Settings.writeValue(QStringLiteral("LOOKUP"), QStringLiteral("SERVICE"), QStringLiteral("AnimeNfo"));
    m_server = std::make_unique<StandInServer>();
    InfoServer = QStringLiteral("127.0.0.1");
    InfoPort = m_server->portText();
    m_answerer = std::make_unique<ScriptedAnswerer>();
    m_editor = std::make_unique<frmKanvoroData>(EntryRequest{EntryMode::New, {}, {}, {}});
    QVERIFY(m_editor->Form_Load());
    m_editor->show();
}

void TestTitleLookup::cleanup()
{
    m_editor.reset();
    m_answerer.reset();
    m_server.reset();
    m_fixture.reset();
}

void TestTitleLookup::lookUp(const QString &title)
{
    auto *field = child<Quorvel>(*m_editor, "txtTitle");
    field->setText(title);
    QTest::mouseClick(field->findChild<QToolButton *>(QStringLiteral("Web")), Qt::LeftButton);
    // The click returns while the look-up may still run; waiting up to 10 s for the editor to be
    // enabled again covers the results window and any messages.
    QTRY_VERIFY_WITH_TIMEOUT(m_editor->isEnabled(), 10000);
}

bool TestTitleLookup::lookUpAndAssign()
{
    // The single reply is a search answer with one match.
    m_server->answer({{titleReply({}, true)}});
    ResultsWindowDriver driver([](frmSearchResult &window) {
        auto *assign = child<QPushButton>(window, "cmdAssign");
        QTRY_VERIFY(assign->isEnabled());
        QTest::mouseClick(assign, Qt::LeftButton);
    });
    lookUp(QStringLiteral("Cowboy Bebop"));
    // True only if the results window showed and no check failed, since a failed QTRY inside the
    // step only marks the test failed and returns from the lambda.
    return driver.ran && !QTest::currentTestFailed();
}

QString TestTitleLookup::animeRows() const
{
    return scalar(cnCatalogue(), QStringLiteral("SELECT COUNT(*) FROM ANIME")).toString();
}

void TestTitleLookup::emptyTitleDoesNothing()
{
    // A reply is ready, so the empty request list below shows that no request was sent at all.
    m_server->answer({{itemsReply(2)}});
    ResultsWindowDriver driver([](frmSearchResult &) {});
    lookUp(QString());
    // A failed QTRY inside lookUp only records the failure, so the test stops here instead of
    // checking a half-finished state.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_server->requests().isEmpty());
    QVERIFY(m_answerer->shown().isEmpty());
    QVERIFY(!driver.ran);
}

void TestTitleLookup::searchWithoutResults_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("reachable");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("text");
    // Warnings for no match and for a failed connection; a RESULT of 2 with only ITEM1 is a
    // malformed answer shown as a Critical error.
    QTest::newRow("nothing found") << QByteArray("<OUTPUT><RESULT>0</RESULT></OUTPUT>") << true
                                   << int(QMessageBox::Warning)
                                   << QStringLiteral("AnimeNfo's search engine cannot find what you are looking for.");
    QTest::newRow("service unreachable") << QByteArray() << false << int(QMessageBox::Warning)
                                         << QStringLiteral("Connection error.");
    QTest::newRow("numbered item missing")
        << QByteArray("<OUTPUT><RESULT>2</RESULT><ITEM1>A</ITEM1></OUTPUT>") << true << int(QMessageBox::Critical)
        << QStringLiteral("Error Number: 5\r\nDescription: The service's answer lacks the <ITEM2> element.\r\n\r\n"
                          "Source: AnimeNfo\r\nProcedure: frmKanvoroData.txtTitle_WebClick");
}

void TestTitleLookup::searchWithoutResults()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, reachable);
    QFETCH(int, icon);
    QFETCH(QString, text);
    m_server->answer({{reply}});
    // closedPort gives a port nothing listens on, so the connection itself fails.
    if (!reachable)
        InfoPort = QString::number(closedPort());
    ResultsWindowDriver driver([](frmSearchResult &) {});

    lookUp(QStringLiteral("Blue Sky Tale"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_answerer->shown().size(), 1);
    QCOMPARE(int(m_answerer->shown().first().icon), icon);
    QCOMPARE(m_answerer->lastText(), text);
    // No row shows the results window.
    QVERIFY(!driver.ran);
    QCOMPARE(child<Quorvel>(*m_editor, "txtTitle")->text(), QStringLiteral("Blue Sky Tale"));
    QCOMPARE(animeRows(), QStringLiteral("0"));
}

void TestTitleLookup::severalMatches()
{
    // "Title 5" gets the service's ERROR 2, any other "Title n" gets details whose TITLE is that
    // title, and everything else gets twelve items.
    m_server->setResponder([](const QByteArray &request) {
        const QByteArray title = StandInServer::requestedTitle(request);
        if (title == "Title 5")
            return StandInServer::Reply{{"<OUTPUT><ERROR>2</ERROR></OUTPUT>"}};
        if (title.startsWith("Title "))
            return StandInServer::Reply{{titleReply({{"TITLE", title}})}};
        return StandInServer::Reply{{itemsReply(12)}};
    });
    ResultsWindowDriver driver([this](frmSearchResult &window) {
        QCOMPARE(window.windowTitle(), QStringLiteral("Search Results (AnimeNfo)"));
        auto *list = child<QTreeWidget>(window, "lvwTitle");
        auto *info = child<QPlainTextEdit>(window, "txtInfo");
        auto *assign = child<QPushButton>(window, "cmdAssign");
        QCOMPARE(list->topLevelItemCount(), 12);
        QCOMPARE(list->topLevelItem(11)->text(0), QStringLiteral("Title 12"));
        // Nothing is selected at first, so the details are empty and Assign is disabled until a
        // title's details are read.
        QCOMPARE(list->currentItem(), nullptr);
        QVERIFY(info->toPlainText().isEmpty());
        QVERIFY(!assign->isEnabled());

        const auto clickRow = [list](int row) {
            QTreeWidgetItem *item = list->topLevelItem(row);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        };
        // Row 2 is "Title 3", whose details the server answers.
        clickRow(2);
        QTRY_VERIFY(assign->isEnabled());
        QVERIFY(info->toPlainText().startsWith(QStringLiteral("Title: Title 3\n")));
        // The second request is the details of "Title 3": the search came first.
        QCOMPARE(StandInServer::requestedTitle(m_server->requests().last()), QByteArray("Title 3"));

        clickRow(2); // the row already shown
        // Clicking the row already shown sends nothing, so the count stays at the search plus one
        // details request.
        QCOMPARE(m_server->requests().size(), 2);

        // Row 4 is "Title 5", which the server answers with its error.
        clickRow(4); // the service answers with its error
        QTRY_COMPARE(info->toPlainText(), QStringLiteral("Server error 2! - Database Error"));
        QVERIFY(!assign->isEnabled());
        QTRY_VERIFY(window.isEnabled());
        clickRow(4); // tried again
        // Four requests: the search, "Title 3" and "Title 5" twice, showing that a failed row is
        // asked for again.
        QTRY_COMPARE(m_server->requests().size(), 4);
        QTRY_VERIFY(window.isEnabled());
    });
    lookUp(QStringLiteral("Title"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(driver.ran);
    QVERIFY(m_answerer->shown().isEmpty());
}

void TestTitleLookup::assignFillsTheEditorAndSaveStoresIt()
{
    map(QStringLiteral("txtTitle"), QStringLiteral("TITLE"));
    map(QStringLiteral("txtTotalEpisodes"), QStringLiteral("TOTAL"));
    map(QStringLiteral("cboCategory"), QStringLiteral("CATEGORY"));
    // The status combo is mapped too, yet keeps its index after Assign.
    map(QStringLiteral("cboStatus"), QStringLiteral("TITLE")); // the status is not mappable
    map(QStringLiteral("lstGenre"), QStringLiteral("GENRE"));
    map(QStringLiteral("txtComment"), QStringLiteral("DESCRIPTION"));
    map(QStringLiteral("elvwMusic"), QStringLiteral("STUDIO"));
    map(QStringLiteral("elvwWebSite"), QStringLiteral("LINK"));
    map(QStringLiteral("OPTIONAL01"), QStringLiteral("YEAR"));
    map(QStringLiteral("OPTIONAL02"), QStringLiteral("RATING"));
    // OPTIONAL03 is mapped although only optional fields 1 and 2 are defined, and it must stay
    // empty.
    map(QStringLiteral("OPTIONAL03"), QStringLiteral("USDISTRO")); // no such optional field
    // Type 1 takes numbers and type 2 takes only listed values, as the warning texts in
    // assignWarnings show.
    defineOptionalField(1, QStringLiteral("Year"), 1);
    defineOptionalField(2, QStringLiteral("Score"), 2, {QStringLiteral("8"), QStringLiteral("9")});
    auto *status = child<QComboBox>(*m_editor, "cboStatus");
    status->setCurrentIndex(2);

    QVERIFY(lookUpAndAssign());
    QCOMPARE(child<Quorvel>(*m_editor, "txtTitle")->text(), QStringLiteral("Cowboy Bebop"));
    QCOMPARE(child<QLineEdit>(*m_editor, "txtTotalEpisodes")->text(), QStringLiteral("26"));
    QCOMPARE(child<QComboBox>(*m_editor, "cboCategory")->currentText(), QStringLiteral("TV Series"));
    QCOMPARE(status->currentIndex(), 2);
    // From "Action, Comedy, Space Western", the two genres in the list are checked, and the third
    // only causes a warning.
    QCOMPARE(checkedGenres(*child<QListWidget>(*m_editor, "lstGenre")),
             (QStringList{QStringLiteral("Action"), QStringLiteral("Comedy")}));
    QCOMPARE(texts(m_answerer->shown()),
             QStringList{QStringLiteral("'Space Western' does not exist in Genre list. Field ignored.")});
    QCOMPARE(child<QPlainTextEdit>(*m_editor, "txtComment")->toPlainText(), QStringLiteral("Bounty hunters."));
    auto *songs = child<Pavlane>(*m_editor, "elvwMusic");
    QCOMPARE(songs->lineCount(), 1);
    QCOMPARE((QStringList{songs->cellText(1, 0), songs->cellText(1, 1), songs->cellText(1, 2), songs->cellText(1, 3)}),
             (QStringList{QStringLiteral("1"), QStringLiteral("Sunrise"), QStringLiteral("None"), QStringLiteral("Opening")}));
    auto *sites = child<Pavlane>(*m_editor, "elvwWebSite");
    QCOMPARE(sites->lineCount(), 1);
    QCOMPARE(sites->cellText(1, 1), QStringLiteral("http://example.org/bebop"));
    // OptionalValues is read with the same 1-based numbers as the optional fields, so [1] is
    // "Year" and [2] is "Score".
    QCOMPARE(OptionalValues[1], QStringLiteral("1998"));
    QCOMPARE(OptionalValues[2], QStringLiteral("9"));
    QCOMPARE(OptionalValues[3], QString());
    // Assign only fills the editor; the catalogue is untouched until Save.
    QCOMPARE(animeRows(), QStringLiteral("0")); // nothing stored before Save

    // Each Assign adds its lines again.
    m_answerer->clear();
    QVERIFY(lookUpAndAssign());
    // The second Assign appends rather than replaces: the site grid now has two lines, the new one
    // numbered "2".
    QCOMPARE(sites->lineCount(), 2);
    QCOMPARE(sites->cellText(2, 0), QStringLiteral("2"));
    QCOMPARE(songs->lineCount(), 2);

    QTest::mouseClick(child<QPushButton>(*m_editor, "cmdSave"), Qt::LeftButton);
    QCOMPARE(m_editor->result(), int(QDialog::Accepted));
    // Genres are stored as "0, 2", not as their names; the optional values keep "1998" and "9".
    QCOMPARE(scalar(cnCatalogue(), QStringLiteral("SELECT ANIMETITLE || '|' || EPITOTAL || '|' || ANIMEGENRE || '|' || "
                                                  "OPTIONAL01 || '|' || OPTIONAL02 FROM ANIME"))
                 .toString(),
             QStringLiteral("Cowboy Bebop|26|0, 2|1998|9"));
    // Both Assigns added the same link, and Save stores the two site lines as two rows.
    QCOMPARE(scalar(cnCatalogue(), QStringLiteral("SELECT COUNT(*) FROM WEBSITE WHERE WEBSITE = ?"),
                    {QStringLiteral("http://example.org/bebop")})
                 .toInt(),
             2);
}

void TestTitleLookup::assignWarnings_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("warning");
    // Each row maps one field to an element given a value the field refuses.
    QTest::newRow("episodes not a number") << QStringLiteral("txtTotalEpisodes") << QStringLiteral("TOTAL")
                                           << QByteArray("twenty-six")
                                           << QStringLiteral("Total Episodes only accepts numbers. Field ignored.");
    QTest::newRow("category not in the list") << QStringLiteral("cboCategory") << QStringLiteral("CATEGORY")
                                              << QByteArray("tv series")
                                              << QStringLiteral("'tv series' not found in Category. Field ignored.");
    QTest::newRow("number field") << QStringLiteral("OPTIONAL01") << QStringLiteral("YEAR") << QByteArray("late 90s")
                                  << QStringLiteral("Year only accepts numbers. Field ignored.");
    QTest::newRow("selection value not there")
        << QStringLiteral("OPTIONAL02") << QStringLiteral("RATING") << QByteArray("it's 9")
        << QStringLiteral("'it's 9' not found in Optional field's custom values. Field ignored.");
}

void TestTitleLookup::assignWarnings()
{
    QFETCH(QString, field);
    QFETCH(QString, code);
    QFETCH(QByteArray, value);
    QFETCH(QString, warning);
    defineOptionalField(1, QStringLiteral("Year"), 1);
    defineOptionalField(2, QStringLiteral("Score"), 2, {QStringLiteral("9")});
    map(QStringLiteral("txtTitle"), QStringLiteral("TITLE"));
    map(field, code);
    map(QStringLiteral("txtComment"), QStringLiteral("DESCRIPTION"));
    // The element named by the row's code gets the bad value in a single-match reply.
    m_server->answer({{titleReply({{code.toLatin1(), value}}, true)}});
    ResultsWindowDriver driver([](frmSearchResult &window) {
        auto *assign = child<QPushButton>(window, "cmdAssign");
        QTRY_VERIFY(assign->isEnabled());
        QTest::mouseClick(assign, Qt::LeftButton);
        // Warnings do not block Assign: the results window has closed once the click returns.
        QVERIFY(!window.isVisible());
    });
    lookUp(QStringLiteral("Cowboy Bebop"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(texts(m_answerer->shown()), QStringList{warning});
    // The fields before and after the refused one are assigned.
    QCOMPARE(child<Quorvel>(*m_editor, "txtTitle")->text(), QStringLiteral("Cowboy Bebop"));
    QCOMPARE(child<QPlainTextEdit>(*m_editor, "txtComment")->toPlainText(), QStringLiteral("Bounty hunters."));
    // The refused field keeps its default: "0" episodes, category index 0 and empty optional
    // values.
    QCOMPARE(child<QLineEdit>(*m_editor, "txtTotalEpisodes")->text(), QStringLiteral("0"));
    QCOMPARE(child<QComboBox>(*m_editor, "cboCategory")->currentIndex(), 0);
    QCOMPARE(OptionalValues[1], QString());
    QCOMPARE(OptionalValues[2], QString());
}

void TestTitleLookup::severalAssignWarningsShowInOneList()
{
    map(QStringLiteral("txtTitle"), QStringLiteral("TITLE"));
    map(QStringLiteral("txtTotalEpisodes"), QStringLiteral("TOTAL"));
    map(QStringLiteral("cboCategory"), QStringLiteral("CATEGORY"));
    // Two values are refused in one Assign.
    m_server->answer({{titleReply({{"TOTAL", "twenty-six"}, {"CATEGORY", "tv series"}}, true)}});
    QString listed;
    // The warning list is modal, so this 5 ms probe, started just before the click, reads its text
    // and accepts it.
    QTimer listProbe;
    QObject::connect(&listProbe, &QTimer::timeout, [&] {
        auto *list = qobject_cast<frmValueWarnings *>(QApplication::activeModalWidget());
        if (!list)
            return;
        listProbe.stop();
        listed = list->text();
        list->accept();
    });
    ResultsWindowDriver driver([&](frmSearchResult &window) {
        auto *assign = child<QPushButton>(window, "cmdAssign");
        QTRY_VERIFY(assign->isEnabled());
        listProbe.start(5);
        QTest::mouseClick(assign, Qt::LeftButton);
    });
    lookUp(QStringLiteral("Cowboy Bebop"));
    if (QTest::currentTestFailed())
        return;
    // No message box appears: both warnings go into the single frmValueWarnings list.
    QCOMPARE(texts(m_answerer->shown()), QStringList());
    // A tab-separated header, then one line per refused field, naming the field and its warning.
    QCOMPARE(listed, QStringLiteral("Field\tWarning\n"
                                    "Total Episodes\tTotal Episodes only accepts numbers. Field ignored.\n"
                                    "Category\t'tv series' not found in Category. Field ignored.\n"));
    QCOMPARE(child<Quorvel>(*m_editor, "txtTitle")->text(), QStringLiteral("Cowboy Bebop"));
}

void TestTitleLookup::assignFailure_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("description");
    // USDISTRO is mapped but left out of the reply; 40000 does not fit the 16-bit range of Total
    // Episodes.
    QTest::newRow("mapped element missing") << QStringLiteral("txtComment") << QStringLiteral("USDISTRO") << QByteArray()
                                            << QStringLiteral("The service's answer lacks the USDISTRO value.");
    QTest::newRow("beyond 16 bits") << QStringLiteral("txtTotalEpisodes") << QStringLiteral("TOTAL")
                                    << QByteArray("40000")
                                    << QStringLiteral("Overflow: Total Episodes takes whole numbers from -32768 to "
                                                      "32767, not 40000.");
}

void TestTitleLookup::assignFailure()
{
    QFETCH(QString, field);
    QFETCH(QString, code);
    QFETCH(QByteArray, value);
    QFETCH(QString, description);
    map(QStringLiteral("txtTitle"), QStringLiteral("TITLE"));
    map(field, code);
    m_server->answer({{titleReply({{code.toLatin1(), value}}, true)}});
    ResultsWindowDriver driver([](frmSearchResult &window) {
        auto *assign = child<QPushButton>(window, "cmdAssign");
        QTRY_VERIFY(assign->isEnabled());
        QTest::mouseClick(assign, Qt::LeftButton);
        // A failed Assign leaves the results window open.
        QVERIFY(window.isVisible()); // open still, to try again or cancel
    });
    lookUp(QStringLiteral("Cowboy Bebop"));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(driver.ran);
    QCOMPARE(m_answerer->shown().size(), 1);
    QCOMPARE(m_answerer->shown().first().icon, QMessageBox::Critical);
    // The description must be followed by the carriage return that ends it in the error text, not
    // merely begin it.
    QVERIFY2(m_answerer->lastText().contains(QStringLiteral("Description: ") + description + u'\r'),
             qPrintable(m_answerer->lastText()));
    // The error names the results window's Assign handler as its procedure.
    QVERIFY(m_answerer->lastText().endsWith(QStringLiteral("Procedure: frmSearchResult.cmdAssign_Click")));
    QCOMPARE(child<Quorvel>(*m_editor, "txtTitle")->text(), QStringLiteral("Cowboy Bebop"));
    QCOMPARE(animeRows(), QStringLiteral("0"));
}

void TestTitleLookup::assignWithNothingMapped_data()
{
    QTest::addColumn<bool>("opener");         // a field mapping window can be opened from here
    QTest::addColumn<int>("answer");          // to the offer to open it
    QTest::addColumn<bool>("mapsTitle");      // the user maps the title in it
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");       // in the editor afterwards
    QTest::addColumn<bool>("windowStays");
    const QString nothing = QStringLiteral("No field is mapped to the values of AnimeNfo, so Assign to fields has "
                                           "nothing to copy.");
    const QString offer = nothing + QStringLiteral("\r\n\r\nDo you want to open Setup > Field Mapping now?");
    // With no opener set, only a notice is shown; with one, the question is asked, and only Yes
    // opens the mapping window.
    QTest::newRow("no mapping window to offer")
        << false << int(QMessageBox::NoButton) << false
        << nothing + QStringLiteral(" Map the fields in Setup > Field Mapping.") << QStringLiteral("Bebop?") << true;
    QTest::newRow("offer declined") << true << int(QMessageBox::No) << false << offer << QStringLiteral("Bebop?")
                                    << true;
    QTest::newRow("opened, nothing mapped") << true << int(QMessageBox::Yes) << false << offer
                                            << QStringLiteral("Bebop?") << true;
    QTest::newRow("opened, title mapped: assigned at once")
        << true << int(QMessageBox::Yes) << true << offer << QStringLiteral("Cowboy Bebop") << false;
}

void TestTitleLookup::assignWithNothingMapped()
{
    QFETCH(bool, opener);
    QFETCH(int, answer);
    QFETCH(bool, mapsTitle);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(bool, windowStays);
    // The status row is mapped in the table but is no field the look-up fills: it counts as nothing mapped.
    map(QStringLiteral("cboStatus"), QStringLiteral("TITLE"));
    int opened = 0;
    if (opener) {
        // Stands in for the user in the mapping window: counts each opening and, for mapsTitle
        // rows, maps the title.
        setFieldMappingOpener([&](QWidget *) {
            ++opened;
            if (mapsTitle)
                map(QStringLiteral("txtTitle"), QStringLiteral("TITLE"));
        });
    }
    // NoButton queues no answer, since the row without an opener expects a notice and no question.
    if (answer != QMessageBox::NoButton)
        m_answerer->queueButton(QMessageBox::StandardButton(answer));
    m_server->answer({{titleReply({}, true)}});
    bool stayed = false;
    ResultsWindowDriver driver([&](frmSearchResult &window) {
        auto *assign = child<QPushButton>(window, "cmdAssign");
        QTRY_VERIFY(assign->isEnabled());
        QTest::mouseClick(assign, Qt::LeftButton);
        stayed = window.isVisible();
    });
    lookUp(QStringLiteral("Bebop?"));
    // The opener is reset so later tests don't call a lambda whose captured locals are gone.
    setFieldMappingOpener({});
    QVERIFY(driver.ran);
    QCOMPARE(texts(m_answerer->shown()), QStringList{text});
    QCOMPARE(opened, answer == QMessageBox::Yes ? 1 : 0);
    QCOMPARE(child<Quorvel>(*m_editor, "txtTitle")->text(), title);
    // The window closes only when the title became mapped, because Assign then ran at once;
    // otherwise it stays open.
    QCOMPARE(stayed, windowStays);
}

QTEST_MAIN(TestTitleLookup)
#include "tst_titlelookup.moc"
