#include "titlelookup.h"

#include "errorreport.h"
#include "frmsearchresult.h"
#include "lookupservices.h"
#include "lookuptarget.h"
#include "messages.h"
#include "waitcursor.h"

#include <QPointer>
#include <QWidget>

namespace {

// One look-up from the search to the close of the results window; it deletes itself at the end.
class TitleSearch : public QObject
{
public:
    TitleSearch(LookupTarget &target, std::unique_ptr<LookupService> service)
        : QObject(target.lookupWindow()), m_target(target), m_window(target.lookupWindow()),
          m_service(std::move(service))
    {
        connect(m_service.get(), &LookupService::searchFinished, this, &TitleSearch::searchFinished);
        connect(m_service.get(), &LookupService::failed, this, &TitleSearch::searchFailed);
    }

    void start(const QString &title)
    {
        m_wait.emplace();
        m_window->setEnabled(false);
        m_service->search(title);
    }

private:
    void searchFinished(const QList<LookupMatch> &matches)
    {
        m_service->disconnect(this); // the results window takes over the service's answers
        m_wait.reset();
        if (matches.isEmpty()) {
            end();
            Messages::warning(m_window, m_service->displayName()
                                            + QStringLiteral("'s search engine cannot find what you are looking for."));
            return;
        }
        {
            frmSearchResult results(*m_service, m_target, m_window);
            results.showMatches(matches);
            results.exec();
        }
        end();
    }

    void searchFailed(const QString &message, LookupFailure kind)
    {
        m_service->disconnect(this);
        m_wait.reset();
        end();
        if (kind == LookupFailure::Malformed)
            runReporting(QStringLiteral("frmKanvoroData"), QStringLiteral("txtTitle_WebClick"), [&] {
                throw Failure(FailureNumber::InvalidArgument, message, m_service->displayName());
            });
        else
            Messages::warning(m_window, message);
    }

    // The editor comes back before any box, which would be disabled along with its owner.
    void end()
    {
        if (m_window)
            m_window->setEnabled(true);
        deleteLater();
    }

    LookupTarget &m_target;
    QPointer<QWidget> m_window;
    std::unique_ptr<LookupService> m_service;
    std::optional<WaitCursor> m_wait;
};

}

void lookUpTitle(LookupTarget &target, const QString &title)
{
    if (title.isEmpty())
        return;
    lookUpTitle(target, title, makeLookupService());
}

void lookUpTitle(LookupTarget &target, const QString &title, std::unique_ptr<LookupService> service)
{
    if (title.isEmpty())
        return;
    (new TitleSearch(target, std::move(service)))->start(title);
}
