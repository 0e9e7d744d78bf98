// An interlocked COM reference count that starts with the creator's reference.
#pragma once

#include <windows.h>

class RefCount {
public:
    ULONG Increment() { return static_cast<ULONG>(InterlockedIncrement(&m_count)); }
    ULONG Decrement() { return static_cast<ULONG>(InterlockedDecrement(&m_count)); }

private:
    LONG m_count = 1;
};
