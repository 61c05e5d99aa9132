#include "malplanning.h"

#include "failure.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QSqlDatabase>
#include <QSqlError>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <optional>

namespace {

// The share of the work each step takes, in thousandths: the file is read at once, most of the time goes to
// reading its entries, then to matching them with the catalogue.
constexpr int kRead = 50;
constexpr int kParsed = 900;

// A read-only connection to the catalogue file, opened and closed on the thread that uses it.
class PlanningConnection
{
public:
    explicit PlanningConnection(const QString &databasePath)
        : m_name(QStringLiteral("malplanning-%1").arg(quintptr(QThread::currentThreadId())))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(databasePath);
        // Bounded: another program holding the file locked makes the reading fail, never hang.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open())
            throw Failure::fromSql(db.lastError());
    }
    ~PlanningConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    PlanningConnection(const PlanningConnection &) = delete;
    PlanningConnection &operator=(const PlanningConnection &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

}

std::unique_ptr<MalImportPlanner> planMalFile(const QString &path, const QString &databasePath,
                                              const std::function<bool(int permille)> &progress)
{
    const auto goOn = [&progress](int permille) { return !progress || progress(permille); };
    MalDocument document;
    {
        // The file's bytes are let go once read: a large list is not held twice while it is matched.
        const QByteArray content = readMalFile(path);
        if (!goOn(kRead))
            return nullptr;
        document = parseMalDocument(content, QFileInfo(path).fileName(), [&](int permille) {
            return goOn(kRead + permille * (kParsed - kRead) / 1000);
        });
    }
    if (document.cancelled || !goOn(kParsed))
        return nullptr;
    const PlanningConnection connection(databasePath);
    auto planner = std::make_unique<MalImportPlanner>(connection.db(), std::move(document));
    if (!goOn(1000))
        return nullptr;
    return planner;
}

std::unique_ptr<MalImportPlanner> planMalFileShowingProgress(QWidget *parent, const QString &path,
                                                             const QString &databasePath)
{
    std::atomic<int> permille{0};
    std::atomic<bool> cancelled{false};
    std::unique_ptr<MalImportPlanner> planner;
    std::optional<Failure> failure;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            planner = planMalFile(path, databasePath, [&](int done) {
                permille.store(done);
                return !cancelled.load();
            });
        } catch (const Failure &caught) {
            failure = caught;
        } catch (const std::exception &caught) {
            failure = Failure(FailureNumber::InternalError, QString::fromLocal8Bit(caught.what()));
        }
    }));

    QProgressDialog progress(QStringLiteral("Reading %1...").arg(QFileInfo(path).fileName()),
                             QStringLiteral("&Cancel"), 0, 1000, parent);
    progress.setObjectName(QStringLiteral("prgReading"));
    progress.setWindowTitle(QStringLiteral("Import from MyAnimeList XML"));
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
    // The loop ends only once the thread has: the work uses this function's own variables.
    loop.exec();
    thread->wait();
    tick.stop();
    progress.reset();

    if (failure)
        throw *failure;
    if (cancelled.load())
        return nullptr;
    return planner;
}
