// Morvane.exe driven from outside, as a user's session meets it: its window, how it ends, and
// what it leaves behind.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int IDC_START = 1000;
constexpr DWORD PATIENCE_MS = 60000;  // only so that a broken run cannot hang the program

// The executable under test, from the build (a Unix path, reached through drive Z:).
std::wstring ExecutablePath()
{
    wchar_t path[MAX_PATH] = {};
    GetEnvironmentVariableW(L"MORVANE_EXE", path, MAX_PATH);
    std::wstring windowsPath = path;
    for (wchar_t& c : windowsPath) {
        if (c == L'/')
            c = L'\\';
    }
    return windowsPath.empty() || windowsPath[0] != L'\\' ? windowsPath : L"Z:" + windowsPath;
}

class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle = nullptr) : m_handle(handle) {}
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    ~OwnedHandle()
    {
        if (m_handle != nullptr)
            CloseHandle(m_handle);
    }
    HANDLE Get() const { return m_handle; }
    void Reset(HANDLE handle)
    {
        if (m_handle != nullptr)
            CloseHandle(m_handle);
        m_handle = handle;
    }

private:
    HANDLE m_handle;
};

// One run of the tool. A run still going when the object goes is ended by force.
class MorvaneRun {
public:
    explicit MorvaneRun(const std::wstring& executable)
    {
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        PROCESS_INFORMATION created = {};
        std::wstring commandLine = L"\"" + executable + L"\"";
        if (CreateProcessW(executable.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0,
                nullptr, nullptr, &startup, &created)) {
            m_process.Reset(created.hProcess);
            CloseHandle(created.hThread);
            m_processId = created.dwProcessId;
        }
    }
    MorvaneRun(const MorvaneRun&) = delete;
    MorvaneRun& operator=(const MorvaneRun&) = delete;
    ~MorvaneRun()
    {
        if (m_process.Get() != nullptr && WaitForSingleObject(m_process.Get(), 0) == WAIT_TIMEOUT)
            TerminateProcess(m_process.Get(), 1);
    }

    bool Started() const { return m_process.Get() != nullptr; }

    // The tool's visible top-level window, once it shows; null if it never does.
    HWND WaitForWindow()
    {
        const ULONGLONG deadline = GetTickCount64() + PATIENCE_MS;
        while (GetTickCount64() < deadline) {
            if (HWND window = FindWindowOf(m_processId))
                return window;
            if (WaitForSingleObject(m_process.Get(), 50) == WAIT_OBJECT_0)
                return nullptr;
        }
        return nullptr;
    }

    // False if the run did not end; otherwise its exit status is in *status.
    bool WaitForExit(DWORD* status)
    {
        if (WaitForSingleObject(m_process.Get(), PATIENCE_MS) != WAIT_OBJECT_0)
            return false;
        return GetExitCodeProcess(m_process.Get(), status) != FALSE;
    }

    DWORD ProcessId() const { return m_processId; }

private:
    struct Search {
        DWORD processId;
        HWND found;
    };

    // A named callback: a lambda does not convert to the 32-bit build's __stdcall WNDENUMPROC.
    static BOOL CALLBACK TakeVisibleWindowOf(HWND hwnd, LPARAM context)
    {
        auto* s = reinterpret_cast<Search*>(context);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        if (owner == s->processId && IsWindowVisible(hwnd)) {
            s->found = hwnd;
            return FALSE;
        }
        return TRUE;
    }

    static HWND FindWindowOf(DWORD processId)
    {
        Search search = {processId, nullptr};
        EnumWindows(TakeVisibleWindowOf, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    OwnedHandle m_process;
    DWORD m_processId = 0;
};

std::wstring WindowText(HWND hwnd)
{
    wchar_t text[256] = {};
    GetWindowTextW(hwnd, text, 256);
    return text;
}

TEST(MorvaneExe, OpensCentredWithItsCaptionAndStartFocused)
{
    MorvaneRun run(ExecutablePath());
    ASSERT_TRUE(run.Started());
    const HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    const HWND start = GetDlgItem(window, IDC_START);

    EXPECT_EQ(WindowText(window), L"Morvane");
    EXPECT_EQ(WindowText(start), L"START...");
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU);
    EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
    EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);

    RECT rect;
    RECT work;
    GetWindowRect(window, &rect);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_LE(std::abs((rect.left - work.left) - (work.right - rect.right)), 1);
    EXPECT_LE(std::abs((rect.top - work.top) - (work.bottom - rect.bottom)), 1);

    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread);
    EXPECT_EQ(thread.hwndFocus, start);

    // The icons: Wine does not answer WM_GETICON across processes; the in-process test
    // of the main dialog checks them.

    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    DWORD status = 0;
    EXPECT_TRUE(run.WaitForExit(&status));
}

TEST(MorvaneExe, EscTheCloseBoxAndOkEachEndTheToolTheSameWay)
{
    struct Ending {
        const char* name;
        void (*act)(HWND window);
    };
    const Ending endings[] = {
        {"Esc",
            [](HWND w) { PostMessageW(GetDlgItem(w, IDC_START), WM_KEYDOWN, VK_ESCAPE, 0); }},
        {"close box", [](HWND w) { PostMessageW(w, WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"IDOK", [](HWND w) { PostMessageW(w, WM_COMMAND, IDOK, 0); }},
    };
    std::vector<DWORD> statuses;
    for (const Ending& ending : endings) {
        MorvaneRun run(ExecutablePath());
        ASSERT_TRUE(run.Started()) << ending.name;
        const HWND window = run.WaitForWindow();
        ASSERT_NE(window, nullptr) << ending.name;
        ending.act(window);
        DWORD status = 0;
        ASSERT_TRUE(run.WaitForExit(&status)) << ending.name << ": the tool did not end";
        EXPECT_FALSE(IsWindow(window)) << ending.name;
        statuses.push_back(status);
    }
    EXPECT_EQ(statuses, std::vector<DWORD>(3, statuses[0]));
}

TEST(MorvaneExe, ARunCreatesNothingUnderTheRegistryKeyName)
{
    const wchar_t* key = L"Software\\Local AppWizard-Generated Applications";
    RegDeleteTreeW(HKEY_CURRENT_USER, key);
    {
        MorvaneRun run(ExecutablePath());
        ASSERT_TRUE(run.Started());
        const HWND window = run.WaitForWindow();
        ASSERT_NE(window, nullptr);
        PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        DWORD status = 0;
        ASSERT_TRUE(run.WaitForExit(&status));
    }
    HKEY opened = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened), ERROR_FILE_NOT_FOUND);
    if (opened != nullptr)
        RegCloseKey(opened);
}

// A copy of the tool in a directory of its own, with a satellite module beside it.
class ToolCopy {
public:
    ToolCopy(const std::wstring& exeName, const std::wstring& satelliteSource)
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        m_directory = std::wstring(temp) + L"morvane-exe-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_directory.c_str(), nullptr);
        m_exe = m_directory + L"\\" + exeName + L".exe";
        wchar_t abbreviation[16] = {};
        GetLocaleInfoW(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), LOCALE_SABBREVLANGNAME,
            abbreviation, 16);
        m_satellite = m_directory + L"\\" + exeName + abbreviation + L".dll";
        m_ready = CopyFileW(ExecutablePath().c_str(), m_exe.c_str(), FALSE)
            && CopyFileW(satelliteSource.c_str(), m_satellite.c_str(), FALSE);
    }
    ToolCopy(const ToolCopy&) = delete;
    ToolCopy& operator=(const ToolCopy&) = delete;
    ~ToolCopy()
    {
        DeleteFileW(m_exe.c_str());
        DeleteFileW(m_satellite.c_str());
        RemoveDirectoryW(m_directory.c_str());
    }

    bool Ready() const { return m_ready; }
    const std::wstring& Exe() const { return m_exe; }

private:
    std::wstring m_directory;
    std::wstring m_exe;
    std::wstring m_satellite;
    bool m_ready;
};

std::wstring BesideThisProgram(const wchar_t* name)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring directory = path;
    return directory.substr(0, directory.find_last_of(L'\\') + 1) + name;
}

TEST(MorvaneExe, TakesItsDialogFromTheSatelliteNamedAfterTheExecutable)
{
    // Renamed, the tool looks for a satellite of its new name.
    ToolCopy copy(L"Renamed", BesideThisProgram(L"shell_satellite_dialog.dll"));
    ASSERT_TRUE(copy.Ready());
    MorvaneRun run(copy.Exe());
    ASSERT_TRUE(run.Started());
    const HWND window = run.WaitForWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(WindowText(window), L"Morvane (satellite)");
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    DWORD status = 0;
    EXPECT_TRUE(run.WaitForExit(&status));
}

}  // namespace
