// DllRegisterServer and DllUnregisterServer, against a private copy of the machine's registry.
#include "DevSimTest.h"

#include "UniqueHandles.h"

#include <optional>

namespace {

using RegistrationTest = DevSimTest;

// The class key and, below, its InprocServer32 subkey are both looked up under HKEY_LOCAL_MACHINE,
// which the tests redirect.
constexpr const wchar_t* CLASS_KEY =
    L"Software\\Classes\\CLSID\\{2934125D-8DB2-483F-BCFC-0FEE30F2E533}";
constexpr const wchar_t* SERVER_KEY =
    L"Software\\Classes\\CLSID\\{2934125D-8DB2-483F-BCFC-0FEE30F2E533}\\InprocServer32";
// This private root lives under HKEY_CURRENT_USER and stands in for HKEY_LOCAL_MACHINE.
constexpr const wchar_t* PRIVATE_ROOT = L"Software\\MorvaneDevSimTests";

// Points this process's HKEY_LOCAL_MACHINE at an empty private key, so that test runs sharing
// the Wine prefix never see or remove one another's registration.
class PrivateMachineKey {
public:
    PrivateMachineKey()
    {
        // Leftovers from an earlier run are deleted first, so the private key starts empty. If
        // creating the key fails, m_overridden stays false, and IsActive reports that.
        RegDeleteTreeW(HKEY_CURRENT_USER, PRIVATE_ROOT);
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, PRIVATE_ROOT, 0, nullptr, REG_OPTION_NON_VOLATILE,
                KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
            return;
        m_key.Reset(key);
        // Once the override succeeds, every HKEY_LOCAL_MACHINE access in this process, including
        // the DLL's, goes to the private key.
        m_overridden = RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_key.Get()) == ERROR_SUCCESS;
    }
    PrivateMachineKey(const PrivateMachineKey&) = delete;
    PrivateMachineKey& operator=(const PrivateMachineKey&) = delete;
    ~PrivateMachineKey()
    {
        if (m_overridden)
            RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        m_key.Reset();  // closed before the tree that holds it goes
        RegDeleteTreeW(HKEY_CURRENT_USER, PRIVATE_ROOT);
    }

    bool IsActive() const { return m_overridden; }

private:
    UniqueRegKey m_key;
    bool m_overridden = false;
};

bool KeyExists(const wchar_t* path)
{
    UniqueRegKey key;
    return RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

std::optional<std::wstring> ReadText(const wchar_t* path, const wchar_t* name)
{
    wchar_t value[1024];
    // The size is in bytes. RRF_RT_REG_SZ limits the read to REG_SZ values, so any other type, or
    // a value too large for the buffer, gives nullopt.
    DWORD bytes = sizeof(value);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, path, name, RRF_RT_REG_SZ, nullptr, value, &bytes)
        != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(value);
}

std::wstring ModulePath(HMODULE module)
{
    wchar_t path[MAX_PATH] = {};
    // This is the full path of the loaded DLL, compared with the default value the server
    // registers.
    GetModuleFileNameW(module, path, MAX_PATH);
    return path;
}

}  // namespace

TEST_F(RegistrationTest, RegistrationWritesTheInprocServerAndUnregistrationLeavesNoKey)
{
    PrivateMachineKey machine;
    ASSERT_TRUE(machine.IsActive());
    // A class key present at this point would mean the private root did not start empty.
    ASSERT_FALSE(KeyExists(CLASS_KEY));

    ASSERT_EQ(S_OK, m_library.RegisterServer());
    // A null name reads the key's default value. value_or turns a missing value into a mismatched
    // text instead of an exception.
    EXPECT_EQ(ModulePath(m_library.Module()), ReadText(SERVER_KEY, nullptr).value_or(L"(none)"));
    EXPECT_EQ(L"Both", ReadText(SERVER_KEY, L"ThreadingModel").value_or(L"(none)"));
    // Registering again over the first registration changes nothing.
    EXPECT_EQ(S_OK, m_library.RegisterServer());

    EXPECT_EQ(S_OK, m_library.UnregisterServer());
    EXPECT_FALSE(KeyExists(SERVER_KEY));
    EXPECT_FALSE(KeyExists(CLASS_KEY));
    EXPECT_EQ(S_OK, m_library.UnregisterServer()) << "nothing left to remove is no failure";
}

TEST_F(RegistrationTest, UnregistrationKeepsAKeyThatStillHoldsAnotherProgramsValue)
{
    PrivateMachineKey machine;
    ASSERT_TRUE(machine.IsActive());
    ASSERT_EQ(S_OK, m_library.RegisterServer());
    // sizeof counts the terminating null, so the stored REG_SZ ends with one.
    const wchar_t foreign[] = L"kept";
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_LOCAL_MACHINE, SERVER_KEY, L"Foreign", REG_SZ,
        foreign, sizeof(foreign)));

    EXPECT_EQ(S_OK, m_library.UnregisterServer());
    EXPECT_EQ(L"kept", ReadText(SERVER_KEY, L"Foreign").value_or(L"(none)"));
    // The server's own two values are gone, while the key stays because Foreign still sits in it.
    EXPECT_FALSE(ReadText(SERVER_KEY, nullptr));
    EXPECT_FALSE(ReadText(SERVER_KEY, L"ThreadingModel"));
}
