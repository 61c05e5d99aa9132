#pragma once

#include <QString>
#include <functional>

class QWidget;

// Told how far the work got, in thousandths (-1 while it cannot tell); false once the user cancelled.
using BackgroundProgress = std::function<bool(int permille)>;

// Runs work on a thread of its own behind a progress box with Cancel, the windows painting meanwhile. Unlike the
// import's progress box, a cancelled work is not waited for: a folder on a network mount that hangs holds its
// thread, never the window. So the work must own everything it touches (capture by value or shared pointer) and
// hand its result over through something it shares with the caller.
// True when the work ended by itself; false when the user cancelled (or the program is leaving). A Failure the work
// threw is thrown here.
bool runInBackground(QWidget *parent, const QString &title, const QString &label,
                     std::function<void(const BackgroundProgress &progress)> work);
