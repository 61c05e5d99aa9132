#pragma once

#include <QUrl>
#include <functional>

// Hands an address to the desktop's default handler. Tests replace the opener to record what would open.
using LinkOpener = std::function<bool(const QUrl &)>;

bool openLink(const QUrl &url);
LinkOpener setLinkOpener(LinkOpener opener); // returns the previous opener
