/*
 * Runs one workbook read at a time behind a progress box. readWorkbookShowingProgress sets
 * s_reading for the whole read, a scope guard clears it on every way out, and workbookReadRunning
 * lets a window test the flag before starting another read.
 */
#include "workbookprogress.h"

#include "failure.h"
#include "workprogress.h"

#include <QFileInfo>
#include <QScopeGuard>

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
    // The guard clears the flag also when the failure below is thrown.
    const auto done = qScopeGuard([] { s_reading = false; });
    WorkbookRead result;
    const bool finished = runShowingProgress(parent, QStringLiteral("Import from Excel XLS"),
                                             QStringLiteral("Reading %1...").arg(QFileInfo(path).fileName()),
                                             [&](const WorkProgress &progress) { result = readWorkbook(path, progress); });
    if (result.failure)
        throw *result.failure;
    // A read the box reports as unfinished gives nullptr even when a workbook was read.
    return finished ? result.workbook : nullptr;
}
