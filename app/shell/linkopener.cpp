/*
 * Opens addresses through a replaceable opener that defaults to the desktop handler. Any scheme
 * outside a fixed list is refused first, with a warning box. openAddress trims user text and lets
 * QUrl::fromUserInput complete it. setLinkOpener swaps in a new opener and returns the old one.
 */
#include "linkopener.h"

#include "messages.h"

#include <QDesktopServices>

namespace {
LinkOpener &current()
{
    static LinkOpener opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return opener;
}
}

bool isOpenableAddress(const QUrl &url)
{
    static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                     QStringLiteral("mailto"), QStringLiteral("magnet")};
    // The scheme is compared in lower case, so an HTTPS address passes.
    return url.isValid() && schemes.contains(url.scheme().toLower());
}

bool openLink(const QUrl &url)
{
    // An address from a catalogue, a feed or a reply must not start programs or open local files.
    if (!isOpenableAddress(url)) {
        Messages::warning(nullptr, QStringLiteral("The address \"%1\" was not opened: only http, https, ftp, "
                                                  "mailto and magnet addresses are opened.")
                                       .arg(url.toDisplayString()));
        return false;
    }
    // An empty opener opens nothing and returns false.
    return current() ? current()(url) : false;
}

bool openAddress(const QString &address)
{
    if (address.trimmed().isEmpty())
        return false;
    return openLink(QUrl::fromUserInput(address.trimmed()));
}

LinkOpener setLinkOpener(LinkOpener opener)
{
    std::swap(current(), opener);
    return opener;
}
