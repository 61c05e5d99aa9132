/*
 * Swaps in a Qt message handler for the guard's lifetime. The handler queues every message and
 * turns a fatal one into the single no-display line and exit status 1. The destructor puts back
 * the previous handler and replays the queue through Qt's normal output.
 */
#include "displayguard.h"

#include <QList>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
QList<HeldMessage> held;

void holdOrEnd(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg) {
        // Qt reaches a fatal message only when no platform could start: nothing of the program has run yet.
        std::fprintf(stderr, "%s\n", noDisplayMessage());
        std::fflush(stderr);
        // _Exit ends the process at once, without running destructors or exit handlers.
        std::_Exit(1);
    }
    // The category is copied because the context's pointer is not kept past this call.
    held.append({type, QByteArray(context.category ? context.category : "default"), text});
}

}

const char *noDisplayMessage()
{
    return "Kanvoro List needs a desktop to open its windows on, and none answered (check that DISPLAY or "
           "WAYLAND_DISPLAY names a running one).";
}

DisplayGuard::DisplayGuard()
{
    held.clear();
    previousHandler = qInstallMessageHandler(holdOrEnd);
}

DisplayGuard::~DisplayGuard()
{
    // The previous handler goes back first, so the replayed messages reach it instead of this
    // queue.
    qInstallMessageHandler(previousHandler);
    const QList<HeldMessage> messages = std::exchange(held, {});
    for (const HeldMessage &message : messages) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}
