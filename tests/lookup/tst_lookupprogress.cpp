// A look-up that waits on a slow service, against stand-ins on 127.0.0.1 that never answer the slow request:
// the box says what it waits for, and Escape gives the window back at once with nothing changed and no message.

#include "appglobals.h"
#include "cataloguefixture.h"
#include "entryeditor.h"
#include "fieldtables.h"
#include "frmkanvorodata.h"
#include "frmsearchresult.h"
#include "localhttpserver.h"
#include "lookupprogress.h"
#include "pavlane.h"
#include "quorvel.h"
#include "scriptedanswerer.h"
#include "standinserver.h"
#include "testsuite.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// A RESULT count of 2 followed by ITEM1 and ITEM2; the results window built from it must list
// exactly two rows.
const QByteArray kTwoTcpMatches = "<OUTPUT><RESULT>2</RESULT>\n<ITEM1>Title 1</ITEM1>\n<ITEM2>Title 2</ITEM2>\n</OUTPUT>";
// The same two matches as a Page of media, each with a romaji title and a null English title, so
// both services list "Title 1" and "Title 2".
const QByteArray kTwoAniListMatches = R"({"data":{"Page":{"media":[
  {"id":1,"title":{"romaji":"Title 1","english":null}},{"id":2,"title":{"romaji":"Title 2","english":null}}]}}})";

// Both stand-ins list two matches for "Two" and never answer anything else: a search for any other title,
// or the details of a match.
class SlowServices
{
public:
    // Each responder looks only at the searched title; every other request goes unanswered, which
    // keeps its connection open and the look-up waiting until Escape cancels it.
    SlowServices()
    {
        m_tcp.setResponder([](const QByteArray &request) {
            if (StandInServer::requestedTitle(request) == "Two")
                return StandInServer::Reply{{kTwoTcpMatches}};
            // The reply with no data and false is the one given to requests this class never
            // answers, such as the details of a match.
            return StandInServer::Reply{{}, false};
        });
        m_http.setResponder([](const SeenRequest &request) {
            // The search text comes from the body's "variables" object; a body that is not a JSON
            // object gives an empty object and so no match.
            const QJsonObject variables
                = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("variables")).toObject();
            if (variables.value(QStringLiteral("search")).toString() == QLatin1String("Two"))
                return LocalHttpServer::reply(200, kTwoAniListMatches);
            // An empty QByteArray goes back for every other request, the HTTP counterpart of the
            // unanswered TCP reply.
            return QByteArray();
        });
    }

    // Writes the service name and the AniList URL into the LOOKUP settings and sets the TCP host
    // and port globals, so a look-up started afterwards reaches these servers.
    void choose(const QString &service)
    {
        Settings.writeValue(QStringLiteral("LOOKUP"), QStringLiteral("SERVICE"), service);
        Settings.writeValue(QStringLiteral("LOOKUP"), QStringLiteral("ANILIST"), m_http.url().toString());
        InfoServer = QStringLiteral("127.0.0.1");
        InfoPort = m_tcp.portText();
    }

    // Whether some request still holds a connection open: a cancelled one must have dropped it.
    bool connectionsOpen() const
    {
        // Open connections are found as QTcpSocket children of either server object, so only
        // sockets still in ConnectedState count.
        for (const QObject *server : {static_cast<const QObject *>(&m_tcp), static_cast<const QObject *>(&m_http)}) {
            for (const QTcpSocket *socket : server->findChildren<QTcpSocket *>()) {
                if (socket->state() == QAbstractSocket::ConnectedState)
                    return true;
            }
        }
        return false;
    }

    // Requests seen by both servers together; tests compare it before and after Escape to show
    // that nothing was sent again.
    int requests() const { return int(m_tcp.requests().size() + m_http.requests().size()); }

private:
    StandInServer m_tcp;
    LocalHttpServer m_http;
};

// The look-up's box over `window` once it shows.
QDialog *progressBox(const QWidget &window)
{
    // A box that exists but is hidden counts as absent, so QTRY_VERIFY on this waits until the box
    // is actually visible.
    auto *box = window.findChild<QDialog *>(QStringLiteral("prgLookup"));
    return box && box->isVisible() ? box : nullptr;
}

// Escape goes to the widget that has the box's focus when there is one, otherwise to the box
// itself, as a user's key press would.
void pressEscape(QDialog *box)
{
    QWidget *focus = box->focusWidget();
    QTest::keyClick(focus ? focus : box, Qt::Key_Escape);
}

}

// Each data row gets a fresh fixture, servers, answerer and editor, made in init and destroyed in
// cleanup.
class TestLookupProgress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void escapeCancelsTheSearch_data();
    void escapeCancelsTheSearch();
    void escapeCancelsReadingDetails_data();
    void escapeCancelsReadingDetails();

private:
    void pressWebButton(const QString &title);
    // Every value the user sees in the editor's fields and grids.
    QStringList editorFields() const;

    std::unique_ptr<CatalogueFixture> m_fixture;
    std::unique_ptr<SlowServices> m_services;
    std::unique_ptr<ScriptedAnswerer> m_answerer;
    std::unique_ptr<frmKanvoroData> m_editor;
};

void TestLookupProgress::initTestCase()
{
    // Test mode points QStandardPaths at test locations, keeping the user's real settings and data
    // out of the run.
    QStandardPaths::setTestModeEnabled(true);
    fillFieldNames();
    fillCatalogueDisplayNames();
}

void TestLookupProgress::init()
{
    // The catalogue fixture must be valid before the editor loads from it, so it is made first and
    // checked.
    m_fixture = std::make_unique<CatalogueFixture>();
    QVERIFY(m_fixture->isValid());
    m_services = std::make_unique<SlowServices>();
    m_answerer = std::make_unique<ScriptedAnswerer>();
    // The editor opens as a new entry and must become the active window, or Escape sent to it
    // would go elsewhere.
    m_editor = std::make_unique<frmKanvoroData>(EntryRequest{EntryMode::New, {}, {}, {}});
    QVERIFY(m_editor->Form_Load());
    QVERIFY(showActive(*m_editor));
}

void TestLookupProgress::cleanup()
{
    // Teardown runs in the reverse order of init, so the editor is destroyed before the servers
    // and fixture.
    m_editor.reset();
    m_answerer.reset();
    m_services.reset();
    m_fixture.reset();
}

void TestLookupProgress::pressWebButton(const QString &title)
{
    // Sets the title and a total of 12 episodes, then clicks the "Web" tool button inside the
    // title field, which starts the look-up.
    auto *field = child<Quorvel>(*m_editor, "txtTitle");
    field->setText(title);
    child<QLineEdit>(*m_editor, "txtTotalEpisodes")->setText(QStringLiteral("12"));
    QTest::mouseClick(field->findChild<QToolButton *>(QStringLiteral("Web")), Qt::LeftButton);
}

QStringList TestLookupProgress::editorFields() const
{
    // Taken once before a look-up and once after; equal snapshots show that a cancelled look-up
    // changed nothing the user can see.
    QStringList fields;
    fields << child<Quorvel>(*m_editor, "txtTitle")->text();
    for (const char *name : {"txtTotalEpisodes", "txtDLEpisodes", "txtCopiedEpisodes"})
        fields << child<QLineEdit>(*m_editor, name)->text();
    for (const char *name : {"cboCategory", "cboStatus", "cboRating"})
        fields << child<QComboBox>(*m_editor, name)->currentText();
    fields << child<QPlainTextEdit>(*m_editor, "txtComment")->toPlainText();
    const auto *genres = child<QListWidget>(*m_editor, "lstGenre");
    for (int row = 0; row < genres->count(); ++row) {
        if (genres->item(row)->checkState() == Qt::Checked)
            fields << genres->item(row)->text();
    }
    for (const char *name : {"elvwMusic", "elvwWebSite"})
        fields << QString::number(child<Pavlane>(*m_editor, name)->lineCount());
    return fields;
}

void TestLookupProgress::escapeCancelsTheSearch_data()
{
    QTest::addColumn<QString>("service");
    // Each service is cancelled twice: once after the box has shown and once at once, while only
    // the disabled editor waits.
    QTest::addColumn<bool>("inTheBox"); // else at once, in the waiting editor, before the box shows
    QTest::newRow("title service over TCP, in the box") << QStringLiteral("AnimeNfo") << true;
    QTest::newRow("AniList, in the box") << QStringLiteral("AniList") << true;
    QTest::newRow("title service over TCP, at once") << QStringLiteral("AnimeNfo") << false;
    QTest::newRow("AniList, at once") << QStringLiteral("AniList") << false;
}

void TestLookupProgress::escapeCancelsTheSearch()
{
    QFETCH(QString, service);
    QFETCH(bool, inTheBox);
    m_services->choose(service);
    pressWebButton(QStringLiteral("Blue Sky Tale"));
    const QStringList before = editorFields();
    // The editor is disabled as soon as the web button is pressed, before any box has shown.
    QVERIFY(!m_editor->isEnabled());

    if (inTheBox) {
        QTRY_VERIFY(progressBox(*m_editor));
        QDialog *box = progressBox(*m_editor);
        QCOMPARE(child<QLabel>(*box, "lblProgress")->text(),
                 QString(QStringLiteral("Looking up 'Blue Sky Tale' on ") + service
                         + QStringLiteral("...\nSearching for matching titles.")));
        // While the box shows, exactly one request has gone out and its connection is still held
        // open by the unanswered server.
        QVERIFY(box->isEnabled());
        QCOMPARE(m_services->requests(), 1);
        QVERIFY(m_services->connectionsOpen());
        pressEscape(box);
        // The editor must be enabled directly after the key press, with no waiting.
        QVERIFY(m_editor->isEnabled());
    } else {
        // Escape is sent to the waiting editor before the box's delay runs out; it must still
        // cancel, which QTRY allows time for.
        QTest::keyClick(m_editor.get(), Qt::Key_Escape);
        QTRY_VERIFY(m_editor->isEnabled());
    }
    QTRY_COMPARE(QApplication::activeWindow(), m_editor.get()); // the keys are the editor's again
    QVERIFY(!progressBox(*m_editor));
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QTRY_VERIFY(!m_services->connectionsOpen());
    // Waiting past the box's show delay plus 50 ms catches a box, or a late reply, that would
    // still arrive after the cancel.
    QTest::qWait(LookupProgress::kShowAfterMs + 50); // nothing shows or is delivered late
    QVERIFY(!progressBox(*m_editor));
    QCOMPARE(editorFields(), before);
    QVERIFY(m_answerer->shown().isEmpty());
    // The only modal widget left, if any, is the editor itself.
    QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == m_editor.get());
}

void TestLookupProgress::escapeCancelsReadingDetails_data()
{
    QTest::addColumn<QString>("service");
    QTest::newRow("title service over TCP") << QStringLiteral("AnimeNfo");
    QTest::newRow("AniList") << QStringLiteral("AniList");
}

void TestLookupProgress::escapeCancelsReadingDetails()
{
    QFETCH(QString, service);
    m_services->choose(service);
    // Stays false if the results window never showed, which would otherwise let the test pass
    // without checking anything.
    bool ran = false;
    QTimer poll;
    // The results window runs its own event loop, so the test acts on it from this 10 ms timer
    // rather than after pressWebButton returns.
    connect(&poll, &QTimer::timeout, this, [&] {
        auto *window = qobject_cast<frmSearchResult *>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        poll.stop();
        ran = true;
        auto *list = child<QTreeWidget>(*window, "lvwTitle");
        QCOMPARE(list->topLevelItemCount(), 2);
        // Clicking the second row asks for the details of "Title 2", which neither server answers,
        // so the box shows over the results window.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->topLevelItem(1)).center());
        QVERIFY(!window->isEnabled());
        QTRY_VERIFY(progressBox(*window));
        QDialog *box = progressBox(*window);
        QCOMPARE(child<QLabel>(*box, "lblProgress")->text(),
                 QString(QStringLiteral("Looking up 'Title 2' on ") + service
                         + QStringLiteral("...\nReading the title's details.")));
        QVERIFY(m_services->connectionsOpen());
        // Request count at the moment of Escape, compared after a 50 ms wait.
        const int requests = m_services->requests();

        pressEscape(box);
        QVERIFY(window->isEnabled());
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QVERIFY(window->isVisible());
        QVERIFY(!progressBox(*window));
        QTRY_VERIFY(!m_services->connectionsOpen());
        QTest::qWait(50);
        QCOMPARE(m_services->requests(), requests); // nothing asked again behind the user's back
        QVERIFY(child<QPlainTextEdit>(*window, "txtInfo")->toPlainText().isEmpty());
        // Assign stays disabled because no details were read.
        QVERIFY(!child<QPushButton>(*window, "cmdAssign")->isEnabled());
        // Rejecting the results window ends its event loop so the look-up can hand the editor
        // back.
        window->reject();
    });
    poll.start(10);
    pressWebButton(QStringLiteral("Two"));
    const QStringList before = editorFields();
    // Allows up to 15 s for the whole look-up, including the results window that the timer drives.
    QTRY_VERIFY_WITH_TIMEOUT(m_editor->isEnabled(), 15000);
    QVERIFY(ran);
    QCOMPARE(editorFields(), before);
    QVERIFY(m_answerer->shown().isEmpty());
}

QTEST_MAIN(TestLookupProgress)
#include "tst_lookupprogress.moc"
