// How long this process has existed. The Win32 limit waits on it, so that its save begins as
// long after its start as our capture takes, and both writers meet the machine in one state.
#pragma once

#include <windows.h>

class ProcessAge {
public:
    // The creation time is read once: under Wine each GetProcessTimes is a wineserver request.
    ProcessAge()
    {
        FILETIME exited, kernel, user;
        m_known = GetProcessTimes(GetCurrentProcess(), &m_created, &exited, &kernel, &user)
            != FALSE;
    }

    bool IsKnown() const { return m_known; }

    // On the clock the creation time was stamped with; Wine keeps both to 100 ns.
    double Seconds() const
    {
        FILETIME now;
        GetSystemTimeAsFileTime(&now);
        return static_cast<double>(Ticks(now) - Ticks(m_created)) / TICKS_PER_SECOND;
    }

private:
    static constexpr double TICKS_PER_SECOND = 1e7;

    static LONGLONG Ticks(const FILETIME& time)
    {
        return static_cast<LONGLONG>((static_cast<ULONGLONG>(time.dwHighDateTime) << 32)
            | time.dwLowDateTime);
    }

    FILETIME m_created = {};
    bool m_known = false;
};
