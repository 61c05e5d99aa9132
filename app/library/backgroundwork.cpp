/*
 * Runs the caller's work on a detached thread while a window-modal progress box polls shared state
 * every 25 ms from a local event loop. The thread writes its progress in thousandths, and any
 * exception it throws, into a WorkState held by shared pointer. The timer copies a press of Cancel
 * into that state and quits the loop once the work has finished or been cancelled. Afterwards a
 * cancel returns false, a stored exception is rethrown, and otherwise the result is true.
 */
#include "backgroundwork.h"

#include "failure.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Shared by the window and the work's thread; whichever ends last frees it.
struct WorkState
{
    // The value -1 means the work has not told how far it is; the timer then shows a busy bar.
    std::atomic<int> permille{-1};
    std::atomic<bool> cancelled{false};
    std::atomic<bool> finished{false};
    std::mutex mutex;
    std::exception_ptr failure;
};

}

bool runInBackground(QWidget *parent, const QString &title, const QString &label,
                     std::function<void(const BackgroundProgress &progress)> work)
{
    auto state = std::make_shared<WorkState>();
    // Capturing state by shared pointer keeps it alive when this function returns on Cancel while
    // the detached thread still runs.
    std::thread([state, work = std::move(work)] {
        try {
            work([state](int done) {
                state->permille.store(done);
                return !state->cancelled.load();
            });
        } catch (...) {
            const std::lock_guard lock(state->mutex);
            state->failure = std::current_exception();
        }
        state->finished.store(true);
    }).detach();

    QProgressDialog progress(label, QStringLiteral("&Cancel"), 0, 1000, parent);
    progress.setObjectName(QStringLiteral("prgLibrary"));
    progress.setWindowTitle(title);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumWidth(progress.fontMetrics().horizontalAdvance(title) + 160);
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (progress.wasCanceled())
            state->cancelled.store(true);
        if (state->finished.load() || state->cancelled.load()) {
            loop.quit();
            return;
        }
        const int done = state->permille.load();
        progress.setMaximum(done < 0 ? 0 : 1000); // a busy bar while the walk cannot tell how far it is
        if (done >= 0)
            progress.setValue(done);
    });
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    tick.start(25);
    loop.exec();
    tick.stop();
    // Leaving the loop otherwise than by the work's end (Cancel, the program leaving) cancels the work.
    if (!state->finished.load())
        state->cancelled.store(true);
    progress.reset();
    // Cancel wins even if the work finished in the same tick, because the tick checks wasCanceled
    // before finished; any failure from such a work is then dropped.
    if (state->cancelled.load())
        return false;
    const std::lock_guard lock(state->mutex);
    if (state->failure)
        std::rethrow_exception(state->failure);
    return true;
}
