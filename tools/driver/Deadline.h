// A point in time after which a bounded wait gives up.
#pragma once

#include <windows.h>

class Deadline {
public:
    explicit Deadline(DWORD milliseconds) : m_end(GetTickCount64() + milliseconds) {}

    bool Passed() const { return GetTickCount64() >= m_end; }
    DWORD Remaining() const
    {
        ULONGLONG now = GetTickCount64();
        return now >= m_end ? 0 : static_cast<DWORD>(m_end - now);
    }

private:
    ULONGLONG m_end;
};
