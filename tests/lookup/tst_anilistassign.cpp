// AniList behind the entry editor's title button, against a stand-in on 127.0.0.1: the matches, the
// information of the one chosen, Assign through the field mapping and Save; failures leave nothing written.

#include "appglobals.h"
#include "catalogue.h"
#include "cataloguefixture.h"
#include "coverpanel.h"
#include "covers.h"
#include "entryeditor.h"
#include "fieldassignment.h"
#include "fieldtables.h"
#include "frmkanvorodata.h"
#include "frmsearchresult.h"
#include "localhttpserver.h"
#include "lookuptarget.h"
#include "pavlane.h"
#include "quorvel.h"
#include "scriptedanswerer.h"
#include "sql.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Search answer with two matches. The first has a null native title. The second's English title
// differs from its romaji one, so the results list shows it as "romaji (english)". The responders
// send this whenever the request's variables carry no "id".
const QByteArray kTwoMatches = R"({"data":{"Page":{"media":[
  {"id":1,"title":{"romaji":"Cowboy Bebop","english":"Cowboy Bebop","native":null}},
  {"id":5,"title":{"romaji":"Cowboy Bebop: Tengoku no Tobira","english":"Cowboy Bebop: The Movie"}}]}}})";

// Detail answer for id 1. The description holds an HTML entity, a break tag and an italic tag; the
// test expects them to reach the information pane as "&", a line break and plain text. "Sci-Fi"
// exercises the mapping to the catalogue's own genre name.
const QByteArray kBebopMedia = R"json({"data":{"Media":{"id":1,
  "title":{"romaji":"Cowboy Bebop","english":"Cowboy Bebop"},"format":"TV","episodes":26,
  "genres":["Action","Adventure","Sci-Fi"],"seasonYear":1998,
  "studios":{"edges":[{"isMain":true,"node":{"name":"Sunrise","isAnimationStudio":true}}]},
  "averageScore":86,"updatedAt":1700000000,"description":"Bounty hunters &amp; their ship.<br>(Source: <i>Sunrise</i>)",
  "siteUrl":"https://anilist.co/anime/1"}}})json";

// An HTTP 429 reply with an errors array and null data. It is served for a detail request in one
// test and for the search itself in another, so the same refusal is checked in the results window
// and in a message box.
const QByteArray kRefused
    = LocalHttpServer::reply(429, R"({"errors":[{"message":"Too Many Requests.","status":429}],"data":null})");

// Finds a descendant widget by object name. Callers dereference the result directly, so each name
// passed must match an object name on the form.
template<class T>
T *child(const QWidget &window, const char *name)
{
    return window.findChild<T *>(QString::fromLatin1(name));
}

// Runs `step` on the results window once it is up and waiting in its own event loop, then closes it.
class OnResults
{
public:
    // The lookup opens the results window modally inside the click made by lookUp. The test can
    // only act from a timer that fires within that nested event loop, so the constructor polls
    // every 10 ms until the window is the active modal widget.
    explicit OnResults(std::function<void(frmSearchResult &)> step)
        : m_step(std::move(step))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Another modal widget, such as a message box, casts to null, and polling simply goes
            // on.
            auto *window = qobject_cast<frmSearchResult *>(QApplication::activeModalWidget());
            if (!window)
                return;
            // Stopping first makes the step run once, even if it spins the event loop while QTRY
            // macros wait.
            m_timer.stop();
            // Tests read this afterwards to tell whether the window ever appeared; failedSearch
            // expects it to stay false.
            shown = true;
            m_step(*window);
            // If the step left the window open, rejecting it ends its event loop, so the click in
            // lookUp can return.
            if (window->isVisible())
                window->reject();
        });
        m_timer.start(10);
    }

    bool shown = false;

private:
    std::function<void(frmSearchResult &)> m_step;
    // The timer is a member, so polling ends when the OnResults object goes out of scope at the
    // end of the test function.
    QTimer m_timer;
};

// Clicks the centre of the row's visual rectangle on the viewport, so selection goes through the
// same mouse path a user takes. The row must exist and be laid out.
void clickRow(QTreeWidget &list, int row)
{
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.topLevelItem(row)).center());
}

// Returns the texts of the checked items in list order, since the comparisons are order-sensitive.
QStringList checkedGenres(const QListWidget &list)
{
    QStringList checked;
    for (int row = 0; row < list.count(); ++row) {
        if (list.item(row)->checkState() == Qt::Checked)
            checked << list.item(row)->text();
    }
    return checked;
}

// Parses the request body as JSON and returns its "variables" object, or an empty object if either
// is missing. The responders use an "id" key to tell a detail request from a search, which sends
// "search".
QJsonObject variablesOf(const SeenRequest &request)
{
    return QJsonDocument::fromJson(request.body).object().value(QStringLiteral("variables")).toObject();
}

}

// init builds a fresh catalogue, local server, answerer and editor for every test function, and
// cleanup destroys them, so no test sees another's rows, settings or requests.
class TestAniListAssign : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void chosenMatchIsAssignedAndSaved();
    void otherNamesAndCoverAreAssignedAndSaved();
    void saveWaitsForACoverOnItsWay_data();
    void saveWaitsForACoverOnItsWay();
    void genreEquivalents_data();
    void genreEquivalents();
    void refusedDetailsAreShownInPlace();
    void failedSearch_data();
    void failedSearch();

private:
    // Types the title, presses its web button and returns once the editor is usable again.
    void lookUp(const QString &title);
    // Counts the rows in ANIME, so tests can show that nothing was written before Save, or at all
    // after a failure.
    int animeRows() const;

    std::unique_ptr<CatalogueFixture> m_fixture;
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<ScriptedAnswerer> m_answerer;
    std::unique_ptr<frmKanvoroData> m_editor;
};

void TestAniListAssign::initTestCase()
{
    // Qt's test mode sends QStandardPaths to test-only locations, so the settings written below do
    // not touch the user's own.
    QStandardPaths::setTestModeEnabled(true);
    fillFieldNames();
    fillCatalogueDisplayNames();
}

void TestAniListAssign::init()
{
    m_fixture = std::make_unique<CatalogueFixture>();
    QVERIFY(m_fixture->isValid());
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->isListening());
    // Selects AniList and points its address at the local server, so every lookup request arrives
    // at m_server.
    Settings.writeValue(QStringLiteral("LOOKUP"), QStringLiteral("SERVICE"), QStringLiteral("AniList"));
    Settings.writeValue(QStringLiteral("LOOKUP"), QStringLiteral("ANILIST"), m_server->url().toString());
    // The answerer records the message boxes the code shows; tests read shown() and lastText().
    m_answerer = std::make_unique<ScriptedAnswerer>();
    // A new, empty entry; Form_Load must succeed before the form is shown and clicked.
    m_editor = std::make_unique<frmKanvoroData>(EntryRequest{EntryMode::New, {}, {}, {}});
    QVERIFY(m_editor->Form_Load());
    m_editor->show();
}

void TestAniListAssign::cleanup()
{
    m_editor.reset();
    m_answerer.reset();
    m_server.reset();
    m_fixture.reset();
}

void TestAniListAssign::lookUp(const QString &title)
{
    auto *field = child<Quorvel>(*m_editor, "txtTitle");
    field->setText(title);
    // The title field's Web button starts the lookup. The click returns only once the results
    // window or message box it opens has been closed.
    QTest::mouseClick(field->findChild<QToolButton *>(QStringLiteral("Web")), Qt::LeftButton);
    // The editor is disabled while the lookup runs; this waits up to 15 s for it to come back.
    QTRY_VERIFY_WITH_TIMEOUT(m_editor->isEnabled(), 15000);
}

int TestAniListAssign::animeRows() const
{
    return scalar(cnCatalogue(), QStringLiteral("SELECT COUNT(*) FROM ANIME")).toInt();
}

void TestAniListAssign::chosenMatchIsAssignedAndSaved()
{
    // Maps five editor fields to service codes in FIELDMAPPING. Assign fills only mapped fields,
    // so these five are the ones checked afterwards.
    for (const auto &[name, code] : {std::pair{"txtTitle", "TITLE"}, std::pair{"txtTotalEpisodes", "TOTAL"},
                                     std::pair{"lstGenre", "GENRE"}, std::pair{"cboCategory", "CATEGORY"},
                                     std::pair{"elvwWebSite", "LINK"}})
        runSql(cnCatalogue(), QStringLiteral("UPDATE FIELDMAPPING SET MAPTO = ? WHERE NAME = ?"),
               {QString::fromLatin1(code), QString::fromLatin1(name)});
    // One responder serves both steps: requests with an "id" variable get the details, and all
    // others get the two matches.
    m_server->setResponder([](const SeenRequest &request) {
        return LocalHttpServer::reply(200, variablesOf(request).contains(QStringLiteral("id")) ? kBebopMedia : kTwoMatches);
    });

    OnResults results([this](frmSearchResult &window) {
        QCOMPARE(window.windowTitle(), QStringLiteral("Search Results (AniList)"));
        auto *list = child<QTreeWidget>(window, "lvwTitle");
        QCOMPARE(list->topLevelItemCount(), 2);
        QCOMPARE(list->topLevelItem(1)->text(0),
                 QStringLiteral("Cowboy Bebop: Tengoku no Tobira (Cowboy Bebop: The Movie)"));
        // Clicking row 0 sends the detail request for id 1. Assign becomes enabled only after the
        // details arrive, hence the wait.
        clickRow(*list, 0);
        auto *assign = child<QPushButton>(window, "cmdAssign");
        QTRY_VERIFY_WITH_TIMEOUT(assign->isEnabled(), 15000);
        QCOMPARE(variablesOf(m_server->requests().constLast()), (QJsonObject{{QStringLiteral("id"), 1}}));
        const QString information = child<QPlainTextEdit>(window, "txtInfo")->toPlainText();
        // The service's "TV" format appears under the catalogue's category name "TV Series".
        QVERIFY2(information.startsWith(QStringLiteral("Title: Cowboy Bebop\nCategory: TV Series\nEpisodes: 26\n")),
                 qPrintable(information));
        QVERIFY(information.endsWith(QStringLiteral("\n\nDescription: \nBounty hunters & their ship.\n(Source: Sunrise)\n")));
        QTest::mouseClick(assign, Qt::LeftButton);
    });
    lookUp(QStringLiteral("Cowboy Bebop"));
    QVERIFY(results.shown);
    // A failed QCOMPARE inside the step only returns from the lambda. This check stops the test
    // here rather than running on with an unfilled editor.
    if (QTest::currentTestFailed())
        return;

    // The first request was the search, with the typed title as its only variable.
    QCOMPARE(variablesOf(m_server->requests().constFirst()),
             (QJsonObject{{QStringLiteral("search"), QStringLiteral("Cowboy Bebop")}}));
    QCOMPARE(child<Quorvel>(*m_editor, "txtTitle")->text(), QStringLiteral("Cowboy Bebop"));
    QCOMPARE(child<QLineEdit>(*m_editor, "txtTotalEpisodes")->text(), QStringLiteral("26"));
    QCOMPARE(child<QComboBox>(*m_editor, "cboCategory")->currentText(), QStringLiteral("TV Series"));
    // The service's "Sci-Fi" is the catalogue's "Science -Fiction".
    QCOMPARE(checkedGenres(*child<QListWidget>(*m_editor, "lstGenre")),
             (QStringList{QStringLiteral("Action"), QStringLiteral("Adventure"), QStringLiteral("Science -Fiction")}));
    // An empty last text means Assign raised no warning.
    QCOMPARE(m_answerer->lastText(), QString());
    auto *sites = child<Pavlane>(*m_editor, "elvwWebSite");
    QCOMPARE(sites->lineCount(), 1);
    // Pavlane cells are addressed from 1, as the loop over other names also shows.
    QCOMPARE(sites->cellText(1, 1), QStringLiteral("https://anilist.co/anime/1"));
    QCOMPARE(animeRows(), 0); // Assign only fills the editor

    QTest::mouseClick(child<QPushButton>(*m_editor, "cmdSave"), Qt::LeftButton);
    QCOMPARE(m_editor->result(), int(QDialog::Accepted));
    // The four columns are joined with '|' so that one comparison checks everything Save wrote to
    // ANIME.
    QCOMPARE(scalar(cnCatalogue(), QStringLiteral("SELECT ANIMETITLE || '|' || EPITOTAL || '|' || ANIMECATG || '|' || "
                                                  "ANIMEGENRE FROM ANIME"))
                 .toString(),
             QStringLiteral("Cowboy Bebop|26|0|0, 1, 18"));
    QCOMPARE(scalar(cnCatalogue(), QStringLiteral("SELECT WEBSITE FROM WEBSITE")).toString(),
             QStringLiteral("https://anilist.co/anime/1"));
}

// Records what assigning asks of the editor, for the genre equivalents.
class GenreTarget final : public LookupTarget
{
public:
    QStringList genres;
    QStringList ticked;
    // Only tickGenre does any work. Returning false for a name missing from genres is what
    // assignMappedFields reports as a warning in the test rows.
    QWidget *lookupWindow() override { return nullptr; }
    void setFieldText(const QString &, const QString &) override {}
    bool tickGenre(const QString &genre) override
    {
        if (!genres.contains(genre))
            return false;
        ticked.append(genre);
        return true;
    }
    bool chooseCategory(const QString &) override { return false; }
    void appendSong(const QString &, const QString &, const QString &) override {}
    void appendWebSite(const QString &) override {}
    void setOptionalValue(int, const QString &) override {}
    void addOtherNames(const QList<OtherName> &) override {}
    void fetchCover(const QString &) override {}
};

void TestAniListAssign::otherNamesAndCoverAreAssignedAndSaved()
{
    // The names and the cover are mapped from the start; the episodes are mapped so Assign has more to do.
    runSql(cnCatalogue(), QStringLiteral("UPDATE FIELDMAPPING SET MAPTO = 'TOTAL' WHERE NAME = 'txtTotalEpisodes'"));
    // The cover URL points at the local server, so the fetch lands on the responder's "/cover/"
    // branch.
    const QString cover = m_server->url(QStringLiteral("/cover/bx101921.png")).toString();
    // Building the body with QJsonObject encodes the non-ASCII native title and the control
    // character inside the second synonym. The editor is expected to show that synonym as "Kaguya
    // -sama".
    const QByteArray media = QJsonDocument(QJsonObject{
        {u"data"_s, QJsonObject{{u"Media"_s, QJsonObject{
            {u"id"_s, 101921},
            {u"title"_s, QJsonObject{{u"romaji"_s, u"Kaguya-sama wa Kokurasetai"_s},
                                     {u"english"_s, u"Kaguya-sama: Love Is War"_s},
                                     {u"native"_s, u"\u304b\u3050\u3084\u69d8\u306f\u544a\u3089\u305b\u305f\u3044"_s}}},
            {u"synonyms"_s, QJsonArray{u"Love is War"_s, u"Kaguya\u0007-sama"_s}},
            {u"coverImage"_s, QJsonObject{{u"large"_s, cover}}},
            {u"episodes"_s, 12}}}}}}).toJson();
    const QByteArray matches = R"({"data":{"Page":{"media":[{"id":101921,"title":{"romaji":"Kaguya-sama wa Kokurasetai"}}]}}})";
    m_server->setResponder([&](const SeenRequest &request) {
        // Cover paths get a PNG body with the image/png type. All other requests are told apart by
        // the "id" variable, as in the first test.
        if (request.path.startsWith("/cover/"))
            return LocalHttpServer::reply(200, QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGM4IWcDRwzEcQDgQxIh0JD36gAAAABJRU5ErkJggg=="), "image/png");
        return LocalHttpServer::reply(200, variablesOf(request).contains(QStringLiteral("id")) ? media : matches);
    });
    OnResults results([](frmSearchResult &window) {
        clickRow(*child<QTreeWidget>(window, "lvwTitle"), 0);
        auto *assign = child<QPushButton>(window, "cmdAssign");
        QTRY_VERIFY_WITH_TIMEOUT(assign->isEnabled(), 15000);
        QTest::mouseClick(assign, Qt::LeftButton);
    });
    lookUp(QStringLiteral("Kaguya-sama: Love Is War"));
    QVERIFY(results.shown);
    if (QTest::currentTestFailed())
        return;

    // The title keeps its own name; the others are added, cleaned, each once.
    auto *names = child<Pavlane>(*m_editor, "elvwOtherNames");
    QStringList lines;
    // Each line is joined as name and kind, so one list comparison checks both columns and their
    // order.
    for (int index = 1; index <= names->lineCount(); ++index)
        lines << names->cellText(index, 1) + u'|' + names->cellText(index, 2);
    QCOMPARE(lines, (QStringList{u"Kaguya-sama wa Kokurasetai|Romaji"_s,
                                 u"\u304b\u3050\u3084\u69d8\u306f\u544a\u3089\u305b\u305f\u3044|Native"_s,
                                 u"Love is War|Synonym"_s, u"Kaguya -sama|Synonym"_s}));
    QCOMPARE(child<QLineEdit>(*m_editor, "txtTotalEpisodes")->text(), QStringLiteral("12"));
    auto *picture = child<QLabel>(*m_editor, "picCover");
    // The cover is fetched asynchronously after Assign, so the test waits for the label to get a
    // pixmap.
    QTRY_VERIFY_WITH_TIMEOUT(!picture->pixmap().isNull(), 15000);
    // The last request went to the cover path, so the picture came from the mapped coverImage URL.
    QCOMPARE(m_server->requests().constLast().path, QByteArray("/cover/bx101921.png"));

    QTest::mouseClick(child<QPushButton>(*m_editor, "cmdSave"), Qt::LeftButton);
    QCOMPARE(m_editor->result(), int(QDialog::Accepted));
    // The new entry is expected under the id 'K0001', with all four other names stored.
    QCOMPARE(scalar(cnCatalogue(), QStringLiteral("SELECT count(*) FROM OTHERNAME WHERE ANIMEID = 'K0001'")).toInt(), 4);
    QCOMPARE(Covers::load(cnCatalogue().databaseName(), QStringLiteral("K0001")).size(), QSize(4, 4));
}

void TestAniListAssign::saveWaitsForACoverOnItsWay_data()
{
    const QByteArray png = QByteArray::fromBase64(
        "iVBORw0KGgoAAAANSUhEUgAAAAQAAAAECAIAAAAmkwkpAAAAEElEQVR4nGM4IWcDRwzEcQDgQxIh0JD36gAAAABJRU5ErkJggg==");
    // answer holds the raw bytes written back on the held connection; stopWaiting says whether to
    // press the progress dialog's button; warning is the message expected after Save, or empty for
    // none.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("stopWaiting");
    QTest::addColumn<QString>("warning");
    QTest::newRow("the picture arrives") << LocalHttpServer::reply(200, png, "image/png") << false << QString();
    QTest::newRow("the fetch fails") << LocalHttpServer::reply(404, "gone", "text/plain") << false
                                     << QStringLiteral("The cover could not be fetched: The server answered with HTTP status 404 (Canned).");
    QTest::newRow("the user stops waiting, then saves again")
        << LocalHttpServer::reply(200, png, "image/png") << true << QString();
}

void TestAniListAssign::saveWaitsForACoverOnItsWay()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, stopWaiting);
    QFETCH(QString, warning);
    // A server that holds the picture's request until the test answers it, as a slow one would.
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    QPointer<QTcpSocket> held;
    // QPointer becomes null if the socket is deleted, and the timer checks it before using it.
    connect(&server, &QTcpServer::newConnection, this, [&] { held = server.nextPendingConnection(); });
    const auto answerHeld = [&] {
        // answer is already a complete reply from LocalHttpServer::reply. It is written raw, and
        // then the connection is closed so the download finishes.
        held->write(answer);
        held->disconnectFromHost();
    };
    child<Quorvel>(*m_editor, "txtTitle")->setText(QStringLiteral("Kaguya-sama wa Kokurasetai"));
    // Starts the cover download directly, without a lookup. The title is set so that Save has an
    // entry to store.
    m_editor->findChild<CoverPanel *>()->fetch(QStringLiteral("http://127.0.0.1:%1/cover.png").arg(server.serverPort()));

    bool waited = false;
    QTimer step;
    // Acts only once both Save's progress dialog and the held connection exist. It then either
    // presses the dialog's button or releases the reply.
    connect(&step, &QTimer::timeout, this, [&] {
        auto *box = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (!box || !held)
            return;
        step.stop();
        waited = true;
        if (stopWaiting)
            QTest::mouseClick(box->findChild<QPushButton *>(), Qt::LeftButton);
        else
            answerHeld();
    });
    step.start(10);
    // The click returns only after the wait inside Save has ended, one way or the other.
    QTest::mouseClick(child<QPushButton>(*m_editor, "cmdSave"), Qt::LeftButton);
    QVERIFY(waited);
    auto *picture = child<QLabel>(*m_editor, "picCover");
    if (stopWaiting) {
        // Nothing is saved; the picture still comes, and the next Save keeps it without a wait.
        QVERIFY(m_editor->isVisible());
        QCOMPARE(animeRows(), 0);
        answerHeld();
        QTRY_VERIFY_WITH_TIMEOUT(!picture->pixmap().isNull(), 15000);
        QTest::mouseClick(child<QPushButton>(*m_editor, "cmdSave"), Qt::LeftButton);
    }
    QCOMPARE(m_editor->result(), int(QDialog::Accepted));
    QCOMPARE(scalar(cnCatalogue(), QStringLiteral("SELECT ANIMETITLE FROM ANIME WHERE ANIMEID = 'K0001'")).toString(),
             QStringLiteral("Kaguya-sama wa Kokurasetai"));
    const QImage stored = Covers::load(cnCatalogue().databaseName(), QStringLiteral("K0001"));
    // When the fetch fails, Save still goes ahead and stores an entry with no cover. An empty
    // image loads as 0 by 0, and the warning names the HTTP status.
    QCOMPARE(stored.size(), warning.isEmpty() ? QSize(4, 4) : QSize(0, 0));
    QCOMPARE(m_answerer->lastText(), warning);
}

void TestAniListAssign::genreEquivalents_data()
{
    QTest::addColumn<QString>("answered");
    QTest::addColumn<QString>("settingsLine");
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QString>("warning");

    const QStringList none;
    // The target's list holds "Action", "Science -Fiction" and "Space". The rows cover an exact
    // name, a case-insensitive built-in equivalent, a settings line that overrides it, and two
    // names that end with the warning naming the answered genre.
    QTest::newRow("own name first") << u"Science -Fiction"_s << QString() << QStringList{u"Science -Fiction"_s}
                                    << QString();
    QTest::newRow("delivered equivalent, any case") << u"SCI-FI"_s << QString()
                                                    << QStringList{u"Science -Fiction"_s} << QString();
    QTest::newRow("user's line wins") << u"Sci-Fi"_s << u"Space"_s << QStringList{u"Space"_s} << QString();
    QTest::newRow("unknown genre warns") << u"Slice of Life"_s << QString() << none
                                         << u"'Slice of Life' does not exist in Genre list. Field ignored."_s;
    QTest::newRow("equivalent missing from the list warns") << u"Mahou Shoujo"_s << QString() << none
                                                            << u"'Mahou Shoujo' does not exist in Genre list. "
                                                               "Field ignored."_s;
}

void TestAniListAssign::genreEquivalents()
{
    QFETCH(QString, answered);
    QFETCH(QString, settingsLine);
    QFETCH(QStringList, ticked);
    QFETCH(QString, warning);

    runSql(cnCatalogue(), QStringLiteral("UPDATE FIELDMAPPING SET MAPTO = 'GENRE' WHERE NAME = 'lstGenre'"));
    // An equivalent is written only for rows that supply one, keyed by the answered genre.
    if (!settingsLine.isEmpty())
        Settings.writeValue(QStringLiteral("GENRE EQUIVALENTS"), answered, settingsLine);
    GenreTarget target;
    target.genres = {u"Action"_s, u"Science -Fiction"_s, u"Space"_s};

    QList<ValueWarning> warnings;
    LookupDetails details;
    details.values = {{QStringLiteral("GENRE"), answered}};
    // Calls the field assignment directly with a single GENRE value, without network or editor, so
    // only the genre rules are exercised.
    assignMappedFields(details, target, warnings);

    QCOMPARE(target.ticked, ticked);
    QCOMPARE(warnings.isEmpty() ? QString() : warnings.constFirst().text, warning);
    // One answered genre gives at most one warning.
    QVERIFY(warnings.size() <= 1);
    // Writing an empty line clears the equivalent, so later rows and tests do not inherit it.
    Settings.writeValue(QStringLiteral("GENRE EQUIVALENTS"), answered, QString());
}

void TestAniListAssign::refusedDetailsAreShownInPlace()
{
    runSql(cnCatalogue(), QStringLiteral("UPDATE FIELDMAPPING SET MAPTO = 'TITLE' WHERE NAME = 'txtTitle'"));
    m_server->setResponder([](const SeenRequest &request) {
        // The search succeeds but every detail request is refused.
        return variablesOf(request).contains(QStringLiteral("id")) ? kRefused : LocalHttpServer::reply(200, kTwoMatches);
    });
    OnResults results([](frmSearchResult &window) {
        // Row 1 asks for id 5's details. The refusal text and the rate-limit explanation must
        // appear in the information pane.
        clickRow(*child<QTreeWidget>(window, "lvwTitle"), 1);
        auto *info = child<QPlainTextEdit>(window, "txtInfo");
        QTRY_VERIFY_WITH_TIMEOUT(info->toPlainText().contains(QStringLiteral("Too Many Requests.")), 15000);
        QVERIFY(info->toPlainText().contains(QStringLiteral("AniList is receiving too many requests")));
        // The window is disabled while the detail request runs. Assign must stay disabled
        // afterwards, because no details arrived.
        QTRY_VERIFY(window.isEnabled());
        QVERIFY(!child<QPushButton>(window, "cmdAssign")->isEnabled());
    });
    lookUp(QStringLiteral("Bebop"));
    QVERIFY(results.shown);
    // No message box was raised, and the title stayed as typed because nothing was assigned.
    QVERIFY(m_answerer->shown().isEmpty());
    QCOMPARE(child<Quorvel>(*m_editor, "txtTitle")->text(), QStringLiteral("Bebop"));
}

void TestAniListAssign::failedSearch_data()
{
    QTest::addColumn<QByteArray>("reply");
    // The icon is stored as an int so it can be compared with the recorded message box's icon.
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("textPart");
    // The failures are an empty match list, a 429 refusal, an HTML body that is not JSON (the only
    // Critical case), and a 500 error reported as a connection error.
    QTest::newRow("no match") << LocalHttpServer::reply(200, R"({"data":{"Page":{"media":[]}}})")
                              << int(QMessageBox::Warning)
                              << QStringLiteral("AniList's search engine cannot find what you are looking for.");
    QTest::newRow("rate limit") << kRefused << int(QMessageBox::Warning)
                                << QStringLiteral("AniList is receiving too many requests");
    QTest::newRow("not JSON") << LocalHttpServer::reply(200, "<html>Down for maintenance</html>", "text/html")
                              << int(QMessageBox::Critical) << QStringLiteral("not JSON");
    QTest::newRow("server fault") << LocalHttpServer::reply(500, "oops", "text/plain") << int(QMessageBox::Warning)
                                  << QStringLiteral("Connection error.");
}

void TestAniListAssign::failedSearch()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, icon);
    QFETCH(QString, textPart);
    runSql(cnCatalogue(), QStringLiteral("UPDATE FIELDMAPPING SET MAPTO = 'TITLE' WHERE NAME = 'txtTitle'"));
    m_server->setReply(reply);
    // The step is empty. OnResults still polls, so a results window would be closed and would set
    // shown, which the next check rules out.
    OnResults results([](frmSearchResult &) {});

    lookUp(QStringLiteral("Bebop"));
    QVERIFY(!results.shown);
    // Exactly one message box is shown, with the expected icon and text, and nothing reaches the
    // editor or the catalogue.
    QCOMPARE(m_answerer->shown().size(), 1);
    QCOMPARE(int(m_answerer->shown().first().icon), icon);
    QVERIFY2(m_answerer->lastText().contains(textPart), qPrintable(m_answerer->lastText()));
    QCOMPARE(child<Quorvel>(*m_editor, "txtTitle")->text(), QStringLiteral("Bebop"));
    QCOMPARE(animeRows(), 0);
}

QTEST_MAIN(TestAniListAssign)
#include "tst_anilistassign.moc"
