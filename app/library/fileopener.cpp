/*
 * Holds one process-wide opener, by default QDesktopServices::openUrl, which setFileOpener swaps;
 * openOnDesktop hands it an absolute path as a file URL.
 */
#include "fileopener.h"

#include <QDesktopServices>

namespace {
FileOpener &current()
{
    static FileOpener opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return opener;
}
}

FileOpener setFileOpener(FileOpener opener)
{
    std::swap(current(), opener);
    return opener;
}

QUrl localFileUrl(const QByteArray &path)
{
    return QUrl::fromEncoded("file://" + path.toPercentEncoding("/"), QUrl::StrictMode);
}

bool openOnDesktop(const QByteArray &path)
{
    // Empty or relative paths never reach the opener.
    if (path.isEmpty() || !path.startsWith('/'))
        return false;
    return current() ? current()(localFileUrl(path)) : false;
}
