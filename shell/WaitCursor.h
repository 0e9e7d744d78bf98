// Shows the system wait cursor for the length of a scope, or until restored earlier.
#pragma once

#include <windows.h>

class WaitCursor {
public:
    WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    ~WaitCursor();

    // Brings back the cursor that was current before, once; later calls do nothing.
    void Restore();

private:
    HCURSOR m_previous;
    bool m_restored = false;
};
