#pragma once

#include <QString>
#include <functional>

// The one way the program replaces a file: the new content is written to a temporary file beside the
// target and renamed over it only after a complete, checked write, so the target is at every moment either
// the old file or the new one. A read-only target is replaced too (the folder decides, not the file).
// write gets the temporary file's path; when it throws, the temporary file is removed and the target is
// left as it was. Throws Failure when the temporary file cannot be made or the rename fails.
void replaceFile(const QString &target, const std::function<void(const QString &temporaryPath)> &write);

// Copies source over target the same way.
void replaceFileByCopy(const QString &source, const QString &target);
