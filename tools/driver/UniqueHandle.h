// Owns one kernel handle and closes it when it goes out of scope.
#pragma once

#include <windows.h>
#include <utility>

// Null and INVALID_HANDLE_VALUE both count as empty, since Windows calls report failure with one
// or the other.
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(HANDLE handle) : m_handle(handle) {}
    // The source is left empty so only one owner closes the handle.
    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        // Without this check a self-move would close the handle it keeps.
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { Reset(); }

    HANDLE Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr && m_handle != INVALID_HANDLE_VALUE; }

    void Reset()
    {
        // The member is cleared before closing, so a second Reset or the destructor does nothing.
        HANDLE handle = std::exchange(m_handle, nullptr);
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }

private:
    HANDLE m_handle = nullptr;
};
