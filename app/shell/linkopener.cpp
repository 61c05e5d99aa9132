#include "linkopener.h"

#include <QDesktopServices>

namespace {
LinkOpener &current()
{
    static LinkOpener opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return opener;
}
}

bool openLink(const QUrl &url)
{
    return current() ? current()(url) : false;
}

bool openAddress(const QString &address)
{
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    return url.isValid() && openLink(url);
}

LinkOpener setLinkOpener(LinkOpener opener)
{
    std::swap(current(), opener);
    return opener;
}
