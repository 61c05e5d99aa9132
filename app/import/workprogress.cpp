#include "workprogress.h"

#include "failure.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

namespace {

// Room a title bar takes beside its title: the window's icon and its buttons.
constexpr int kTitleBarButtons = 160;

}

bool runShowingProgress(QWidget *parent, const QString &title, const QString &label,
                        const std::function<void(const WorkProgress &progress)> &work)
{
    std::atomic<int> permille{0};
    std::atomic<bool> cancelled{false};
    std::optional<Failure> failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work([&](int done) {
                permille.store(done);
                return !cancelled.load();
            });
        } catch (const Failure &caught) {
            failure = caught;
        } catch (const std::exception &caught) {
            failure = Failure(FailureNumber::InternalError, QString::fromLocal8Bit(caught.what()));
        }
    }));

    QProgressDialog progress(label, QStringLiteral("&Cancel"), 0, 1000, parent);
    progress.setObjectName(QStringLiteral("prgReading"));
    progress.setWindowTitle(title);
    // A window manager cuts a title wider than its window ("Impor... el XLS"): the box leaves room for the whole
    // title beside the frame's buttons.
    progress.setMinimumWidth(std::max(progress.sizeHint().width(),
                                      progress.fontMetrics().horizontalAdvance(title) + kTitleBarButtons));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QObject::connect(&progress, &QProgressDialog::canceled, &progress, [&] {
        cancelled.store(true);
        progress.setLabelText(QStringLiteral("Cancelling..."));
    });
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &progress, [&] {
        // The box may be cancelled without its button (Escape, closing it).
        if (progress.wasCanceled())
            cancelled.store(true);
        if (!cancelled.load())
            progress.setValue(permille.load());
    });

    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    tick.start(100);
    // The loop ends once the thread has, or when the program is leaving: the work is then cancelled, which its
    // loops see within a moment. The thread is always waited for: the work uses its caller's variables.
    loop.exec();
    if (!thread->isFinished())
        cancelled.store(true);
    thread->wait();
    tick.stop();
    progress.reset();

    if (failure)
        throw *failure;
    return !cancelled.load();
}
