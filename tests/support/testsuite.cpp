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
    for (QObject *test : std::as_const(registeredTests()))
        failures += QTest::qExec(test, argc, argv);
    return failures;
}

bool showActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}
