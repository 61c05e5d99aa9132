#include "generatehelpers.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTest>

// One executable for list generation: the writers and the query without windows, then the two windows.
int main(int argc, char *argv[])
{
    // The style dialog's browser shares its drawing context with the program's windows.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    return runRegisteredTests(argc, argv);
}
