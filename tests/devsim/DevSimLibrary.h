// Loads the built simulated-device DLL and calls its four exports.
#pragma once

#include "UniqueHandles.h"

#include <windows.h>

#include <string>

// Owns the loaded module and the four function pointers resolved from it. Copying is deleted, so
// the module handle has exactly one owner.
class DevSimLibrary {
public:
    DevSimLibrary();
    DevSimLibrary(const DevSimLibrary&) = delete;
    DevSimLibrary& operator=(const DevSimLibrary&) = delete;

    // MORVANE_DEVSIM_DLL from the environment, else the build's own DLL.
    static std::wstring Path();

    // Checking this one pointer is enough: the constructor resolves it last, and only after the
    // other three resolved.
    bool IsLoaded() const { return m_getClassObject != nullptr; }
    HMODULE Module() const { return m_module.Get(); }

    // These call through the stored pointers without a check, so call them only after IsLoaded()
    // returns true.
    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object) const;
    HRESULT CanUnloadNow() const;
    HRESULT RegisterServer() const;
    HRESULT UnregisterServer() const;

private:
    using GetClassObjectFunction = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    using ServerFunction = HRESULT(STDAPICALLTYPE*)();

    UniqueModule m_module;
    GetClassObjectFunction m_getClassObject = nullptr;
    ServerFunction m_canUnloadNow = nullptr;
    ServerFunction m_registerServer = nullptr;
    ServerFunction m_unregisterServer = nullptr;
};
