#pragma once

#include <QUrl>
#include <functional>

// Hands an address to the desktop's default handler. Tests replace the opener to record what would open.
using LinkOpener = std::function<bool(const QUrl &)>;

// Only http, https, ftp, mailto and magnet addresses open; any other is refused with a message.
bool isOpenableAddress(const QUrl &url);
bool openLink(const QUrl &url);
// An address as a user types it: "www.example.com" opens as a web address, as the desktop's own
// run box would open it; "mailto:" and other full addresses are kept (and checked as openLink checks them).
bool openAddress(const QString &address);
LinkOpener setLinkOpener(LinkOpener opener); // returns the previous opener
