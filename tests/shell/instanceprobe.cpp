// Takes the one-copy lock at the path given and reports on it:
//   instanceprobe LOCK hold   - holds the lock, prints "held", until its input closes
//   instanceprobe LOCK check  - exits 1 when another copy holds the lock, else 0
#include "singleinstance.h"

#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3)
        return 2;
    const SingleInstance instance(args.at(1));
    if (args.at(2) == QStringLiteral("check"))
        return instance.anotherIsRunning() ? 1 : 0;
    if (instance.anotherIsRunning())
        return 1;
    std::puts("held");
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
