// Owns one kernel handle and closes it when it goes out of scope.
#pragma once

#include <windows.h>

#include <utility>

class ScopedHandle {
public:
    ScopedHandle() = default;
    explicit ScopedHandle(HANDLE handle) : m_handle(handle) {}
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    // The moved-from object is left with INVALID_HANDLE_VALUE, so its destructor closes nothing.
    ScopedHandle(ScopedHandle&& other) noexcept
        : m_handle(std::exchange(other.m_handle, INVALID_HANDLE_VALUE))
    {
    }
    ScopedHandle& operator=(ScopedHandle&& other) noexcept
    {
        // Swapping hands this object's old handle to other, which closes it when it is destroyed.
        std::swap(m_handle, other.m_handle);
        return *this;
    }
    ~ScopedHandle()
    {
        if (IsOpen())
            CloseHandle(m_handle);
    }

    // INVALID_HANDLE_VALUE, which CreateFileW returns on failure, and null both count as no
    // handle.
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};
