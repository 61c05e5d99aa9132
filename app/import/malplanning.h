#pragma once

#include "malimport.h"

#include <QString>
#include <functional>
#include <memory>

class QWidget;

// Reads a list file and matches it with the catalogue file on a connection of its own, so it may run on any
// thread. progress, when given, is told how far it got in thousandths; returning false cancels. nullptr when
// cancelled; every failure throws Failure.
std::unique_ptr<MalImportPlanner> planMalFile(const QString &path, const QString &databasePath,
                                              const std::function<bool(int permille)> &progress = {});

// The same on a thread of its own while a progress box over parent shows how far it got and offers Cancel; the
// windows keep painting meanwhile. nullptr when the user cancelled; a failure throws Failure.
std::unique_ptr<MalImportPlanner> planMalFileShowingProgress(QWidget *parent, const QString &path,
                                                             const QString &databasePath);
