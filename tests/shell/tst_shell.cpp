/*
 * Tests the program's shell: the settings file, conversion of setting texts to numbers, failure
 * reports and message boxes, file dialogs that remember their folders, the single-copy lock,
 * opening typed addresses, the start-up load, the About box and the splash. Most tests install a
 * ScriptedAnswerer, which records each box or file dialog instead of showing it; tests that must
 * see the real dialogs call Messages::setAnswerer(nullptr) and inspect the box through BoxProbe.
 * Globals such as Settings, AppPath, AppVersion, DBPath and the main-window shower are shared by
 * every test, so tests that change them put them back or close the catalogue before they end.
 */
#include "appglobals.h"
#include "catalogue.h"
#include "errorreport.h"
#include "frmabout.h"
#include "frmsplash.h"
#include "frmvaluewarnings.h"
#include "inifile.h"
#include "linkopener.h"
#include "loadkanvorolist.h"
#include "messages.h"
#include "scriptedanswerer.h"
#include "versionhistory.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <stdexcept>
#include <QtTest>

// Each private slot is one Qt Test case, run in the order declared; a slot ending in _data
// supplies the rows for the slot of the same name.
class TestShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points QStandardPaths at test locations, so nothing here reads or writes the
    // user's own folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The settings file: writing, reading back, keeping foreign lines, and number conversion.
    void settingsFileRoundTrip();
    void settingsFileKeepsOtherLinesAndMatchesNamesWithoutCase();
    void settingsFileRefusesLineBreaksAndKeepsSingleByteText();
    void settingNumbers_data();
    void settingNumbers();

    // Failure reports and message boxes as the user sees them.
    void errorReportText();
    void reportingHandlerReportsAndCleansUp();
    void messageBoxesShowTextAsTyped_data();
    void messageBoxesShowTextAsTyped();
    void reportWithoutWindowOpensOverTheActiveOne();
    void questionsThatEraseDefaultToNo();
    void warningsListClosesOnEnter_data();
    void warningsListClosesOnEnter();

    // File dialogs, the single-copy lock and typed addresses.
    void fileDialogsOpenWhereTheirKindWasLast();
    void secondCopyIsRefused();
    void addressesOpenAsTyped_data();
    void addressesOpenAsTyped();

    // The start-up load in a fresh program folder, good and bad.
    void firstStartCreatesTheCatalogue();
    void badStartsEndTheProgramAndChangeNoFile_data();
    void badStartsEndTheProgramAndChangeNoFile();

    // The About box and the splash window.
    void aboutShowsVersionAndHistory();
    void splashRunsTheLoadOnce();
};

namespace {

// Looks at the next message box the real dialogs show, then answers it with OK.
class BoxProbe
{
public:
    // A real dialog's exec() blocks the test, so the probe must be made before the call that shows
    // the box; its timer then fires inside the box's own event loop every 10 ms. If no box ever
    // appears, polling goes on until the probe is destroyed.
    explicit BoxProbe(std::function<void(QMessageBox *)> look)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, look = std::move(look)] {
            // The active modal widget may be absent or not a message box yet; the null cast then
            // just waits for the next tick.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Stopped before look runs, so the same box is never looked at twice while it closes.
            m_timer.stop();
            look(box);
            // Closing with Ok ends the box's exec(), and the call under test returns.
            box->done(QMessageBox::Ok);
        });
        m_timer.start(10);
    }

private:
    // Owned by the probe, so destroying the probe also ends the polling.
    QTimer m_timer;
};

}

// Writes through one IniFile and reads through a second one on the same path, so the values
// checked come from the file, not from the writer's memory.
void TestShell::settingsFileRoundTrip()
{
    QTemporaryDir dir;
    IniFile ini;
    ini.setFile(dir.filePath(QStringLiteral("kanvorolist.ini")));
    // No file exists yet, so a read gives an empty string rather than a failure.
    QCOMPARE(ini.readValue(QStringLiteral("PREF"), QStringLiteral("SORTBY")), QString()); // no file yet

    ini.writeValue(QStringLiteral("PREF"), QStringLiteral("SORTBY"), QStringLiteral("ANIME.STATUS DESC, 5"));
    ini.writeValue(QStringLiteral("DB"), QStringLiteral("FILENAME"), QStringLiteral("/home/u/my list.db"));
    ini.writeValue(QStringLiteral("PREF"), QStringLiteral("TOP"), QStringLiteral("1440"));
    // A second write to SORTBY replaces its line; the reader sees only the later value.
    ini.writeValue(QStringLiteral("PREF"), QStringLiteral("SORTBY"), QStringLiteral("ANIMETITLE ASC, 2"));

    IniFile again;
    again.setFile(ini.file());
    QCOMPARE(again.readValue(QStringLiteral("PREF"), QStringLiteral("SORTBY")), QStringLiteral("ANIMETITLE ASC, 2"));
    QCOMPARE(again.readValue(QStringLiteral("PREF"), QStringLiteral("TOP")), QStringLiteral("1440"));
    QCOMPARE(again.readValue(QStringLiteral("DB"), QStringLiteral("FILENAME")), QStringLiteral("/home/u/my list.db"));
    // Keys belong to their section: TOP exists under PREF but not under DB.
    QCOMPARE(again.readValue(QStringLiteral("DB"), QStringLiteral("TOP")), QString());
    QCOMPARE(again.readValue(QStringLiteral("HTML"), QStringLiteral("TOP")), QString());
}

// The file is written by hand first, with a comment, a lower-case section, a mixed-case key with
// blanks around '=', and a blank line.
void TestShell::settingsFileKeepsOtherLinesAndMatchesNamesWithoutCase()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kanvorolist.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("; kept comment\n[pref]\nTop = 15\nshow=1\n\n[HTML]\nFONT=Verdana, Arial\n");
    file.close();
    IniFile ini;
    ini.setFile(path);
    // [pref] and Top match PREF and TOP, and the blanks around the value are dropped.
    QCOMPARE(ini.readValue(QStringLiteral("PREF"), QStringLiteral("TOP")), QStringLiteral("15"));
    QCOMPARE(ini.readValue(QStringLiteral("HTML"), QStringLiteral("FONT")), QStringLiteral("Verdana, Arial"));
    // A new key goes at the end of its own section, before the blank line that precedes [HTML], as
    // the expected bytes show.
    ini.writeValue(QStringLiteral("PREF"), QStringLiteral("WIDTH"), QStringLiteral("9000"));
    // Rewriting TOP replaces the whole line with the writer's spelling, TOP=30, while the section
    // header keeps its own [pref].
    ini.writeValue(QStringLiteral("PREF"), QStringLiteral("TOP"), QStringLiteral("30"));
    // The same QFile object, closed after writing, is reopened to read what IniFile left on disk.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(),
             QByteArray("; kept comment\n[pref]\nTOP=30\nshow=1\nWIDTH=9000\n\n[HTML]\nFONT=Verdana, Arial\n"));
}

// Covers two rules: a value holding a line break is refused, and bytes that are not UTF-8 survive
// untouched.
void TestShell::settingsFileRefusesLineBreaksAndKeepsSingleByteText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kanvorolist.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Written by an older tool in a single-byte encoding: "Pokémon" with é as the byte 0xE9.
    const QByteArray original("[HTML]\nTITLETEXTFONT=Pok\xE9mon Sans\n[PREF]\nTOP=15\n");
    file.write(original);
    file.close();

    IniFile ini;
    ini.setFile(path);
    // The byte 0xE9, not valid UTF-8 here, reads back as é.
    QCOMPARE(ini.readValue(QStringLiteral("HTML"), QStringLiteral("TITLETEXTFONT")), QStringLiteral("Pokémon Sans"));
    // A line break would start a line of its own: refused, and neither the file nor memory changes.
    QVERIFY_THROWS_EXCEPTION(Failure, ini.writeValues({{QStringLiteral("PREF"), QStringLiteral("TOP"), QStringLiteral("30")},
                                                       {QStringLiteral("PREF"), QStringLiteral("SORTBY"),
                                                        QStringLiteral("ANIMEID ASC\n[DB]\nFILENAME=/tmp/x")}}));
    // The batch is all or nothing: TOP=30 is valid on its own, yet it stays 15 because the SORTBY
    // value in the same call was refused.
    QCOMPARE(ini.readValue(QStringLiteral("PREF"), QStringLiteral("TOP")), QStringLiteral("15"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is also unchanged byte for byte.
    QCOMPARE(file.readAll(), original);
    file.close();

    // A change elsewhere writes the untouched bytes back as they were.
    ini.writeValue(QStringLiteral("PREF"), QStringLiteral("TOP"), QStringLiteral("30"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The HTML line still holds the single byte 0xE9, not a UTF-8 re-encoding of é.
    QCOMPARE(file.readAll(), QByteArray("[HTML]\nTITLETEXTFONT=Pok\xE9mon Sans\n[PREF]\nTOP=30\n"));
}

// Each row gives a setting text, whether the 32-bit conversion is used, and either the expected
// value or the failure number expected.
void TestShell::settingNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wide");
    QTest::addColumn<int>("value");     // when no failure
    QTest::addColumn<int>("failure");   // 0 when the text converts
    QTest::newRow("plain") << QStringLiteral("1440") << false << 1440 << 0;
    QTest::newRow("blanks") << QStringLiteral(" 7 ") << false << 7 << 0;
    // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    QTest::newRow("half to even down") << QStringLiteral("2.5") << false << 2 << 0;
    QTest::newRow("half to even up") << QStringLiteral("3.5") << false << 4 << 0;
    // The lowest 16-bit value converts; one past the highest, 32768, fails with the out-of-range
    // number.
    QTest::newRow("lowest") << QStringLiteral("-32768") << false << -32768 << 0;
    QTest::newRow("empty") << QString() << false << 0 << 13;
    QTest::newRow("not a number") << QStringLiteral("wide") << false << 0 << 13;
    QTest::newRow("above 16 bits") << QStringLiteral("32768") << false << 0 << 6;
    // The same kind of text that is out of range for 16 bits converts when the wide form is used.
    QTest::newRow("wide window") << QStringLiteral("38400") << true << 38400 << 0;
    QTest::newRow("above 32 bits") << QStringLiteral("3000000000") << true << 0 << 6;
    // nan and the infinities take the out-of-range number, not the number for text that is not a
    // number.
    QTest::newRow("nan") << QStringLiteral("nan") << true << 0 << 6;
    QTest::newRow("inf") << QStringLiteral("inf") << false << 0 << 6;
    QTest::newRow("minus inf") << QStringLiteral("-inf") << true << 0 << 6;
}

// A row expecting a value fails if the call throws; a row expecting a failure fails at the
// QCOMPARE on failure if the call returns.
void TestShell::settingNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, wide);
    QFETCH(int, value);
    QFETCH(int, failure);
    try {
        // The setting's name is passed so a failure can say which setting was wrong; the catch
        // checks that it does.
        const int got = wide ? settingToInt32(text, QStringLiteral("[PREF] TOP"))
                             : settingToInt16(text, QStringLiteral("[PREF] TOP"));
        QCOMPARE(failure, 0);
        QCOMPARE(got, value);
    } catch (const Failure &f) {
        QCOMPARE(f.number(), qint64(failure));
        QVERIFY2(f.description().contains(QStringLiteral("[PREF] TOP")), qPrintable(f.description()));
    }
}

// The report puts each field on its own CRLF-ended line, with an empty line between the
// description and the source.
void TestShell::errorReportText()
{
    QCOMPARE(::errorReportText(QStringLiteral("-2147217865"), QStringLiteral("No table."), QStringLiteral("SQLite"),
                               QStringLiteral("basKanvoroList.LoadKanvoroList")),
             QStringLiteral("Error Number: -2147217865\r\nDescription: No table.\r\n\r\nSource: SQLite\r\n"
                            "Procedure: basKanvoroList.LoadKanvoroList"));
}

// runReporting takes a form name, a procedure name, the work and an optional clean-up, and returns
// whether the work finished without a failure.
void TestShell::reportingHandlerReportsAndCleansUp()
{
    ScriptedAnswerer answers;
    QStringList steps;
    const bool ok = runReporting(
        QStringLiteral("frmFilter"), QStringLiteral("cmdOK_Click"),
        [&] {
            steps << QStringLiteral("work");
            // The hourglass is on while the work runs.
            QVERIFY(QApplication::overrideCursor());
            // ProcName set inside the work replaces the procedure named in the call, so the report
            // reads frmFilter.Nested.
            ProcName = QStringLiteral("Nested"); // a nested procedure names itself last
            throw Failure(19, QStringLiteral("constraint failed"), QStringLiteral("SQLite"));
        },
        [&] {
            steps << QStringLiteral("cleanup");
            // At clean-up time the report has already been shown.
            QCOMPARE(answers.shown().size(), 1); // the report comes before the clean-up
        });
    QVERIFY(!ok);
    QCOMPARE(steps, (QStringList{QStringLiteral("work"), QStringLiteral("cleanup")}));
    // The hourglass is gone once runReporting returns.
    QVERIFY(!QApplication::overrideCursor());
    const ScriptedAnswerer::Shown box = answers.shown().constFirst();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("Kanvoro List"));
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    // The box text is exactly errorReportText built from the failure's fields and form.ProcName.
    QCOMPARE(box.text, ::errorReportText(QStringLiteral("19"), QStringLiteral("constraint failed"),
                                         QStringLiteral("SQLite"), QStringLiteral("frmFilter.Nested")));

    // A failure numbered 0 is no failure to report, but the clean-up still runs.
    answers.clear();
    bool cleaned = false;
    // Failure 0 still makes runReporting return false and still runs the clean-up, but shows no
    // box.
    QVERIFY(!runReporting(QStringLiteral("frmFilter"), QStringLiteral("Form_Load"),
                          [] { throw Failure(0, QString()); }, [&] { cleaned = true; }));
    QVERIFY(cleaned);
    QVERIFY(answers.shown().isEmpty());
    // Work that throws nothing returns true; the clean-up may be left out.
    QVERIFY(runReporting(QStringLiteral("frmFilter"), QStringLiteral("Form_Load"), [] {}));

    // A failure inside long work (an outer hourglass still held) is reported with the ordinary pointer,
    // and the hourglass is back for the rest of the work; an exception of any other kind is reported too.
    answers.clear();
    // The outer call holds its hourglass while the inner one fails with a standard exception.
    QVERIFY(runReporting(QStringLiteral("basKanvoroList"), QStringLiteral("LoadKanvoroList"), [&] {
        QVERIFY(!runReporting(QStringLiteral("basKanvoroList"), QStringLiteral("CreateDB"),
                              [] { throw std::runtime_error("disk full"); }));
        // After the inner report the outer hourglass is on again.
        QVERIFY(QApplication::overrideCursor());
    }));
    QCOMPARE(answers.shown().size(), 1);
    // The box was shown with the ordinary pointer, not the wait pointer.
    QVERIFY(!answers.shown().constFirst().waitPointer);
    // The exception's what() text is part of the report.
    QVERIFY(answers.lastText().contains(QStringLiteral("disk full")));
    // When the outer call ends, no override cursor is left, so the inner call took off only what
    // it put on.
    QVERIFY(!QApplication::overrideCursor());

    // A refusal of the user's input is told plainly: its text alone, no number, source or procedure.
    answers.clear();
    cleaned = false;
    const QString refusal = QStringLiteral("The file 'animelist.xml' is a MyAnimeList export, not a spreadsheet.");
    // A Failure made with usersInput is shown with the Warning icon and its text alone.
    QVERIFY(!runReporting(QStringLiteral("frmImport"), QStringLiteral("Form_Load"),
                          [&] { throw Failure::usersInput(321, refusal); }, [&] { cleaned = true; }));
    QVERIFY(cleaned);
    QCOMPARE(answers.shown().size(), 1);
    QCOMPARE(answers.shown().constFirst().icon, QMessageBox::Warning);
    QCOMPARE(answers.shown().constFirst().title, QStringLiteral("Kanvoro List"));
    QCOMPARE(answers.lastText(), refusal);
    // Carried across a copy, as a failure read on another thread is.
    const Failure copied = Failure(321, refusal).asUsersInput();
    answers.clear();
    reportFailure(QStringLiteral("frmImport"), copied);
    QCOMPARE(answers.lastText(), refusal);
}

// Each row's text holds markup that must appear literally; report picks ShowError over
// Messages::warning.
void TestShell::messageBoxesShowTextAsTyped_data()
{
    QTest::addColumn<bool>("report");
    QTest::addColumn<QString>("text");

    const QString link = QStringLiteral("'<a href=\"file:///tmp/x.desktop\">Series</a>' not found in Kanvoro List.");
    QTest::newRow("warning with a link") << false << link;
    QTest::newRow("error report with a picture")
        << true << QStringLiteral("<img src=\"file:///etc/passwd\"> <b>bold</b>");
    QTest::newRow("script") << false << QStringLiteral("</style><script>alert(1)</script>");
}

void TestShell::messageBoxesShowTextAsTyped()
{
    QFETCH(bool, report);
    QFETCH(QString, text);
    // The real dialogs, not a scripted answerer: what a user would see.
    Messages::setAnswerer(nullptr);
    QString shownText;
    int format = -1;
    bool linksOpen = true;
    // The probe must exist before the call that shows the box.
    const BoxProbe probe([&](QMessageBox *box) {
        // qt_msgbox_label is the object name of the label QMessageBox uses for its text.
        const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        shownText = label->text();
        format = label->textFormat();
        // Links can open only if the label opens external links and does not show plain text.
        linksOpen = label->openExternalLinks() && label->textFormat() != Qt::PlainText;
    });
    if (report)
        ShowError(QStringLiteral("5"), text, QStringLiteral("RSS feed"), QStringLiteral("frmTorrent.cmdGrab_Click"));
    else
        Messages::warning(nullptr, text);
    // Plain text makes the label show the tags as typed instead of rendering them.
    QCOMPARE(format, int(Qt::PlainText));
    QVERIFY(shownText.contains(text));
    QVERIFY(!linksOpen);
}

void TestShell::reportWithoutWindowOpensOverTheActiveOne()
{
    Messages::setAnswerer(nullptr);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Working"));
    // Away from the middle of the screen (the test screen is 800 x 600), where a box would open anyway.
    window.setGeometry(40, 30, 420, 300);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QRect boxFrame;
    // The probe only records where the box stood before closing it.
    const BoxProbe probe([&](QMessageBox *box) { boxFrame = box->frameGeometry(); });
    // ShowError is given no window, so the box places itself by the active window.
    ShowError(QStringLiteral("57"), QStringLiteral("The list could not be written."), QStringLiteral("Kanvoro List"),
              QStringLiteral("frmGenerate.cmdGenerate_Click"));
    QVERIFY(boxFrame.isValid());
    // The box's centre must be within 4 pixels, counted along x plus along y, of the window's
    // centre.
    QVERIFY2((boxFrame.center() - window.frameGeometry().center()).manhattanLength() <= 4,
             qPrintable(QStringLiteral("The box stood at %1,%2.").arg(boxFrame.x()).arg(boxFrame.y())));
}

void TestShell::questionsThatEraseDefaultToNo()
{
    // The real box, as a user meets it: Enter presses the default button.
    Messages::setAnswerer(nullptr);
    // No marks a question whose Yes would erase something; NoButton marks one that erases nothing.
    for (const QMessageBox::StandardButton chosen : {QMessageBox::No, QMessageBox::NoButton}) {
        QString defaultText;
        // Fires 50 ms later inside the box's event loop and presses Return, which triggers the
        // default button.
        QTimer::singleShot(50, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            // The default button's text is kept only to explain a failing check.
            if (box->defaultButton())
                defaultText = box->defaultButton()->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        const bool yes = Messages::askYesNo(nullptr, QStringLiteral("Saving erases these values. Do you want to save?"),
                                            QMessageBox::Question, chosen);
        if (chosen == QMessageBox::No) {
            QVERIFY2(!yes, qPrintable(defaultText));
        } else {
            QVERIFY(yes); // a question that erases nothing keeps Yes under Enter
        }
    }
}

// Return and the number pad's Enter must both accept the list; Escape rejects it.
void TestShell::warningsListClosesOnEnter_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("Enter of the number pad") << int(Qt::Key_Enter) << int(QDialog::Accepted);
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(QDialog::Rejected);
}

void TestShell::warningsListClosesOnEnter()
{
    QFETCH(int, key);
    QFETCH(int, result);
    // Two warnings, so the grid has rows to take focus and keys.
    frmValueWarnings list(nullptr, QStringLiteral("Import Warnings"), QString(),
                          {{2, QStringLiteral("Rating"), QStringLiteral("Record 2: 'six' is not a rating.")},
                           {5, QStringLiteral("Total Episodes"), QStringLiteral("Record 5: '-1' is not a count.")}});
    list.show();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    // The key is sent while focus is inside the grid, where a grid could otherwise consume Return
    // for itself.
    auto *grid = list.findChild<QWidget *>(QStringLiteral("elvwWarnings"));
    QVERIFY(grid);
    grid->setFocus();
    // Focus may land on a child of the grid, such as its viewport, and only after events run,
    // hence the retrying check.
    QTRY_VERIFY(grid->isAncestorOf(QApplication::focusWidget()) || grid == QApplication::focusWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    // The list closed and its result shows which key closed it.
    QVERIFY(!list.isVisible());
    QCOMPARE(list.result(), result);
}

// Points the global Settings at a temporary file, where the last folders are remembered, and
// clears it at the end so later tests do not write there.
void TestShell::fileDialogsOpenWhereTheirKindWasLast()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sheets")) && QDir(dir.path()).mkpath(QStringLiteral("lists")));
    Settings.setFile(dir.filePath(QStringLiteral("kanvorolist.ini")));
    ScriptedAnswerer answerer;
    const QString sheets = QStringLiteral("Excel Files (*.xlsx *.xls)");
    const QString pages = QStringLiteral("HTML Files (*.html)");

    // The queued name is what the next file dialog returns as the user's choice.
    answerer.queueFileName(dir.filePath(QStringLiteral("sheets/list.xlsx")));
    Messages::openFileName(nullptr, QStringLiteral("Import"), QString(), sheets);
    // lastFolder is the folder the dialog was opened in; the first import had nothing to remember.
    QCOMPARE(answerer.lastFolder(), QString()); // nothing chosen before
    answerer.queueFileName(dir.filePath(QStringLiteral("lists/list.html")));
    Messages::saveFileName(nullptr, QStringLiteral("Save"), QString(), pages);

    Messages::openFileName(nullptr, QStringLiteral("Import"), QString(), sheets);
    // Each filter remembers its own folder: sheets for the import filter, lists for the save
    // filter.
    QCOMPARE(answerer.lastFolder(), dir.filePath(QStringLiteral("sheets")));
    Messages::saveFileName(nullptr, QStringLiteral("Save"), QString(), pages);
    QCOMPARE(answerer.lastFolder(), dir.filePath(QStringLiteral("lists")));
    // A cancelled dialog forgets nothing; a folder named by the caller wins; a folder gone is not offered.
    QCOMPARE(Messages::openFileName(nullptr, QStringLiteral("Import"), dir.path(), sheets), QString());
    QCOMPARE(answerer.lastFolder(), dir.path());
    // The remembered sheets folder is deleted, so the next dialog is opened with no folder at all.
    QVERIFY(QDir(dir.filePath(QStringLiteral("sheets"))).removeRecursively());
    Messages::openFileName(nullptr, QStringLiteral("Import"), QString(), sheets);
    QCOMPARE(answerer.lastFolder(), QString());
    Settings.setFile(QString());
}

void TestShell::secondCopyIsRefused()
{
    QTemporaryDir dir;
    const QString lock = dir.filePath(QStringLiteral("kanvorolist.lock"));
    QProcess first;
    // The first probe takes the lock and prints held once it owns it.
    first.start(QStringLiteral(INSTANCE_PROBE), {lock, QStringLiteral("hold")});
    QVERIFY(first.waitForReadyRead(10000));
    QCOMPARE(first.readLine().trimmed(), QByteArray("held"));

    // A second probe checking the same lock while the first holds it exits with 1.
    QCOMPARE(QProcess::execute(QStringLiteral(INSTANCE_PROBE), {lock, QStringLiteral("check")}), 1);

    // The first probe is expected to end once its input is closed, as its exit code of 0 confirms.
    first.closeWriteChannel();
    QVERIFY(first.waitForFinished(10000));
    QCOMPARE(first.exitCode(), 0);
    // Once the first copy has ended, a new one may start.
    QCOMPARE(QProcess::execute(QStringLiteral(INSTANCE_PROBE), {lock, QStringLiteral("check")}), 0);
}

void TestShell::addressesOpenAsTyped_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opened");
    QTest::newRow("bare host") << QStringLiteral(" www.example.com ") << QStringLiteral("http://www.example.com");
    QTest::newRow("full address") << QStringLiteral("https://example.org/a?b=1")
                                  << QStringLiteral("https://example.org/a?b=1");
    QTest::newRow("e-mail") << QStringLiteral("mailto:fan@example.org") << QStringLiteral("mailto:fan@example.org");
    // An empty address opens nothing, returns false and shows no box.
    QTest::newRow("nothing") << QString() << QString();
    QTest::newRow("magnet") << QStringLiteral("magnet:?xt=urn:btih:abc") << QStringLiteral("magnet:?xt=urn:btih:abc");
    QTest::newRow("ftp") << QStringLiteral("ftp://example.org/f") << QStringLiteral("ftp://example.org/f");
    // Refused: each would start a program or open a local file.
    QTest::newRow("local file") << QStringLiteral("file:///etc/passwd") << QString();
    QTest::newRow("absolute path") << QStringLiteral("/usr/bin/xterm") << QString();
    QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << QString();
    QTest::newRow("own scheme") << QStringLiteral("steam://run/1") << QString();
}

void TestShell::addressesOpenAsTyped()
{
    QFETCH(QString, address);
    QFETCH(QString, opened);
    ScriptedAnswerer answers;
    QString handed;
    // setLinkOpener installs the recorder in place of the real opener and returns the one it
    // replaced.
    const LinkOpener previous = setLinkOpener([&](const QUrl &url) {
        handed = url.toString();
        return true;
    });
    // openAddress returns true only when something was handed to the opener.
    QCOMPARE(openAddress(address), !opened.isEmpty());
    // The old opener is restored before the checks, so a failing QCOMPARE cannot leave the
    // recorder installed.
    setLinkOpener(previous);
    QCOMPARE(handed, opened);
    // A refused address says why; an empty one is simply nothing to open.
    const bool refused = opened.isEmpty() && !address.isEmpty();
    QCOMPARE(answers.shown().size(), refused ? 1 : 0);
}

namespace {
// A program folder holding only the delivered settings file.
struct ProgramFolder
{
    // dir is constructed before this body runs, so its path is valid here; AppPath gets a trailing
    // slash before ensureSettingsFile writes the delivered settings file into it.
    ProgramFolder()
    {
        AppPath = dir.path() + u'/';
        AppVersion = QStringLiteral("1.8.3");
        ensureSettingsFile(AppPath);
    }
    QString ini() const { return dir.filePath(QStringLiteral("kanvorolist.ini")); }
    QByteArray iniBytes() const
    {
        QFile f(ini());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Checks that the text to replace is present, so a change to the delivered file fails here
    // instead of quietly testing nothing; QByteArray::replace changes every occurrence.
    void replaceInIni(const QByteArray &from, const QByteArray &to) const
    {
        QByteArray bytes = iniBytes();
        QVERIFY(bytes.contains(from));
        bytes.replace(from, to);
        QFile f(ini());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QTemporaryDir dir;
};
}

void TestShell::firstStartCreatesTheCatalogue()
{
    ProgramFolder folder;
    ScriptedAnswerer answers;
    bool shown = false;
    // The shower is replaced by a flag, so no main window opens; it is cleared right after the
    // load so it does not outlive the test's locals.
    setMainWindowShower([&] { shown = true; });
    LoadKanvoroList();
    setMainWindowShower({});

    // A box during a good start is a failure; its text is printed to explain it.
    QVERIFY2(answers.shown().isEmpty(), qPrintable(answers.lastText()));
    QVERIFY(shown);
    const QString db = folder.dir.filePath(QStringLiteral("kanvorolist.db"));
    // Inside the program folder the catalogue is named from there, so a copy of the folder takes its own.
    QCOMPARE(Settings.readValue(QStringLiteral("DB"), QStringLiteral("FILENAME")), QStringLiteral("kanvorolist.db"));
    QCOMPARE(DBPath, db);
    QCOMPARE(rsStatus.recordCount(), 3);
    // The new catalogue records the version the program runs as.
    QCOMPARE(rsVersion.text(0, QStringLiteral("VERSION")), QStringLiteral("1.8.3"));
    QCOMPARE(SortOrder, QStringLiteral("ANIMEID ASC"));
    QCOMPARE(SortIndex, 1);
    QVERIFY(ColumnWidths[10] > 0);
    QVERIFY(!InfoServer.isEmpty());
    QVERIFY(BorderColour.startsWith(u'#'));
    // Closes the catalogue before the temporary folder is deleted, and leaves no open connection
    // for the next test.
    CloseCatalogue();
}

void TestShell::badStartsEndTheProgramAndChangeNoFile_data()
{
    // Each row may change one settings line, may create the catalogue file with given bytes, and
    // names the text the single report must contain.
    QTest::addColumn<QByteArray>("from");     // a settings line to change, or empty
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QByteArray>("catalogue"); // the bytes of the file FILENAME names, or empty for no file
    QTest::addColumn<QString>("description");
    QTest::newRow("missing catalogue") << QByteArray() << QByteArray() << QByteArray()
                                       << QStringLiteral("Could not find the catalogue file");
    QTest::newRow("not a database") << QByteArray() << QByteArray() << QByteArray("plain text, not a catalogue")
                                    << QStringLiteral("not a database");
    // 40000 is above the 16-bit range, so the report names the setting [PREF] SHOW.
    QTest::newRow("value out of range") << QByteArray("SHOW=0") << QByteArray("SHOW=40000") << QByteArray()
                                        << QStringLiteral("[PREF] SHOW");
    // Without the number after the comma the sort index is missing.
    QTest::newRow("sort without index") << QByteArray("SORTBY=ANIMEID ASC, 1") << QByteArray("SORTBY=ANIMEID ASC")
                                        << QByteArray() << QStringLiteral("no item 2");
}

void TestShell::badStartsEndTheProgramAndChangeNoFile()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QByteArray, catalogue);
    QFETCH(QString, description);
    ProgramFolder folder;
    const QString dbPath = folder.dir.filePath(QStringLiteral("named.db"));
    // Points FILENAME at named.db in the folder, so the test controls whether that file exists.
    folder.replaceInIni(QByteArray("FILENAME="), QByteArray("FILENAME=") + dbPath.toUtf8());
    if (!from.isEmpty())
        folder.replaceInIni(from, to);
    if (!catalogue.isEmpty()) {
        QFile f(dbPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(catalogue);
    }
    // The settings bytes are taken before the load so any write by the failed start shows up.
    const QByteArray iniBefore = folder.iniBytes();

    ScriptedAnswerer answers;
    bool shown = false;
    setMainWindowShower([&] { shown = true; });
    LoadKanvoroList();
    setMainWindowShower({});

    // A bad start never shows the main window and shows exactly one report.
    QVERIFY(!shown);
    QCOMPARE(answers.shown().size(), 1);
    QVERIFY2(answers.lastText().contains(description), qPrintable(answers.lastText()));
    // Every report comes from LoadKanvoroList in basKanvoroList.
    QVERIFY(answers.lastText().endsWith(QStringLiteral("Procedure: basKanvoroList.LoadKanvoroList")));
    QCOMPARE(folder.iniBytes(), iniBefore);
    QFile f(dbPath);
    if (catalogue.isEmpty()) {
        // A missing catalogue is not created by a failed start.
        QVERIFY(!f.exists()); // nothing was created in its place
    } else {
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), catalogue);
    }
    // The failed start leaves no database connection open and no hourglass.
    QVERIFY(!QSqlDatabase::contains(catalogueConnectionName()));
    QVERIFY(!QApplication::overrideCursor());
}

void TestShell::aboutShowsVersionAndHistory()
{
    AppVersion = QStringLiteral("1.8.3");
    frmAbout about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About"));
    QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Version 1.8.3"));
    // The history uses CRLF line endings.
    const QStringList lines = versionHistoryText().split(QStringLiteral("\r\n"));
    QStringList releases;
    // A heading is "Version", a release name without blanks, optional text in parentheses, and a
    // colon.
    static const QRegularExpression heading(QStringLiteral("^Version (\\S+)( \\(.+\\))?:$"));
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = heading.match(line);
        if (match.hasMatch())
            releases << match.captured(1);
        else
            QVERIFY2(line.isEmpty() || line.startsWith(QStringLiteral(". ")) || line.startsWith(QStringLiteral("  ")),
                     qPrintable(line));
    }
    // Releases are listed newest first, each heading once.
    QCOMPARE(releases, (QStringList{QStringLiteral("1.9.0"), QStringLiteral("1.8.3"), QStringLiteral("1.8.2"), QStringLiteral("1.8.1"),
                                    QStringLiteral("1.0.8"), QStringLiteral("1.0.7"), QStringLiteral("1.0.6"),
                                    QStringLiteral("1.0.5a"), QStringLiteral("1.0.5"), QStringLiteral("1.0.4"),
                                    QStringLiteral("1.0.3"), QStringLiteral("1.0.2"), QStringLiteral("1.0.1"),
                                    QStringLiteral("1.0.0")}));
    QCOMPARE(lines.first(), QStringLiteral("Version 1.9.0:"));
}

void TestShell::splashRunsTheLoadOnce()
{
    int runs = 0;
    // QPointer becomes null if the splash is deleted, so the close at the end cannot reach a freed
    // window.
    QPointer<frmSplash> splash = new frmSplash([&] {
        ++runs;
        // A message box of the load keeps events turning for longer than the timer's interval.
        QTest::qWait(1800);
        QVERIFY(QApplication::overrideCursor() == nullptr);
    });
    splash->show();
    // The hourglass is already on once the splash is shown, before the load runs.
    QVERIFY(QApplication::overrideCursor()); // the hourglass from the window's load on
    QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 5000);
    // A further 300 ms gives a second run a chance to happen before runs is checked again.
    QTest::qWait(300);
    QCOMPARE(runs, 1);
    QVERIFY(!QApplication::overrideCursor());
    splash->close();
}

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
