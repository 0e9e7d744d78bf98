// Owns a module loaded with LoadLibraryExW and frees it when it goes out of scope.
#pragma once

#include <windows.h>

class ModuleHandle {
public:
    ModuleHandle() = default;
    ModuleHandle(const ModuleHandle&) = delete;
    ModuleHandle& operator=(const ModuleHandle&) = delete;
    ~ModuleHandle() { Reset(); }

    HMODULE Get() const { return m_module; }
    explicit operator bool() const { return m_module != nullptr; }

    void Reset(HMODULE module = nullptr)
    {
        if (m_module != nullptr)
            FreeLibrary(m_module);
        m_module = module;
    }

private:
    HMODULE m_module = nullptr;
};
