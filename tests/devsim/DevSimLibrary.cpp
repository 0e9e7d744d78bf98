// Loads the built simulated-device DLL and calls its four exports.
#include "DevSimLibrary.h"

namespace {

template <class Function>
Function Export(HMODULE module, const char* name)
{
    // Through the generic function type, which GCC lets any function pointer become.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

DevSimLibrary::DevSimLibrary() : m_module(LoadLibraryW(Path().c_str()))
{
    if (!m_module)
        return;
    const HMODULE module = m_module.Get();
    m_canUnloadNow = Export<ServerFunction>(module, "DllCanUnloadNow");
    m_registerServer = Export<ServerFunction>(module, "DllRegisterServer");
    m_unregisterServer = Export<ServerFunction>(module, "DllUnregisterServer");
    // Set last: IsLoaded() means that all four exist.
    if (m_canUnloadNow && m_registerServer && m_unregisterServer)
        m_getClassObject = Export<GetClassObjectFunction>(module, "DllGetClassObject");
}

std::wstring DevSimLibrary::Path()
{
    wchar_t value[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"MORVANE_DEVSIM_DLL", value, MAX_PATH);
    std::wstring path = length > 0 && length < MAX_PATH ? value : MORVANE_DEVSIM_DLL;
    for (wchar_t& c : path) {
        if (c == L'/')
            c = L'\\';
    }
    return path;
}

HRESULT DevSimLibrary::GetClassObject(REFCLSID clsid, REFIID iid, void** object) const
{
    return m_getClassObject(clsid, iid, object);
}

HRESULT DevSimLibrary::CanUnloadNow() const
{
    return m_canUnloadNow();
}

HRESULT DevSimLibrary::RegisterServer() const
{
    return m_registerServer();
}

HRESULT DevSimLibrary::UnregisterServer() const
{
    return m_unregisterServer();
}
