#include "testsuite.h"

#include <QTest>

QList<QObject *> &registeredTests()
{
    static QList<QObject *> tests;
    return tests;
}

int runRegisteredTests(int argc, char *argv[])
{
    int failures = 0;
    QList<QObject *> &tests = registeredTests();
    for (QObject *test : std::as_const(tests))
        failures += QTest::qExec(test, argc, argv);
    // Deleted here, while the application still lives: the list itself is gone before the leak check at exit,
    // which would then report every test object and what it holds.
    qDeleteAll(tests);
    tests.clear();
    return failures;
}

bool showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}
