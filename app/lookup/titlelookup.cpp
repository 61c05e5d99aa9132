/*
 * Runs one title look-up from start to finish: lookUpTitle creates a TitleSearch owned by the
 * editor's window, which shows a progress box, disables the window and starts the service's
 * search. One handler then runs, for a finished, failed or cancelled search. Each first
 * disconnects from the service so no later answer reaches it, removes the progress box and calls
 * end, which enables the window again and schedules the object's deletion.
 */
#include "titlelookup.h"

#include "errorreport.h"
#include "frmsearchresult.h"
#include "lookupprogress.h"
#include "lookupservices.h"
#include "lookuptarget.h"
#include "messages.h"

#include <QPointer>
#include <QWidget>

namespace {

// One look-up from the search to the close of the results window; it deletes itself at the end.
class TitleSearch : public QObject
{
public:
    // The window is the parent, so the search is deleted with that window; m_window is a QPointer
    // because end may run after the window is gone.
    TitleSearch(LookupTarget &target, std::unique_ptr<LookupService> service)
        : QObject(target.lookupWindow()), m_target(target), m_window(target.lookupWindow()),
          m_service(std::move(service))
    {
        connect(m_service.get(), &LookupService::searchFinished, this, &TitleSearch::searchFinished);
        connect(m_service.get(), &LookupService::failed, this, &TitleSearch::searchFailed);
    }

    void start(const QString &title)
    {
        m_progress = std::make_unique<LookupProgress>(m_window, m_service->displayName(),
                                                      LookupProgress::Step::Searching, title);
        connect(m_progress.get(), &LookupProgress::cancelled, this, &TitleSearch::searchCancelled);
        m_window->setEnabled(false);
        m_service->search(title);
    }

private:
    void searchFinished(const QList<LookupMatch> &matches)
    {
        m_service->disconnect(this); // the results window takes over the service's answers
        m_progress.reset();
        if (matches.isEmpty()) {
            end();
            Messages::warning(m_window, m_service->displayName()
                                            + QStringLiteral("'s search engine cannot find what you are looking for."));
            return;
        }
        {
            // The results window runs modally on the same service for details, and is scoped so it
            // is destroyed before end runs.
            frmSearchResult results(*m_service, m_target, m_window);
            results.showMatches(matches);
            results.exec();
        }
        end();
    }

    // The user's own choice: no box tells of it, and the editor is theirs again at once.
    void searchCancelled()
    {
        m_service->disconnect(this);
        m_service->cancel();
        m_progress.reset();
        end();
    }

    void searchFailed(const QString &message, LookupFailure kind)
    {
        m_service->disconnect(this);
        m_progress.reset();
        end();
        // Malformed answers go through the error report as a thrown Failure; every other kind is a
        // plain warning.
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
        // deleteLater rather than delete: this runs from a signal of the service this object owns,
        // and deleting now would destroy that service while its signal is still being emitted.
        deleteLater();
    }

    LookupTarget &m_target;
    QPointer<QWidget> m_window;
    std::unique_ptr<LookupService> m_service;
    std::unique_ptr<LookupProgress> m_progress;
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
    // Checked here too, so a given service is dropped unused when the title is empty.
    if (title.isEmpty())
        return;
    (new TitleSearch(target, std::move(service)))->start(title);
}
