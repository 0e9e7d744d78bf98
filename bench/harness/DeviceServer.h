// The simulated device's COM server, loaded from its DLL without the registry: its class
// object for the enumerator comes straight from DllGetClassObject.
#pragma once

#include "ComPtr.h"

#include <windows.h>
#include <unknwn.h>

class DeviceServer {
public:
    DeviceServer() = default;
    DeviceServer(const DeviceServer&) = delete;
    DeviceServer& operator=(const DeviceServer&) = delete;
    ~DeviceServer();

    HRESULT Load(const wchar_t* dllPath);
    IClassFactory* Factory() const { return m_factory.Get(); }

private:
    HMODULE m_module = nullptr;
    ComPtr<IClassFactory> m_factory;
};
