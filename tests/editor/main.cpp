#include "editorhelpers.h"

#include <QApplication>
#include <QTest>

// One executable for the editor's test classes: the no-widget writer and the three dialogs' behaviour.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    return runRegisteredTests(argc, argv);
}
