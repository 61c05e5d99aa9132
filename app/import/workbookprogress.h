#pragma once

#include "workbook.h"

#include <QString>
#include <memory>

class QWidget;

// Reads a workbook on a thread of its own while a progress box over parent shows how far it got and offers
// Cancel; the windows keep painting meanwhile. nullptr when the user cancelled, or when the program is leaving
// (the read is then cancelled and waited for); a failure throws Failure. While one read runs, another is refused
// with a Failure saying so.
std::shared_ptr<const Workbook> readWorkbookShowingProgress(QWidget *parent, const QString &path);
// Whether such a read is running now, for a window that would start another.
bool workbookReadRunning();
