// A leak planted in a timer's handler, the place where a slot's own leaks happen, must reach LeakSanitizer's
// report: a suppression broad enough to hide it (every stack through the Qt core library, say) hides every
// leak of every slot. CTest passes this program only when the report names the planted block.
#include <QCoreApplication>
#include <QTimer>
#include <cstring>

namespace {

// The block's size marks it in the report.
constexpr std::size_t kPlantedBytes = 4242;

[[gnu::noinline]] void plantLeak()
{
    char *block = new char[kPlantedBytes];
    std::memset(block, 1, kPlantedBytes);
    // Nothing keeps the pointer: once the handler returns the block is unreachable.
    asm volatile("" : : "r"(block) : "memory");
}

}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, [] { plantLeak(); });
    QTimer::singleShot(10, &app, &QCoreApplication::quit);
    return app.exec();
}
