// Loads the device server's DLL and takes its enumerator class object.
#include "DeviceServer.h"

#include "CaptureDevice.h"

DeviceServer::~DeviceServer()
{
    // The class object's code lives in the module: release it before unloading.
    m_factory.Reset();
    if (m_module != nullptr)
        FreeLibrary(m_module);
}

HRESULT DeviceServer::Load(const wchar_t* dllPath)
{
    m_module = LoadLibraryW(dllPath);
    if (m_module == nullptr)
        return HRESULT_FROM_WIN32(GetLastError());

    using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    const auto getClassObject = reinterpret_cast<GetClassObject>(
        reinterpret_cast<void*>(GetProcAddress(m_module, "DllGetClassObject")));
    if (getClassObject == nullptr)
        return HRESULT_FROM_WIN32(GetLastError());

    const HRESULT hr = getClassObject(CLSID_DeviceEnumerator, IID_IClassFactory, m_factory.PutVoid());
    if (hr != S_OK)
        return hr;
    return m_factory ? S_OK : E_UNEXPECTED;
}
