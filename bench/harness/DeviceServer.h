// The simulated device's COM server, loaded from its DLL without the registry: its class
// object for the enumerator comes straight from DllGetClassObject.
#pragma once

#include "ComPtr.h"
#include "UniqueHandles.h"

#include <windows.h>
#include <unknwn.h>

class DeviceServer {
public:
    DeviceServer() = default;
    DeviceServer(const DeviceServer&) = delete;
    DeviceServer& operator=(const DeviceServer&) = delete;

    HRESULT Load(const wchar_t* dllPath);
    IClassFactory* Factory() const { return m_factory.Get(); }

private:
    // Members go in reverse order: the class object, whose code lives in the module, is
    // released before the module is freed.
    UniqueModule m_module;
    ComPtr<IClassFactory> m_factory;
};
