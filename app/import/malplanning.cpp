#include "malplanning.h"

#include "catalogue.h"
#include "failure.h"

#include "workprogress.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QThread>

namespace {

// The share of the work each step takes, in thousandths: the file is read at once, most of the time goes to
// reading its entries, then to matching them with the catalogue.
constexpr int kRead = 50;
constexpr int kParsed = 900;

// A read-only connection to the catalogue file, opened and closed on the thread that uses it (by the core, as
// every connection is; its wait is bounded, so another program holding the file makes the reading fail, never hang).
class PlanningConnection
{
public:
    explicit PlanningConnection(const QString &databasePath)
        : m_name(QStringLiteral("malplanning-%1").arg(quintptr(QThread::currentThreadId())))
    {
        openCatalogueReader(m_name, databasePath);
    }
    ~PlanningConnection() { removeCatalogueReader(m_name); }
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
    std::unique_ptr<MalImportPlanner> planner;
    const bool finished = runShowingProgress(parent, QStringLiteral("Import from MyAnimeList XML"),
                                             QStringLiteral("Reading %1...").arg(QFileInfo(path).fileName()),
                                             [&](const WorkProgress &progress) {
                                                 planner = planMalFile(path, databasePath, progress);
                                             });
    return finished ? std::move(planner) : nullptr;
}
