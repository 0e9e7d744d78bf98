// A capture clock in virtual time: every wait is recorded and moves the time on at once.
#pragma once

#include "CaptureFrames.h"

#include <numeric>
#include <vector>

class ScriptedClock final : public CaptureClock {
public:
    void Sleep(DWORD milliseconds) override
    {
        m_sleeps.push_back(milliseconds);
        m_now += milliseconds;
    }
    ULONGLONG Milliseconds() override { return m_now; }

    const std::vector<DWORD>& Sleeps() const { return m_sleeps; }
    ULONGLONG SleptInAll() const
    {
        return std::accumulate(m_sleeps.begin(), m_sleeps.end(), ULONGLONG{0});
    }

private:
    std::vector<DWORD> m_sleeps;
    ULONGLONG m_now = 86'400'000ULL * 40;  // far from zero, as a machine's uptime is
};
