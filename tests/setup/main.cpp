#include "setuphelpers.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

// One executable for the setup windows' test classes.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    return runRegisteredTests(argc, argv);
}
