// The server's registry entries, as one table that registration and unregistration both walk.
#include "Registration.h"

#include "CaptureDevice.h"
#include "UniqueHandles.h"

#include <iterator>
#include <optional>
#include <string>

namespace {

enum class ValueSource {
    Text,        // the entry's text
    ModulePath,  // this DLL's full path
};

struct RegistryEntry {
    const wchar_t* subkey;     // below the class's key; empty for the class's key itself
    const wchar_t* valueName;  // null for the key's default value
    ValueSource source;
    const wchar_t* text;
};

// Parents before children: unregistration walks it backwards.
constexpr RegistryEntry REGISTRY_ENTRIES[] = {
    {L"", nullptr, ValueSource::Text, L"Morvane simulated capture device enumerator"},
    {L"InprocServer32", nullptr, ValueSource::ModulePath, nullptr},
    // The tool creates the object in its multithreaded apartment, where no proxy exists.
    {L"InprocServer32", L"ThreadingModel", ValueSource::Text, L"Both"},
};

std::wstring ClassKeyPath()
{
    wchar_t clsid[40] = {};
    StringFromGUID2(CLSID_DeviceEnumerator, clsid, static_cast<int>(std::size(clsid)));
    return std::wstring(L"Software\\Classes\\CLSID\\") + clsid;
}

std::wstring EntryKeyPath(const RegistryEntry& entry)
{
    std::wstring path = ClassKeyPath();
    if (*entry.subkey != L'\0')
        path.append(L"\\").append(entry.subkey);
    return path;
}

std::optional<std::wstring> ModulePath()
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(&ModulePath), &module))
        return std::nullopt;

    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::nullopt;
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);  // cut short: try a larger buffer
    }
}

HRESULT WriteEntry(const RegistryEntry& entry, const std::wstring& modulePath)
{
    UniqueRegKey key;
    LSTATUS status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, EntryKeyPath(entry).c_str(), 0, nullptr,
        REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, key.Put(), nullptr);
    if (status != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(status);

    const std::wstring value = entry.source == ValueSource::ModulePath ? modulePath : entry.text;
    const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    status = RegSetValueExW(key.Get(), entry.valueName, 0, REG_SZ,
        reinterpret_cast<const BYTE*>(value.c_str()), bytes);
    return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(status);
}

HRESULT RemoveEntry(const RegistryEntry& entry)
{
    const std::wstring path = EntryKeyPath(entry);
    UniqueRegKey key;
    LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0,
        KEY_SET_VALUE | KEY_QUERY_VALUE, key.Put());
    if (status == ERROR_FILE_NOT_FOUND)
        return S_OK;  // removed already, by an earlier entry of the same key or before
    if (status != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(status);

    status = RegDeleteValueW(key.Get(), entry.valueName);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        return HRESULT_FROM_WIN32(status);

    // Another program's values or subkeys keep the key.
    DWORD subkeys = 0;
    DWORD values = 0;
    status = RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr,
        &values, nullptr, nullptr, nullptr, nullptr);
    if (status != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(status);
    if (subkeys != 0 || values != 0)
        return S_OK;
    key.Reset();
    status = RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND ? S_OK
                                                                    : HRESULT_FROM_WIN32(status);
}

}  // namespace

HRESULT RegisterServer()
{
    const std::optional<std::wstring> modulePath = ModulePath();
    if (!modulePath)
        return HRESULT_FROM_WIN32(GetLastError());

    for (const RegistryEntry& entry : REGISTRY_ENTRIES) {
        const HRESULT hr = WriteEntry(entry, *modulePath);
        if (FAILED(hr)) {
            UnregisterServer();  // leave no half registration behind
            return hr;
        }
    }
    return S_OK;
}

HRESULT UnregisterServer()
{
    HRESULT result = S_OK;
    for (auto entry = std::rbegin(REGISTRY_ENTRIES); entry != std::rend(REGISTRY_ENTRIES); ++entry) {
        const HRESULT hr = RemoveEntry(*entry);
        if (FAILED(hr) && SUCCEEDED(result))
            result = hr;  // go on: remove as much as can be removed
    }
    return result;
}
