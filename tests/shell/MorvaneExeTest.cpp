// Morvane.exe started from outside, as a user's session meets it: its first window and its end.
#include "ChildProcess.h"
#include "Deadline.h"
#include "ProcessWindows.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

constexpr DWORD PATIENCE_MS = 60000;  // only so that a broken run cannot hang the program
constexpr DWORD POLL_MS = 50;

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

// The tool's dialog once it shows; null if the tool ends or never shows one.
HWND WaitForDialog(const ChildProcess& run)
{
    const ProcessWindows windows(run.Id());
    const Deadline deadline(PATIENCE_MS);
    while (!deadline.Passed()) {
        if (HWND dialog = windows.FindDialogOtherThan(nullptr))
            return dialog;
        if (run.WaitForEnd(POLL_MS))
            return nullptr;
    }
    return nullptr;
}

TEST(MorvaneExe, OpensCentredWithItsCaptionAndStartFocusedAndEndsByItsCloseBox)
{
    ChildProcess run;
    ASSERT_EQ(0u, run.Start(ExecutablePath(), L"", {}));
    const HWND window = WaitForDialog(run);
    ASSERT_NE(nullptr, window);
    const HWND start = GetDlgItem(window, IDC_START);

    EXPECT_EQ(L"Morvane", WindowText(window));
    EXPECT_EQ(L"START...", WindowText(start));
    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_EQ(WS_CAPTION | WS_SYSMENU, style & (WS_CAPTION | WS_SYSMENU));
    EXPECT_EQ(0, style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));
    EXPECT_EQ(nullptr, GetWindow(window, GW_OWNER));

    RECT rect;
    RECT work;
    GetWindowRect(window, &rect);
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_LE(std::abs((rect.left - work.left) - (work.right - rect.right)), 1);
    EXPECT_LE(std::abs((rect.top - work.top) - (work.bottom - rect.bottom)), 1);

    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread);
    EXPECT_EQ(start, thread.hwndFocus);

    // The icons: Wine does not answer WM_GETICON across processes; the in-process test
    // of the main dialog checks them.

    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(run.WaitForEnd(PATIENCE_MS)) << "the tool did not end";
    EXPECT_FALSE(IsWindow(window));
    // The status with which every ending of the dialog leaves the run (see MorvaneAppTest).
    EXPECT_EQ(0u, run.ExitCode());
}

}  // namespace
