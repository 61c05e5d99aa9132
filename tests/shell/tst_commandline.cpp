/*
 * Runs the built program as a child process with a chosen environment and checks its exit status,
 * exit code and output streams. runProgram waits up to 30 seconds; on a timeout it kills the child
 * and returns a Run left at its defaults, exit code -1 and CrashExit, so every comparison after it
 * fails. One test asks for the version with both option spellings; the other starts the program
 * with no reachable X display and expects a single line on standard error.
 */
#include "displayguard.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

// The program as a user starts it from a terminal.
class TestCommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printsItsVersion_data();
    void printsItsVersion();
    void withoutADesktopSaysSoInOneLine_data();
    void withoutADesktopSaysSoInOneLine();
};

namespace {

// The defaults are what a run that never finished reports.
struct Run
{
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QByteArray out;
    QByteArray err;
};

Run runProgram(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KANVORO_PROGRAM), arguments);
    Run run;
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        return run;
    }
    run.exitCode = program.exitCode();
    run.status = program.exitStatus();
    run.out = program.readAllStandardOutput();
    run.err = program.readAllStandardError();
    return run;
}

}

void TestCommandLine::printsItsVersion_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("long") << QStringLiteral("--version");
    QTest::newRow("short") << QStringLiteral("-v");
}

void TestCommandLine::printsItsVersion()
{
    QFETCH(QString, option);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY")); // no desktop is needed to ask
    const Run run = runProgram({option}, environment);
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("Kanvoro List 1.9.0\n"));
}

void TestCommandLine::withoutADesktopSaysSoInOneLine_data()
{
    QTest::addColumn<QString>("display"); // empty: none named
    QTest::newRow("no display named") << QString();
    QTest::newRow("a display nobody runs") << QStringLiteral(":247");
}

void TestCommandLine::withoutADesktopSaysSoInOneLine()
{
    QFETCH(QString, display);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("DISPLAY"));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    // Forces the X11 platform so that a missing or unreachable DISPLAY decides the outcome;
    // WAYLAND_DISPLAY is removed so it cannot offer another desktop.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const Run run = runProgram({}, environment);
    QCOMPARE(run.status, QProcess::NormalExit); // not Qt's abort
    QCOMPARE(run.exitCode, 1);
    // Exactly the message and a newline on standard error, with nothing on standard output.
    QCOMPARE(run.err, QByteArray(noDisplayMessage()) + '\n');
    QVERIFY(run.out.isEmpty());
}

// The test itself opens no windows; only the child needs a desktop.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
