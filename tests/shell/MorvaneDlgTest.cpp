// The main dialog as the user meets it, run in this process by the real application object.
#include "FakeCaptureServer.h"
#include "ModalScript.h"
#include "ObservedApp.h"

#include "AppRun.h"
#include "FrameFileName.h"
#include "MorvaneDlg.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

bool TakeQuitMessage()
{
    MSG message;
    return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

class MorvaneDlgTest : public testing::Test {
protected:
    void SetUp() override { TakeQuitMessage(); }
    void TearDown() override { TakeQuitMessage(); }
};

HWND StartButton()
{
    return GetDlgItem(MainDialog(), IDC_START);
}

TEST_F(MorvaneDlgTest, TheDialogOpensCentredWithItsCaptionIconsAndStartFocused)
{
    ObservedApp app;
    const HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
    ASSERT_NE(icon, nullptr);
    ModalScript script({
        [] { return MainDialogShown(); },
        [&] {
            const HWND dialog = MainDialog();
            EXPECT_EQ(WindowText(dialog), L"Morvane");
            EXPECT_EQ(WindowText(StartButton()), L"START...");
            EXPECT_EQ(GetFocus(), StartButton());

            const LONG_PTR style = GetWindowLongPtrW(dialog, GWL_STYLE);
            EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU), WS_CAPTION | WS_SYSMENU);
            EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);

            RECT rect;
            RECT work;
            GetWindowRect(dialog, &rect);
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
            EXPECT_LE(std::abs((rect.left - work.left) - (work.right - rect.right)), 1);
            EXPECT_LE(std::abs((rect.top - work.top) - (work.bottom - rect.bottom)), 1);

            const LPARAM expected = reinterpret_cast<LPARAM>(icon);
            EXPECT_EQ(SendMessageW(dialog, WM_GETICON, ICON_BIG, 0), expected);
            EXPECT_EQ(SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0), expected);
            EXPECT_EQ(SendMessageW(dialog, WM_QUERYDRAGICON, 0, 0), expected);

            PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            return true;
        },
    });
    RunThread(app);
}

TEST_F(MorvaneDlgTest, OnlyTheClickOfStartIsMappedToTheStartHandler)
{
    CMorvaneDlg dialog;
    CDialog base(IDD_MAIN);
    const MessageMap* map = static_cast<CCmdTarget&>(dialog).GetMessageMap();
    const MessageMapEntry* click = CCmdTarget::FindEntry(map, WM_COMMAND, BN_CLICKED, IDC_START);
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->shape, HandlerShape::Void);

    for (UINT code : {UINT{BN_DOUBLECLICKED}, UINT{BN_SETFOCUS}, UINT{BN_KILLFOCUS}, 1u})
        EXPECT_EQ(CCmdTarget::FindEntry(map, WM_COMMAND, code, IDC_START), nullptr) << code;
    EXPECT_EQ(CCmdTarget::FindEntry(map, WM_COMMAND, BN_CLICKED, IDC_START + 1), nullptr);

    // The dialog's own painting comes before the base's.
    const MessageMap* baseMap = static_cast<CCmdTarget&>(base).GetMessageMap();
    const MessageMapEntry* paint = CCmdTarget::FindEntry(map, WM_PAINT, 0, 0);
    ASSERT_NE(paint, nullptr);
    EXPECT_NE(paint, CCmdTarget::FindEntry(baseMap, WM_PAINT, 0, 0));
    const MessageMapEntry* dragIcon = CCmdTarget::FindEntry(map, WM_QUERYDRAGICON, 0, 0);
    ASSERT_NE(dragIcon, nullptr);
    EXPECT_EQ(dragIcon->shape, HandlerShape::Cursor);
}

// What the user saw of one message box.
struct SeenBox {
    std::wstring text;
    std::wstring caption;
    bool icon = false;
    bool waitCursor = true;
    HWND owner = nullptr;
    int boxesUp = 0;
};

// A named callback: a lambda does not convert to the 32-bit build's __stdcall WNDENUMPROC.
BOOL CALLBACK NoteVisibleIcon(HWND child, LPARAM context)
{
    wchar_t className[32] = {};
    GetClassNameW(child, className, 32);
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    if (_wcsicmp(className, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON
        && IsWindowVisible(child) && SendMessageW(child, STM_GETICON, 0, 0) != 0)
        *reinterpret_cast<bool*>(context) = true;
    return TRUE;
}

bool HasVisibleIcon(HWND box)
{
    bool found = false;
    EnumChildWindows(box, NoteVisibleIcon, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Presses START with the fake server in place and returns the box it led to. With more than one
// click posted at once, the others wait in the queue through the burst.
SeenBox PressStart(FakeCaptureServer& server, int clicks = 1)
{
    ObservedApp app;
    SeenBox seen;
    bool registered = false;
    ModalScript script({
        [] { return MainDialogShown(); },
        [&] {
            // The server lives in the apartment that start-up entered.
            registered = server.Register();
            for (int i = 0; i < clicks; ++i)
                PostMessageW(StartButton(), BM_CLICK, 0, 0);
            return true;
        },
        [&] {
            const HWND box = FindOwnedDialog(MainDialog());
            if (box == nullptr)
                return false;
            seen.text = MessageBoxText(box);
            seen.caption = WindowText(box);
            seen.icon = HasVisibleIcon(box);
            seen.waitCursor = GetCursor() == LoadCursorW(nullptr, IDC_WAIT);
            seen.owner = GetWindow(box, GW_OWNER);
            seen.boxesUp = CountOwnedDialogs(MainDialog());
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return true;
        },
        [&] {
            if (FindOwnedDialog(MainDialog()) != nullptr)
                return false;
            server.Revoke();
            PostMessageW(MainDialog(), WM_COMMAND, IDCANCEL, 0);
            return true;
        },
    });
    RunThread(app);
    EXPECT_TRUE(registered);
    return seen;
}

TEST_F(MorvaneDlgTest, StartWithoutADeviceShowsTheCaptureFailureInAWarningBox)
{
    FakeCaptureServer server(0, 16);
    const SeenBox seen = PressStart(server);
    EXPECT_EQ(seen.text, L"Capture error on step #2, hres=0x8000FFFF");
    EXPECT_EQ(seen.caption, L"Morvane");
    EXPECT_TRUE(seen.icon);
    EXPECT_FALSE(seen.waitCursor) << "the cursor is back before the box";
    EXPECT_NE(seen.owner, nullptr);
    EXPECT_EQ(server.LiveReferences(), 0);
}

// A directory of its own as the working directory, removed with what the burst left in it.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        m_path = std::wstring(temp) + L"morvane-shell-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(m_path.c_str(), nullptr);
        GetCurrentDirectoryW(MAX_PATH, m_previous);
        SetCurrentDirectoryW(m_path.c_str());
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory()
    {
        SetCurrentDirectoryW(m_previous);
        for (const std::wstring& name : Files())
            DeleteFileW((m_path + L"\\" + name).c_str());
        RemoveDirectoryW(m_path.c_str());
    }

    std::vector<std::wstring> Files() const
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((m_path + L"\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                names.push_back(found.cFileName);
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return names;
    }

private:
    std::wstring m_path;
    wchar_t m_previous[MAX_PATH] = {};
};

TEST_F(MorvaneDlgTest, AFullBurstIsSavedAndReportedAsAllRightWithoutAnIcon)
{
    ScratchDirectory directory;
    FakeCaptureServer server(1, 64);
    const SeenBox seen = PressStart(server);
    EXPECT_EQ(seen.text, L"All right");
    EXPECT_EQ(seen.caption, L"Morvane");
    EXPECT_FALSE(seen.icon);
    EXPECT_FALSE(seen.waitCursor);
    EXPECT_EQ(server.LiveReferences(), 0);
    const std::vector<std::wstring> files = directory.Files();
    EXPECT_EQ(files.size(), 50u);
    for (const std::wstring& name : files)
        EXPECT_EQ(name.rfind(L"Velkor_", 0), 0u);
}

// Frame 7's file for every second from now on, so that whenever saving begins in that span its
// eighth file already exists.
std::vector<std::wstring> OccupyFrameSeven(int seconds)
{
    std::vector<std::wstring> names;
    SYSTEMTIME now;
    GetSystemTime(&now);
    FILETIME start;
    SystemTimeToFileTime(&now, &start);
    ULARGE_INTEGER time = {{start.dwLowDateTime, start.dwHighDateTime}};
    for (int i = 0; i < seconds; ++i, time.QuadPart += 10000000ULL) {
        const FILETIME moment = {time.LowPart, time.HighPart};
        SYSTEMTIME utc;
        FileTimeToSystemTime(&moment, &utc);
        const CString name = FrameFileName(utc, 7);
        HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            names.push_back(name.GetString());
        }
    }
    return names;
}

TEST_F(MorvaneDlgTest, ASaveThatMeetsAnExistingFileShowsTheSaveFailureAndKeepsTheFramesBefore)
{
    ScratchDirectory directory;
    const size_t occupied = OccupyFrameSeven(120).size();
    FakeCaptureServer server(1, 64);
    const SeenBox seen = PressStart(server);
    EXPECT_EQ(seen.text, L"Save error on step #2007, hres=0x80070050");
    EXPECT_EQ(seen.caption, L"Morvane");
    EXPECT_TRUE(seen.icon);
    EXPECT_FALSE(seen.waitCursor);
    EXPECT_EQ(directory.Files().size(), occupied + 7) << "frames 0 to 6 stay on disk";
    EXPECT_EQ(server.LiveReferences(), 0);
}

// A window of the test thread that counts the WM_KEYDOWN messages it is given.
class KeyMessageCounter {
public:
    KeyMessageCounter()
        : m_window(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
              nullptr, nullptr))
    {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Count));
    }
    KeyMessageCounter(const KeyMessageCounter&) = delete;
    KeyMessageCounter& operator=(const KeyMessageCounter&) = delete;
    ~KeyMessageCounter() { DestroyWindow(m_window); }

    HWND Window() const { return m_window; }
    int Keys() const { return m_keys; }

private:
    static LRESULT CALLBACK Count(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_KEYDOWN)
            ++reinterpret_cast<KeyMessageCounter*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))->m_keys;
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    HWND m_window;
    int m_keys = 0;
};

struct BusyPressCase {
    const char* name;
    INT32 devices;
    const wchar_t* text;
};

void PrintTo(const BusyPressCase& row, std::ostream* out)
{
    *out << row.name;
}

class KeysWhileBusy : public MorvaneDlgTest, public testing::WithParamInterface<BusyPressCase> {};

TEST_P(KeysWhileBusy, LeaveTheBoxUpAndPostedMessagesArrive)
{
    ScratchDirectory directory;
    FakeCaptureServer server(GetParam().devices, 64);
    KeyMessageCounter posted;
    server.DuringPress([&posted] {
        // As the keyboard gives them, so they wait as input and not as posted messages.
        PressKeys({VK_ESCAPE});
        PressKeys({VK_RETURN});
        PressKeys({VK_SPACE});
        PostMessageW(posted.Window(), WM_KEYDOWN, VK_ESCAPE, 0);
    });
    // Had the keys reached the box, it would be gone before the script could see it.
    const SeenBox seen = PressStart(server);
    EXPECT_EQ(seen.text, GetParam().text);
    EXPECT_EQ(seen.boxesUp, 1);
    EXPECT_EQ(posted.Keys(), 1) << "a posted key message is no input to discard";
}

INSTANTIATE_TEST_SUITE_P(Boxes, KeysWhileBusy,
    testing::Values(BusyPressCase{"Success", 1, L"All right"},
        BusyPressCase{"CaptureError", 0, L"Capture error on step #2, hres=0x8000FFFF"}),
    [](const testing::TestParamInfo<BusyPressCase>& info) { return info.param.name; });

TEST_F(MorvaneDlgTest, AStartQueuedDuringTheBurstStartsNoSecondOneUnderItsBox)
{
    ScratchDirectory directory;
    FakeCaptureServer server(1, 64);
    int presses = 0;
    server.DuringPress([&presses] { ++presses; });
    const SeenBox seen = PressStart(server, 2);
    EXPECT_EQ(seen.text, L"All right");
    EXPECT_EQ(seen.boxesUp, 1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(directory.Files().size(), 50u);
}

}  // namespace
