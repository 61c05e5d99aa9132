#pragma once

#include "lookupservice.h"

#include <memory>

// The look-up service the settings choose: [LOOKUP] SERVICE names it ("AnimeNfo", the TCP title service at
// [ANIMENFO] SERVER and PORT, when empty or not known).
std::unique_ptr<LookupService> makeLookupService(QObject *parent = nullptr);

// The display name of the chosen service, for captions and headings that name it.
QString lookupServiceName();
