#pragma once

#include "lookupservice.h"

#include <memory>

class LookupTarget;

// Looks a title up, as typed in the entry editor, on the service the settings choose: nothing for an empty
// title; otherwise the editor is disabled until the service answers and the results window (if any) closes.
// Returns at once; the look-up goes on in the event loop.
void lookUpTitle(LookupTarget &target, const QString &title);
// The same on a given service.
void lookUpTitle(LookupTarget &target, const QString &title, std::unique_ptr<LookupService> service);
