#pragma once

#include <QUrl>
#include <functional>

// Hands an address to the desktop's default handler. Tests replace the opener to record what would open.
using LinkOpener = std::function<bool(const QUrl &)>;

bool openLink(const QUrl &url);
// An address as a user types it: "www.example.com" opens as a web address, as the desktop's own
// run box would open it; "mailto:" and other full addresses are kept.
bool openAddress(const QString &address);
LinkOpener setLinkOpener(LinkOpener opener); // returns the previous opener
