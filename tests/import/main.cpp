#include "importtests.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

// One executable for the import's test classes: reading sheets, checking and writing records, the window.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    return runRegisteredTests(argc, argv);
}
