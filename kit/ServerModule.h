// A DLL server's module-wide count of live objects and server locks, behind DllCanUnloadNow.
#pragma once

#include <windows.h>

class ServerModule {
public:
    constexpr ServerModule() = default;
    ServerModule(const ServerModule&) = delete;
    ServerModule& operator=(const ServerModule&) = delete;

    void Lock() { InterlockedIncrement(&m_count); }
    void Unlock() { InterlockedDecrement(&m_count); }
    bool CanUnload() { return InterlockedCompareExchange(&m_count, 0, 0) == 0; }

private:
    LONG m_count = 0;
};
