// Loads the device server's DLL and takes its enumerator class object.
#include "DeviceServer.h"

#include "CaptureDevice.h"

HRESULT DeviceServer::Load(const wchar_t* dllPath)
{
    // Loading a new module replaces whatever m_module held, and any failure below leaves m_factory
    // empty, so Factory() then returns null.
    m_module.Reset(LoadLibraryW(dllPath));
    if (!m_module)
        return HRESULT_FROM_WIN32(GetLastError());

    using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    // The export is found by name, and the cast through void* turns GetProcAddress's FARPROC into
    // the entry point's signature.
    const auto getClassObject = reinterpret_cast<GetClassObject>(
        reinterpret_cast<void*>(GetProcAddress(m_module.Get(), "DllGetClassObject")));
    if (getClassObject == nullptr)
        return HRESULT_FROM_WIN32(GetLastError());

    const HRESULT hr = getClassObject(CLSID_DeviceEnumerator, IID_IClassFactory, m_factory.PutVoid());
    if (hr != S_OK)
        return hr;
    // A server that answers S_OK but writes no factory is reported as E_UNEXPECTED, so a Load
    // returning S_OK always leaves Factory() non-null.
    return m_factory ? S_OK : E_UNEXPECTED;
}
