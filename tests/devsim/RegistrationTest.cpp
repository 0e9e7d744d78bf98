// DllRegisterServer and DllUnregisterServer, against a private copy of the machine's registry.
#include "DevSimTest.h"

#include <optional>

namespace {

constexpr const wchar_t* CLASS_KEY =
    L"Software\\Classes\\CLSID\\{2934125D-8DB2-483F-BCFC-0FEE30F2E533}";
constexpr const wchar_t* SERVER_KEY =
    L"Software\\Classes\\CLSID\\{2934125D-8DB2-483F-BCFC-0FEE30F2E533}\\InprocServer32";
constexpr const wchar_t* PRIVATE_ROOT = L"Software\\MorvaneDevSimTests";

// Points this process's HKEY_LOCAL_MACHINE at an empty private key, so that test runs sharing
// the Wine prefix never see or remove one another's registration.
class PrivateMachineKey {
public:
    PrivateMachineKey()
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, PRIVATE_ROOT);
        if (RegCreateKeyExW(HKEY_CURRENT_USER, PRIVATE_ROOT, 0, nullptr, REG_OPTION_NON_VOLATILE,
                KEY_ALL_ACCESS, nullptr, &m_key, nullptr) != ERROR_SUCCESS)
            m_key = nullptr;
        else
            m_overridden = RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_key) == ERROR_SUCCESS;
    }
    PrivateMachineKey(const PrivateMachineKey&) = delete;
    PrivateMachineKey& operator=(const PrivateMachineKey&) = delete;
    ~PrivateMachineKey()
    {
        if (m_overridden)
            RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        if (m_key != nullptr)
            RegCloseKey(m_key);
        RegDeleteTreeW(HKEY_CURRENT_USER, PRIVATE_ROOT);
    }

    bool IsActive() const { return m_overridden; }

private:
    HKEY m_key = nullptr;
    bool m_overridden = false;
};

bool KeyExists(const wchar_t* path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

std::optional<std::wstring> ReadText(const wchar_t* path, const wchar_t* name)
{
    wchar_t value[1024];
    DWORD bytes = sizeof(value);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, path, name, RRF_RT_REG_SZ, nullptr, value, &bytes)
        != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(value);
}

std::wstring ModulePath(HMODULE module)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(module, path, MAX_PATH);
    return path;
}

}  // namespace

TEST_F(DevSimTest, RegistrationWritesTheInprocServerAndUnregistrationLeavesNoKey)
{
    PrivateMachineKey machine;
    ASSERT_TRUE(machine.IsActive());
    ASSERT_FALSE(KeyExists(CLASS_KEY));

    ASSERT_EQ(S_OK, m_library.RegisterServer());
    EXPECT_EQ(ModulePath(m_library.Module()), ReadText(SERVER_KEY, nullptr).value_or(L"(none)"));
    EXPECT_EQ(L"Both", ReadText(SERVER_KEY, L"ThreadingModel").value_or(L"(none)"));
    // Registering again over the first registration changes nothing.
    EXPECT_EQ(S_OK, m_library.RegisterServer());

    EXPECT_EQ(S_OK, m_library.UnregisterServer());
    EXPECT_FALSE(KeyExists(SERVER_KEY));
    EXPECT_FALSE(KeyExists(CLASS_KEY));
    EXPECT_EQ(S_OK, m_library.UnregisterServer()) << "nothing left to remove is no failure";
}

TEST_F(DevSimTest, UnregistrationKeepsAKeyThatStillHoldsAnotherProgramsValue)
{
    PrivateMachineKey machine;
    ASSERT_TRUE(machine.IsActive());
    ASSERT_EQ(S_OK, m_library.RegisterServer());
    const wchar_t foreign[] = L"kept";
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_LOCAL_MACHINE, SERVER_KEY, L"Foreign", REG_SZ,
        foreign, sizeof(foreign)));

    EXPECT_EQ(S_OK, m_library.UnregisterServer());
    EXPECT_EQ(L"kept", ReadText(SERVER_KEY, L"Foreign").value_or(L"(none)"));
    EXPECT_FALSE(ReadText(SERVER_KEY, nullptr));
    EXPECT_FALSE(ReadText(SERVER_KEY, L"ThreadingModel"));
}
