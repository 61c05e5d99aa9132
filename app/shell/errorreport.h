#pragma once

#include "failure.h"

#include <QString>
#include <functional>

// The name of the procedure whose handler ran last; it is deliberately not restored on return,
// so a failure after a nested procedure names the nested one.
extern QString ProcName;

// The five-line text of the error report box.
QString errorReportText(const QString &number, const QString &description, const QString &source,
                        const QString &procedure);

// The one error report: a stop box titled with the program's name.
void ShowError(const QString &number, const QString &description, const QString &source,
               const QString &procedure);

enum class Pointer { Hourglass, Unchanged };

// The handler pattern every failing procedure follows: name it, show the hourglass, run the work;
// on a failure restore the pointer, report it as reportName.ProcName (a refusal of the user's input is told in
// a plain warning box instead), then run the clean-up.
// Returns true when the work finished without a failure.
bool runReporting(const QString &reportName, const QString &procName, const std::function<void()> &work,
                  const std::function<void()> &cleanup = {}, Pointer pointer = Pointer::Hourglass);

// Reports a failure that was caught outside runReporting (a deferred step, a nested path), as runReporting does.
void reportFailure(const QString &reportName, const Failure &failure);
