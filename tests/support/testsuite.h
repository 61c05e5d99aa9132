#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QWidget>

// Test executables that hold several test classes: each class registers itself with a static RegisterTest,
// and main() runs them in turn.
QList<QObject *> &registeredTests();
struct RegisterTest
{
    explicit RegisterTest(QObject *test) { registeredTests().append(test); }
};
// Runs every registered class; the number of failures.
int runRegisteredTests(int argc, char *argv[]);

// Shows a window and waits until it is active, so focus moves as a user's would.
bool showActive(QWidget &window);

// The named child, or nullptr.
template<class T>
T *child(const QWidget &window, const char *name)
{
    return window.findChild<T *>(QString::fromLatin1(name));
}
