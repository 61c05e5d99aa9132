/*
 * Drives the torrent-links window end to end against FeedServer. initTestCase serves fixed feeds
 * and routes link opening and the entry editor through test seams. init resets the catalogue to a
 * single owned title. Most tests call grab, which points TorrentFeed at a served path, answers the
 * confirmation with Ok, clicks Grab and waits until the caption stops ending in an ellipsis.
 * ScriptedAnswerer queues button answers and records every message box, which the tests read back.
 * ModalProbe catches the entry editor while it runs modally, and cleanup waits for the single
 * window instance to go, so each test gets a new window.
 */
#include "appglobals.h"
#include "cataloguefixture.h"
#include "entryeditor.h"
#include "feedfixture.h"
#include "feedserver.h"
#include "frmtorrent.h"
#include "linkopener.h"
#include "quorvel.h"
#include "releaselistmodel.h"
#include "scriptedanswerer.h"
#include "sql.h"

#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QFont>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>

namespace {

// Acts on the next modal dialog once it is up (the entry editor runs modally), then lets the test go on.
class ModalProbe
{
public:
    // The event loop keeps running inside the modal dialog, so this 10 ms timer fires while the
    // click that opened the editor is still blocked. The timer stops at the first modal dialog it
    // finds, so act runs at most once.
    explicit ModalProbe(std::function<void(QDialog *)> act)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, act] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                m_timer.stop();
                m_seen = true;
                act(dialog);
            }
        });
        m_timer.start(10);
    }
    // Stays false if no modal dialog ever came up; the tests check this after the click returns.
    bool seen() const { return m_seen; }

private:
    QTimer m_timer;
    bool m_seen = false;
};

QString editorTitle(QDialog *editor)
{
    // The title field is looked up as a Quorvel rather than a QLineEdit. The editor must therefore
    // hold a child of that type named txtTitle.
    return editor->findChild<Quorvel *>(QStringLiteral("txtTitle"))->text();
}

QString editorText(QDialog *editor, const char *name)
{
    return editor->findChild<QLineEdit *>(QString::fromLatin1(name))->text();
}

}

class TestFrmTorrent : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void grabListsAndMarksReleases();
    void cancelledGrabFetchesNothing();
    void addAndUpdateOpenTheEditor();
    void rssReleasesOpenTheEditorBySeries();
    void doubleClickOpensOnlyWebAndMagnet_data();
    void doubleClickOpensOnlyWebAndMagnet();
    void failedGrabRecovers();
    void grabOfSeveralFeedsCanStopAndKeepsTheList();
    void failedFeedsLeaveTheOthersListed_data();
    void failedFeedsLeaveTheOthersListed();
    void titleAddedFromTheWindowIsMarkedAtOnce();
    void updateOfAnotherSeasonNamesTheSeries_data();
    void updateOfAnotherSeasonNamesTheSeries();
    void showingAgainBringsTheWindowBack();
    void defaultSizeShowsEveryColumn();

private:
    frmTorrent *grab(const QString &path);
    void selectRow(frmTorrent *window, int row);
    template<class T>
    T *control(frmTorrent *window, const char *name)
    {
        return window->findChild<T *>(QString::fromLatin1(name));
    }

    // The catalogue database that every test shares; init empties ANIME before each test.
    CatalogueFixture m_catalogue;
    FeedServer m_server;
    ScriptedAnswerer m_answerer;
    // Every URL the link-opener seam received, in order; init clears it.
    QList<QUrl> m_opened;
};

void TestFrmTorrent::initTestCase()
{
    // A fixed English locale, so the texts the window formats match the English strings compared
    // below.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(m_catalogue.isValid());
    QVERIFY(m_server.isListening());
    // Links are recorded instead of opened, and the seam reports each one as opened by returning
    // true.
    setLinkOpener([this](const QUrl &url) {
        m_opened.append(url);
        return true;
    });
    // As the main window does: Add and Update reach the editor through the seam it sets.
    setEntryOpener([](QWidget *parent, const EntryRequest &request) { openEntryEditor(parent, request); });

    // The first release carries version 2, which the listed title shows as ' - Version 2'. The
    // second release's episode range 01-13 is what Add later turns into 13 episodes.
    FeedRelease bleach = feedRelease(QStringLiteral("BLEACH"), QStringLiteral("12"));
    bleach.version = QStringLiteral("2");
    m_server.serve(QStringLiteral("/feed"),
                   feedXml({bleach, feedRelease(QStringLiteral("Monster"), QStringLiteral("01-13")),
                            feedRelease(QStringLiteral("Naruto"), QStringLiteral("7"))}));
    m_server.serve(QStringLiteral("/rss"),
                   rssXml({{QStringLiteral("[SubsPlease] Sousou no Frieren - 07 (1080p) [A1B2C3D4].mkv"),
                            QStringLiteral("https://tracker.test/1.torrent"), QString()},
                           {QStringLiteral("[Erai-raws] Kusuriya no Hitorigoto - 03 [1080p][Multi].mkv"),
                            QStringLiteral("https://tracker.test/2.torrent"), QString()}}));
    // /gone answers 404, which a Grab turns into an error report. /stall is read but never
    // answered, so a Grab can be caught while it is still loading.
    m_server.serve(QStringLiteral("/gone"), "Not here", 404);
    m_server.stall(QStringLiteral("/stall"));
}

void TestFrmTorrent::init()
{
    // Only ANIME is emptied here. The one title left differs from the feed's first series only by
    // case, which is why row 0 of /feed counts as owned.
    runSql(m_catalogue.db(), QStringLiteral("DELETE FROM ANIME"));
    // Status 1: a completed title would ask about its counts while the editor loads.
    m_catalogue.addTitle(QStringLiteral("B0001"), QStringLiteral("Bleach"), 0, 1);
    m_answerer.clear();
    m_opened.clear();
}

void TestFrmTorrent::cleanup()
{
    // The instance may clear only after events run, hence the QTRY wait. It makes sure the next
    // test's showFor builds a fresh window.
    if (frmTorrent *window = frmTorrent::instance())
        window->close();
    QTRY_VERIFY(!frmTorrent::instance());
}

frmTorrent *TestFrmTorrent::grab(const QString &path)
{
    // TorrentFeed is the global address the Grab reads. The Ok answer is queued before the click
    // because the confirmation question is shown during it.
    TorrentFeed = m_server.url(path).toString();
    frmTorrent *window = frmTorrent::showFor(nullptr);
    m_answerer.queueButton(QMessageBox::Ok);
    QTest::mouseClick(control<QPushButton>(window, "cmdGrab"), Qt::LeftButton);
    // QTRY macros return from the enclosing function when they fail, so they sit in a lambda and
    // grab can still return a pointer. A caption ending in '...' means loading is still going on;
    // the wait lasts up to 30 seconds.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(!window->windowTitle().endsWith(QStringLiteral("...")), 30000); }();
    return window;
}

void TestFrmTorrent::selectRow(frmTorrent *window, int row)
{
    auto *list = control<QTreeView>(window, "lvwTorrent");
    // Clicks the centre of the Title cell, so the view's own selection handling sets the current
    // row, which is then checked.
    const QRect cell = list->visualRect(window->model()->index(row, ReleaseListModel::Title));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(list->currentIndex().row(), row);
}

void TestFrmTorrent::grabListsAndMarksReleases()
{
    frmTorrent *window = grab(QStringLiteral("/feed"));
    // value(0) gives a default Shown when nothing was shown, so the size check below reports the
    // real problem instead of an out-of-range access.
    const ScriptedAnswerer::Shown question = m_answerer.shown().value(0);
    QCOMPARE(m_answerer.shown().size(), 1);
    QCOMPARE(question.icon, QMessageBox::Information);
    QCOMPARE(question.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    // The host named in the question comes from the feed address, which is the local test server
    // here.
    QCOMPARE(question.text,
             QStringLiteral("This process will take some time depending on the number of new anime torrent links on "
                            "127.0.0.1. Please wait till it finishes.\r\n\r\nNOTE: Kanvoro List might come into 'Not "
                            "Responding' state during this process."));
    QCOMPARE(window->windowTitle(), QStringLiteral("BitTorrent Links (127.0.0.1) - 3 anime torrents loaded"));

    ReleaseListModel *model = window->model();
    QCOMPARE(model->rowCount(), 3);
    const QModelIndex owned = model->index(0, ReleaseListModel::Title);
    // Row 0 is owned because the catalogue holds the same series in other case. The version is
    // appended to the title.
    QCOMPARE(owned.data().toString(), QStringLiteral("BLEACH - Version 2"));
    // The Number column counts from 1, so row 2 shows 3.
    QCOMPARE(model->index(2, ReleaseListModel::Number).data().toString(), QStringLiteral("3"));
    // An owned row is bold and orange in every column, while row 1, which is not owned, stays
    // plain.
    for (int column = 0; column < ReleaseListModel::ColumnCount; ++column) {
        QVERIFY(model->index(0, column).data(Qt::FontRole).value<QFont>().bold());
        QCOMPARE(model->index(0, column).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 128, 0));
        QVERIFY(!model->index(1, column).data(Qt::FontRole).value<QFont>().bold());
    }
    auto *list = control<QTreeView>(window, "lvwTorrent");
    QVERIFY(list->isEnabled());
    // After a successful Grab the first row is current, and both Add and Update are enabled.
    QCOMPARE(list->currentIndex().row(), 0);
    QVERIFY(control<QPushButton>(window, "cmdAdd")->isEnabled());
    QVERIFY(control<QPushButton>(window, "cmdUpdate")->isEnabled());
}

void TestFrmTorrent::cancelledGrabFetchesNothing()
{
    TorrentFeed = m_server.url(QStringLiteral("/feed")).toString();
    frmTorrent *window = frmTorrent::showFor(nullptr);
    // The count is taken before the click, so only requests caused by this Grab would change it.
    const int requests = m_server.requestCount();
    m_answerer.queueButton(QMessageBox::Cancel);
    QTest::mouseClick(control<QPushButton>(window, "cmdGrab"), Qt::LeftButton);
    // One pass of events gives a Grab that went ahead the chance to send its request. Cancel must
    // leave the request count and the caption unchanged, and Add disabled.
    QCoreApplication::processEvents();
    QCOMPARE(m_server.requestCount(), requests);
    QCOMPARE(window->windowTitle(), window->baseCaption());
    QVERIFY(!control<QPushButton>(window, "cmdAdd")->isEnabled());
}

void TestFrmTorrent::addAndUpdateOpenTheEditor()
{
    // Two more titles contain the row-2 series name, one at the start of a longer title and one
    // inside it. Update has to choose between them.
    m_catalogue.addTitle(QStringLiteral("N0009"), QStringLiteral("Naruto Shippuden"), 0, 1);
    m_catalogue.addTitle(QStringLiteral("A0002"), QStringLiteral("Best of NARUTO"), 0, 1);
    // Every title gets counts of 3 total, 2 downloaded and 1 copied, so Update's raise is visible
    // afterwards.
    runSql(m_catalogue.db(), QStringLiteral("UPDATE ANIME SET EPITOTAL = 3, EPIDL = 2, EPICOPIED = 1"));
    frmTorrent *window = grab(QStringLiteral("/feed"));
    // Drops the Grab's question, so lastText and value(0) refer to what Add shows.
    m_answerer.clear();

    // An owned series in the feed's own spelling is refused, and no editor opens.
    QTest::mouseClick(control<QPushButton>(window, "cmdAdd"), Qt::LeftButton);
    // Row 0 is current after the Grab. The refusal quotes the feed's capitalised spelling, not the
    // catalogue's.
    QCOMPARE(m_answerer.lastText(), QStringLiteral("'BLEACH' already exists."));
    QCOMPARE(m_answerer.shown().value(0).icon, QMessageBox::Warning);

    // A new series: the editor starts a title with the last episode of the range.
    selectRow(window, 1);
    QString title, total, downloaded;
    {
        ModalProbe probe([&](QDialog *editor) {
            title = editorTitle(editor);
            total = editorText(editor, "txtTotalEpisodes");
            downloaded = editorText(editor, "txtDLEpisodes");
            editor->reject();
        });
        QTest::mouseClick(control<QPushButton>(window, "cmdAdd"), Qt::LeftButton);
        QVERIFY(probe.seen());
    }
    QCOMPARE(title, QStringLiteral("Monster"));
    // From the range 01-13, the last episode, 13, becomes both the total and the downloaded count.
    QCOMPARE(total, QStringLiteral("13"));
    QCOMPARE(downloaded, QStringLiteral("13"));

    // Update opens the first key holding the series and raises its counts; Save writes them.
    selectRow(window, 2);
    {
        ModalProbe probe([&](QDialog *editor) {
            title = editorTitle(editor);
            QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("cmdSave")), Qt::LeftButton);
        });
        QTest::mouseClick(control<QPushButton>(window, "cmdUpdate"), Qt::LeftButton);
        QVERIFY(probe.seen());
    }
    // Update opens the first key holding the series: A0002 sorts before N0009, so the longer title
    // containing the name is chosen.
    QCOMPARE(title, QStringLiteral("Best of NARUTO"));
    // Episode 7 raised the total and downloaded counts from 3 and 2 to 7, and the copied count
    // stays 1.
    QCOMPARE(scalar(m_catalogue.db(),
                    QStringLiteral("SELECT EPITOTAL || '/' || EPIDL || '/' || EPICOPIED FROM ANIME WHERE ANIMEID = ?"),
                    {QStringLiteral("A0002")})
                 .toString(),
             QStringLiteral("7/7/1"));

    // Update of a series the catalogue lacks warns and opens nothing.
    selectRow(window, 1);
    m_answerer.clear();
    // Row 1's series is in no catalogue title, so Update warns and no editor opens.
    QTest::mouseClick(control<QPushButton>(window, "cmdUpdate"), Qt::LeftButton);
    QCOMPARE(m_answerer.lastText(), QStringLiteral("'Monster' not found in Kanvoro List."));
}

void TestFrmTorrent::rssReleasesOpenTheEditorBySeries()
{
    // The catalogue holds this series in capitals. Matching ignores case, so row 0 is owned.
    m_catalogue.addTitle(QStringLiteral("S0001"), QStringLiteral("SOUSOU NO FRIEREN"), 0, 1);
    frmTorrent *window = grab(QStringLiteral("/rss"));
    ReleaseListModel *model = window->model();
    QCOMPARE(model->rowCount(), 2);
    // The RSS name is split: the leading bracketed tag becomes Group and the number after ' - '
    // becomes Episode. The resolution stays with the title in brackets, and the last bracketed tag
    // and the extension are dropped.
    QCOMPARE(model->index(0, ReleaseListModel::Title).data().toString(), QStringLiteral("Sousou no Frieren [1080p]"));
    QCOMPARE(model->index(0, ReleaseListModel::Episode).data().toString(), QStringLiteral("07"));
    QCOMPARE(model->index(0, ReleaseListModel::Group).data().toString(), QStringLiteral("SubsPlease"));
    // The size shown is RssEntry's default, because the fixture entries here leave it unset.
    QCOMPARE(model->index(0, ReleaseListModel::Size).data().toString(), QStringLiteral("686.4 MiB"));
    QCOMPARE(model->index(0, ReleaseListModel::Torrent).data().toString(), QStringLiteral("https://tracker.test/1.torrent"));
    QVERIFY(model->index(0, ReleaseListModel::Title).data(Qt::FontRole).value<QFont>().bold());
    QVERIFY(!model->index(1, ReleaseListModel::Title).data(Qt::FontRole).value<QFont>().bold());

    m_answerer.clear();
    QTest::mouseClick(control<QPushButton>(window, "cmdAdd"), Qt::LeftButton);
    // Add refuses with the series name alone, without the resolution suffix the listed title
    // shows.
    QCOMPARE(m_answerer.lastText(), QStringLiteral("'Sousou no Frieren' already exists."));

    selectRow(window, 1);
    QString title, total;
    {
        ModalProbe probe([&](QDialog *editor) {
            title = editorTitle(editor);
            total = editorText(editor, "txtTotalEpisodes");
            editor->reject();
        });
        QTest::mouseClick(control<QPushButton>(window, "cmdAdd"), Qt::LeftButton);
        QVERIFY(probe.seen());
    }
    QCOMPARE(title, QStringLiteral("Kusuriya no Hitorigoto"));
    // Episode 03 gives a total of 3 for the new title.
    QCOMPARE(total, QStringLiteral("3"));
}

void TestFrmTorrent::doubleClickOpensOnlyWebAndMagnet_data()
{
    // address is the single release's torrent link. opened says whether the link seam should
    // receive it, and refused whether one warning is expected.
    QTest::addColumn<QString>("address");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("refused");

    QTest::newRow("web") << "https://tracker.test/a.torrent" << Qt::LeftButton << true << false;
    QTest::newRow("magnet") << "magnet:?xt=urn:btih:0123456789abcdef0123456789abcdef01234567" << Qt::LeftButton
                            << true << false;
    QTest::newRow("local file") << "file:///etc/passwd" << Qt::LeftButton << false << true;
    QTest::newRow("mail") << "mailto:someone@example.test" << Qt::LeftButton << false << true;
    // A right-button double-click opens nothing and shows no warning.
    QTest::newRow("right button") << "https://tracker.test/a.torrent" << Qt::RightButton << false << false;
}

void TestFrmTorrent::doubleClickOpensOnlyWebAndMagnet()
{
    QFETCH(QString, address);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, opened);
    QFETCH(bool, refused);
    // Each data row serves its own single-release feed under the same path; serve replaces the
    // reply the previous row left.
    m_server.serve(QStringLiteral("/one"), feedXml({feedRelease(QStringLiteral("Mushishi"), QStringLiteral("1"), address)}));
    frmTorrent *window = grab(QStringLiteral("/one"));
    m_answerer.clear();

    auto *list = control<QTreeView>(window, "lvwTorrent");
    const QRect cell = list->visualRect(window->model()->index(0, ReleaseListModel::Torrent));
    // Double-clicks the Torrent cell, the column that holds the link.
    QTest::mouseDClick(list->viewport(), button, {}, cell.center());
    QCoreApplication::processEvents();
    // The seam must receive exactly QUrl(address), so the link is passed on as written.
    QCOMPARE(m_opened, opened ? QList<QUrl>{QUrl(address)} : QList<QUrl>());
    QCOMPARE(m_answerer.shown().size(), refused ? 1 : 0);
    if (refused)
        QCOMPARE(m_answerer.lastText(),
                 u'\'' + address + QStringLiteral("' is not a web or magnet address, so it is not opened."));
}

void TestFrmTorrent::failedGrabRecovers()
{
    // After the question comes one critical report. It starts with the HTTP status as the error
    // number and ends with the procedure name.
    frmTorrent *window = grab(QStringLiteral("/gone"));
    QCOMPARE(m_answerer.shown().size(), 2);
    const ScriptedAnswerer::Shown report = m_answerer.shown().at(1);
    QCOMPARE(report.icon, QMessageBox::Critical);
    QVERIFY2(report.text.startsWith(QStringLiteral("Error Number: 404\r\n")), qPrintable(report.text));
    QVERIFY2(report.text.endsWith(QStringLiteral("Procedure: frmTorrent.cmdGrab_Click")), qPrintable(report.text));
    // The window stays usable for another try: Grab is enabled, the list and Add and Update are
    // disabled, and the caption ends in ' - Error'.
    QCOMPARE(window->windowTitle(), window->baseCaption() + QStringLiteral(" - Error"));
    QVERIFY(window->isEnabled());
    QVERIFY(!control<QTreeView>(window, "lvwTorrent")->isEnabled());
    QVERIFY(!control<QPushButton>(window, "cmdAdd")->isEnabled());
    QVERIFY(!control<QPushButton>(window, "cmdUpdate")->isEnabled());
    QVERIFY(control<QPushButton>(window, "cmdGrab")->isEnabled());

    // Add with nothing listed does nothing.
    control<QPushButton>(window, "cmdAdd")->setEnabled(true);
    m_answerer.clear();
    QTest::mouseClick(control<QPushButton>(window, "cmdAdd"), Qt::LeftButton);
    QVERIFY(m_answerer.shown().isEmpty());

    // A second Grab reuses the same window and brings back the list and the buttons.
    QCOMPARE(grab(QStringLiteral("/feed")), window);
    QCOMPARE(window->model()->rowCount(), 3);
    QVERIFY(control<QTreeView>(window, "lvwTorrent")->isEnabled());
    QVERIFY(control<QPushButton>(window, "cmdAdd")->isEnabled());
}

void TestFrmTorrent::grabOfSeveralFeedsCanStopAndKeepsTheList()
{
    frmTorrent *window = grab(QStringLiteral("/feed"));
    const QString loaded = window->windowTitle();
    auto *grabButton = control<QPushButton>(window, "cmdGrab");
    auto *list = control<QTreeView>(window, "lvwTorrent");

    // The second feed never answers: the caption names it, Grab has become Stop, the list shown stays.
    Settings.writeValue(QStringLiteral("ANIMESUKI"), moreFeedsKey(), m_server.url(QStringLiteral("/stall")).toString());
    TorrentFeed = m_server.url(QStringLiteral("/rss")).toString();
    m_answerer.clear();
    m_answerer.queueButton(QMessageBox::Ok);
    QTest::mouseClick(grabButton, Qt::LeftButton);
    // QTRY, because the first feed has to be read before the caption moves on to the second.
    QTRY_COMPARE(window->windowTitle(), window->baseCaption() + QStringLiteral(" - Loading torrents from 127.0.0.1 (2 of 2)..."));
    QCOMPARE(grabButton->text(), QStringLiteral("&Stop"));
    QVERIFY(grabButton->isEnabled());
    // While loading, the rows of the earlier Grab stay shown, with the list disabled.
    QCOMPARE(window->model()->rowCount(), 3);
    QVERIFY(!list->isEnabled());
    QVERIFY(!control<QPushButton>(window, "cmdAdd")->isEnabled());

    // Stop lists what the first feed brought, marked as partial; a stop is no failure.
    QTest::mouseClick(grabButton, Qt::LeftButton);
    QTRY_COMPARE(window->windowTitle(), window->baseCaption() + QStringLiteral(" - 2 anime torrents loaded (partial)"));
    QCOMPARE(grabButton->text(), QStringLiteral("&Grab BitTorrent Links"));
    QCOMPARE(window->model()->rowCount(), 2);
    QCOMPARE(window->model()->index(0, ReleaseListModel::Title).data().toString(),
             QStringLiteral("Sousou no Frieren [1080p]"));
    QVERIFY(list->isEnabled());
    QVERIFY(control<QPushButton>(window, "cmdAdd")->isEnabled());
    QCOMPARE(m_answerer.shown().size(), 1); // the question only

    // Stopped before any feed came: the list and caption shown before stay.
    TorrentFeed = m_server.url(QStringLiteral("/stall")).toString();
    Settings.writeValue(QStringLiteral("ANIMESUKI"), moreFeedsKey(), QString());
    const QString partial = window->windowTitle();
    m_answerer.clear();
    m_answerer.queueButton(QMessageBox::Ok);
    QTest::mouseClick(grabButton, Qt::LeftButton);
    QTRY_COMPARE(grabButton->text(), QStringLiteral("&Stop"));
    QTest::mouseClick(grabButton, Qt::LeftButton);
    QTRY_COMPARE(grabButton->text(), QStringLiteral("&Grab BitTorrent Links"));
    // With nothing read, the previous caption and rows stay as they were.
    QCOMPARE(window->windowTitle(), partial);
    QCOMPARE(window->model()->rowCount(), 2);
    QVERIFY(list->isEnabled());
    QCOMPARE(m_answerer.shown().size(), 1);
    // The full and partial captions differ, so the caption check above shows the earlier caption
    // was kept rather than rewritten.
    QVERIFY(loaded != partial);
}

void TestFrmTorrent::failedFeedsLeaveTheOthersListed_data()
{
    // The first path becomes TorrentFeed and the rest become the extra feeds. rows counts what the
    // feeds that worked listed.
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("failed"); // the feeds the one warning names, one line each

    QTest::newRow("second of two fails") << QStringList{QStringLiteral("/rss"), QStringLiteral("/gone")} << 2
                                         << QStringList{QStringLiteral("/gone")};
    QTest::newRow("first of two fails") << QStringList{QStringLiteral("/gone"), QStringLiteral("/feed")} << 3
                                        << QStringList{QStringLiteral("/gone")};
    // /page answers 200 with HTML, so it fails as a feed even though the request itself succeeds.
    QTest::newRow("a feed that is no feed") << QStringList{QStringLiteral("/feed"), QStringLiteral("/page")} << 3
                                            << QStringList{QStringLiteral("/page")};
    // Two of three fail: only the 2 rows from /rss are listed, and the warning has two lines after
    // its heading.
    QTest::newRow("two of three fail") << QStringList{QStringLiteral("/gone"), QStringLiteral("/rss"),
                                                      QStringLiteral("/page")}
                                       << 2 << QStringList{QStringLiteral("/gone"), QStringLiteral("/page")};
}

void TestFrmTorrent::failedFeedsLeaveTheOthersListed()
{
    QFETCH(QStringList, paths);
    QFETCH(int, rows);
    QFETCH(QStringList, failed);
    m_server.serve(QStringLiteral("/page"), "<html><body>Maintenance</body></html>");
    QStringList more;
    for (const QString &path : paths.mid(1))
        more.append(m_server.url(path).toString());
    // The extra feeds are stored as one space-separated string.
    Settings.writeValue(QStringLiteral("ANIMESUKI"), moreFeedsKey(), more.join(u' '));
    frmTorrent *window = grab(paths.first());
    // Cleared at once, so later tests read only TorrentFeed.
    Settings.writeValue(QStringLiteral("ANIMESUKI"), moreFeedsKey(), QString());

    QCOMPARE(window->model()->rowCount(), rows);
    // Any failed feed marks the count as partial.
    QCOMPARE(window->windowTitle(), window->baseCaption() + QStringLiteral(" - %1 anime torrents loaded (partial)").arg(rows));
    QVERIFY(control<QTreeView>(window, "lvwTorrent")->isEnabled());
    // The question, then one warning (no error report) with a line per failed feed.
    QCOMPARE(m_answerer.shown().size(), 2);
    QCOMPARE(m_answerer.shown().at(1).icon, QMessageBox::Warning);
    // The first line of the warning is a heading. Each later line starts with a failed feed's full
    // URL and ': ', in feed order.
    const QStringList lines = m_answerer.lastText().split(u'\n');
    QCOMPARE(lines.size(), failed.size() + 1);
    for (qsizetype i = 0; i < failed.size(); ++i)
        QVERIFY2(lines.at(i + 1).startsWith(m_server.url(failed.at(i)).toString() + QStringLiteral(": ")),
                 qPrintable(lines.at(i + 1)));
}

void TestFrmTorrent::titleAddedFromTheWindowIsMarkedAtOnce()
{
    // Row 1 of /rss is not owned to begin with.
    frmTorrent *window = grab(QStringLiteral("/rss"));
    ReleaseListModel *model = window->model();
    QVERIFY(!model->index(1, ReleaseListModel::Title).data(Qt::FontRole).value<QFont>().bold());
    selectRow(window, 1);
    {
        // Saving the editor as it opened adds the title to the catalogue.
        ModalProbe probe([](QDialog *editor) {
            QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("cmdSave")), Qt::LeftButton);
        });
        QTest::mouseClick(control<QPushButton>(window, "cmdAdd"), Qt::LeftButton);
        QVERIFY(probe.seen());
    }
    // Without another Grab, row 1 is now bold and orange, row 0 is unchanged, and a second Add is
    // refused.
    QVERIFY(model->index(1, ReleaseListModel::Title).data(Qt::FontRole).value<QFont>().bold());
    QCOMPARE(model->index(1, ReleaseListModel::Episode).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 128, 0));
    QVERIFY(!model->index(0, ReleaseListModel::Title).data(Qt::FontRole).value<QFont>().bold());
    m_answerer.clear();
    QTest::mouseClick(control<QPushButton>(window, "cmdAdd"), Qt::LeftButton);
    QCOMPARE(m_answerer.lastText(), QStringLiteral("'Kusuriya no Hitorigoto' already exists."));
}

void TestFrmTorrent::updateOfAnotherSeasonNamesTheSeries_data()
{
    QTest::addColumn<QString>("release");
    QTest::addColumn<QString>("catalogue"); // the title the catalogue holds
    // release is the single RSS name and catalogue the one title held. An empty message means the
    // editor opens for the release's season.
    QTest::addColumn<QString>("message");   // Update's warning; empty when the editor opens

    // S03E12, the roman numeral III and '2nd Season' each give a season. A catalogue holding only
    // the bare series name matches the series but not that season.
    QTest::newRow("season by S and E, series alone") << "Mob Psycho 100 S03E12 1080p WEB H264-GRP"
                                                     << "Mob Psycho 100"
                                                     << "'Mob Psycho 100' is in the catalogue, but not season 3";
    QTest::newRow("roman numeral, series alone") << "[SubsPlease] Mob Psycho 100 III - 12 (1080p)" << "Mob Psycho 100"
                                                 << "'Mob Psycho 100' is in the catalogue, but not season 3";
    QTest::newRow("ordinal season, series alone") << "[Erai-raws] Oshi no Ko 2nd Season - 05 [1080p]" << "Oshi no Ko"
                                                  << "'Oshi no Ko' is in the catalogue, but not season 2";
    // The catalogue may write the season as a roman numeral, an ordinal, 'Season N' or 'S3', and
    // any of these matches any release form.
    QTest::newRow("season held as a roman numeral") << "Mob Psycho 100 S03E12 1080p WEB H264-GRP"
                                                    << "Mob Psycho 100 III" << "";
    QTest::newRow("season held as an ordinal") << "Mob Psycho 100 S03E12 1080p WEB H264-GRP"
                                               << "Mob Psycho 100 3rd Season" << "";
    QTest::newRow("season held as a word") << "[SubsPlease] Mob Psycho 100 III - 12 (1080p)"
                                           << "Mob Psycho 100 Season 3" << "";
    QTest::newRow("season held as S") << "Mob Psycho 100 S03E12 1080p WEB H264-GRP" << "Mob Psycho 100 S3" << "";
    // The name in parentheses is the one the catalogue holds, and the warning names it.
    QTest::newRow("other title, series alone")
        << "[Judas] Shingeki no Kyojin (Attack on Titan) - S04E28 [1080p]" << "Attack on Titan"
        << "'Attack on Titan' is in the catalogue, but not season 4";
    // No title matches the series, which gives the plain not-found warning.
    QTest::newRow("another series") << "Mob Psycho 100 S03E12 1080p WEB H264-GRP" << "One Punch Man"
                                    << "'Mob Psycho 100' not found in Kanvoro List.";
}

void TestFrmTorrent::updateOfAnotherSeasonNamesTheSeries()
{
    QFETCH(QString, release);
    QFETCH(QString, catalogue);
    QFETCH(QString, message);
    runSql(m_catalogue.db(), QStringLiteral("DELETE FROM ANIME"));
    m_catalogue.addTitle(QStringLiteral("M0001"), catalogue, 0, 1);
    m_server.serve(QStringLiteral("/season"),
                   rssXml({{release, QStringLiteral("https://tracker.test/s.torrent"), QString()}}));
    frmTorrent *window = grab(QStringLiteral("/season"));
    // Bold marking agrees with Update: a row is owned exactly when the editor opens.
    QCOMPARE(window->model()->index(0, ReleaseListModel::Title).data(Qt::FontRole).value<QFont>().bold(),
             message.isEmpty());
    m_answerer.clear();
    bool opened = false;
    {
        ModalProbe probe([&](QDialog *editor) {
            opened = true;
            editor->reject();
        });
        QTest::mouseClick(control<QPushButton>(window, "cmdUpdate"), Qt::LeftButton);
        QCOMPARE(probe.seen(), message.isEmpty());
    }
    QCOMPARE(opened, message.isEmpty());
    // lastText is read only when something was shown; with no message expected, both sides are
    // empty.
    QCOMPARE(m_answerer.shown().isEmpty() ? QString() : m_answerer.lastText(), message);
}

void TestFrmTorrent::showingAgainBringsTheWindowBack()
{
    // showFor on an existing window returns that same window, restored from minimized.
    frmTorrent *window = frmTorrent::showFor(nullptr);
    window->showMinimized();
    QCOMPARE(frmTorrent::showFor(nullptr), window);
    QVERIFY(!window->isMinimized());
    QVERIFY(window->isVisible());

    // Closing during a Grab drops the request: no report, no window left behind.
    TorrentFeed = m_server.url(QStringLiteral("/stall")).toString();
    const int requests = m_server.requestCount();
    m_answerer.queueButton(QMessageBox::Ok);
    QTest::mouseClick(control<QPushButton>(window, "cmdGrab"), Qt::LeftButton);
    // Waits until the stalled request has reached the server, so the close happens while the
    // request is open.
    QTRY_COMPARE(m_server.requestCount(), requests + 1);
    window->close();
    QTRY_VERIFY(!frmTorrent::instance());
    QCoreApplication::processEvents();
    // Only the question was shown; closing the window raised no error report.
    QCOMPARE(m_answerer.shown().size(), 1);
}

void TestFrmTorrent::defaultSizeShowsEveryColumn()
{
    frmTorrent *window = frmTorrent::showFor(nullptr);
    auto *list = control<QTreeView>(window, "lvwTorrent");
    int columns = 0;
    // Sums the widths of the visible columns. At the default size they must fit within the
    // viewport's width.
    for (int column = 0; column < list->model()->columnCount(); ++column) {
        if (!list->isColumnHidden(column))
            columns += list->columnWidth(column);
    }
    QVERIFY2(columns <= list->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(columns).arg(list->viewport()->width())));
}

QTEST_MAIN(TestFrmTorrent)
#include "tst_frmtorrent.moc"
