// Owns an open registry key and closes it when it goes out of scope.
#pragma once

#include <windows.h>

#include <utility>

class RegKey {
public:
    RegKey() = default;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    ~RegKey() { Reset(); }

    HKEY Get() const { return m_key; }
    // For an out-parameter: whatever was held is closed first.
    HKEY* Put()
    {
        Reset();
        return &m_key;
    }
    void Reset()
    {
        if (HKEY key = std::exchange(m_key, nullptr))
            RegCloseKey(key);
    }

private:
    HKEY m_key = nullptr;
};
