#pragma once

#include "workbook.h"

#include <QString>
#include <memory>

class QWidget;

// Reads a workbook on a thread of its own while a progress box over parent shows how far it got and offers
// Cancel; the windows keep painting meanwhile. nullptr when the user cancelled; a failure throws Failure.
std::shared_ptr<const Workbook> readWorkbookShowingProgress(QWidget *parent, const QString &path);
