#pragma once

#include <QString>
#include <functional>

class QWidget;

// Told how far the work got, in thousandths; false once the user cancelled, and the work then stops soon.
using WorkProgress = std::function<bool(int permille)>;

// Runs work on a thread of its own while a progress box over parent (its title, and label as its text) shows how far
// it got and offers Cancel; the windows keep painting meanwhile. False when the user cancelled, or when the program
// is leaving (File > Exit ends every event loop): the work is then cancelled and waited for, so the program is not
// held until it ends by itself. A Failure the work throws is thrown here; any other exception as an internal error.
bool runShowingProgress(QWidget *parent, const QString &title, const QString &label,
                        const std::function<void(const WorkProgress &progress)> &work);
