/*
 * Shows failures to the user and runs work under the shared handler pattern. runReporting records
 * the procedure name and runs the work under an optional wait cursor. It turns any exception it
 * catches into a Failure and hands that to reportFailure, which chooses between a plain warning
 * and the full error report built by errorReportText and shown by ShowError.
 */
#include "errorreport.h"

#include "messages.h"
#include "waitcursor.h"

#include <optional>
#include <stdexcept>

QString ProcName;

QString errorReportText(const QString &number, const QString &description, const QString &source,
                        const QString &procedure)
{
    // Lines are joined with CR LF, with a blank line after the description.
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Error Number: ") + number + crlf + QStringLiteral("Description: ") + description
        + crlf + crlf + QStringLiteral("Source: ") + source + crlf + QStringLiteral("Procedure: ") + procedure;
}

void ShowError(const QString &number, const QString &description, const QString &source,
               const QString &procedure)
{
    Messages::show(nullptr, QMessageBox::Critical, Messages::appTitle(),
                                 errorReportText(number, description, source, procedure), QMessageBox::Ok);
}

void reportFailure(const QString &reportName, const Failure &failure)
{
    // A failure numbered 0 is dropped without any box.
    if (failure.number() == 0)
        return;
    if (failure.isUsersInput())
        Messages::warning(nullptr, failure.description());
    else
        ShowError(QString::number(failure.number()), failure.description(), failure.source(),
                  reportName + u'.' + ProcName);
}

bool runReporting(const QString &reportName, const QString &procName, const std::function<void()> &work,
                  const std::function<void()> &cleanup, Pointer pointer)
{
    ProcName = procName;
    std::optional<Failure> failure;
    {
        // The cursor lives in this inner block, so the pointer is restored before any box is
        // shown.
        std::optional<WaitCursor> cursor;
        if (pointer == Pointer::Hourglass)
            cursor.emplace();
        try {
            work();
        } catch (const Failure &f) {
            failure = f;
        } catch (const std::invalid_argument &e) {
            failure = Failure(FailureNumber::InvalidArgument, QString::fromUtf8(e.what()));
        } catch (const std::out_of_range &e) {
            failure = Failure(FailureNumber::InvalidArgument, QString::fromUtf8(e.what()));
        } catch (const std::exception &e) {
            // The last resort: no exception leaves a handler, whatever library raised it.
            failure = Failure(FailureNumber::InternalError, QString::fromUtf8(e.what()));
        }
    }
    if (!failure)
        return true;
    reportFailure(reportName, *failure);
    // Clean-up runs only after the user has seen the report.
    if (cleanup)
        cleanup();
    return false;
}
