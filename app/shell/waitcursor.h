#pragma once

// Shows the hourglass pointer for as long as it lives, so every path out of long work restores the pointer.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

    // Gives the default pointer back early (before a message box, say); later calls do nothing.
    void restore();

private:
    bool m_active = true;
};
