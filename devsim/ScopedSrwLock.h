// Holds a slim reader/writer lock exclusively for one scope.
#pragma once

#include <windows.h>

class ScopedSrwLock {
public:
    explicit ScopedSrwLock(SRWLOCK& lock) : m_lock(lock) { AcquireSRWLockExclusive(&m_lock); }
    ScopedSrwLock(const ScopedSrwLock&) = delete;
    ScopedSrwLock& operator=(const ScopedSrwLock&) = delete;
    ~ScopedSrwLock() { ReleaseSRWLockExclusive(&m_lock); }

private:
    SRWLOCK& m_lock;
};
