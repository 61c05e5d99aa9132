#pragma once

#include <QByteArray>
#include <QUrl>
#include <functional>

// Opens a file or folder on disk with the desktop's default program (the desktop's URL opener, never a shell).
// Tests put a stand-in in place that records what it was asked to open.
using FileOpener = std::function<bool(const QUrl &)>;
FileOpener setFileOpener(FileOpener opener); // returns the previous opener

// A path as the disk spells it (bytes that are not UTF-8 kept, percent-encoded) as a file: address.
QUrl localFileUrl(const QByteArray &path);
// Opens the path; false when the desktop could not.
bool openOnDesktop(const QByteArray &path);
