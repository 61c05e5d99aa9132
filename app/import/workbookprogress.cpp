#include "workbookprogress.h"

#include "failure.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <atomic>

namespace {

// Only one read at a time: a second import started from another window while the box waits is refused.
bool s_reading = false;

}

bool workbookReadRunning()
{
    return s_reading;
}

std::shared_ptr<const Workbook> readWorkbookShowingProgress(QWidget *parent, const QString &path)
{
    if (s_reading)
        throw Failure::usersInput(FailureNumber::InvalidArgument,
                                  QStringLiteral("Another file is being read for an import. Wait for it to finish, or "
                                                 "cancel it, before you import %1.")
                                      .arg(QFileInfo(path).fileName()));
    s_reading = true;
    const auto done = qScopeGuard([] { s_reading = false; });
    std::atomic<int> permille{0};
    std::atomic<bool> cancelled{false};
    WorkbookRead result;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        result = readWorkbook(path, [&](int done) {
            permille.store(done);
            return !cancelled.load();
        });
    }));

    QProgressDialog progress(QStringLiteral("Reading %1...").arg(QFileInfo(path).fileName()),
                             QStringLiteral("&Cancel"), 0, 1000, parent);
    progress.setObjectName(QStringLiteral("prgReading"));
    progress.setWindowTitle(QStringLiteral("Import from Excel XLS"));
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
    // The loop ends once the thread has, or when the program is leaving (File > Exit ends every event loop): then
    // the read is cancelled, which every reading loop sees within a moment, and the program is not held until
    // the whole file is read. The thread is always waited for: the read works on this function's own variables.
    loop.exec();
    if (!thread->isFinished())
        cancelled.store(true);
    thread->wait();
    tick.stop();
    progress.reset();

    if (result.failure)
        throw *result.failure;
    if (cancelled.load())
        return nullptr;
    return result.workbook;
}
