#pragma once

#include <QtGlobal>

// Held while the application connects to the desktop. Without a display Qt would print several lines about its
// plug-ins and abort; the program instead says in one line that it needs a desktop and ends with exit status 1.
// What Qt says meanwhile is held back and passed on once the connection is made.
class DisplayGuard
{
public:
    DisplayGuard();
    ~DisplayGuard();
    DisplayGuard(const DisplayGuard &) = delete;
    DisplayGuard &operator=(const DisplayGuard &) = delete;
};

// The one line the program prints when it finds no desktop to open its windows on.
const char *noDisplayMessage();
