// The main dialog as the user meets it, run in this process by the real application object.
#include "FakeCaptureServer.h"
#include "ModalScript.h"
#include "ObservedApp.h"
#include "TempWorkingDirectory.h"

#include "AppRun.h"
#include "FrameFileName.h"
#include "MorvaneDlg.h"
#include "ScopedClassRegistration.h"
#include "UniqueHandles.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What the user saw of one message box.
struct SeenBox {
    std::wstring text;
    std::wstring caption;
    bool icon = false;
    // Starts true, so a box that was never found cannot pass the check that the wait cursor was
    // gone.
    bool waitCursor = true;
    HWND owner = nullptr;
    // The main dialog's owned dialogs counted while this box is up; 1 means no second box came
    // under it.
    int boxesUp = 0;
};

class MorvaneDlgTest : public testing::Test {
protected:
    void SetUp() override { TakeQuitMessage(); }
    void TearDown() override
    {
        TakeQuitMessage();
        // Every press gives back each reference that the server handed out, exactly once.
        EXPECT_EQ("", m_server.UnbalancedReferences()) << m_server.Trace();
        // The factory must also end with no references, which holds only once its registration was
        // revoked.
        EXPECT_EQ(0u, m_server.Factory().References());
    }

    // Presses START with the scripted server in place and returns the box it led to. With more
    // than one click posted at once, the others wait in the queue through the burst. The steps
    // given run before the clicks, with the server in place.
    SeenBox PressStart(int clicks = 1, std::vector<ModalScript::Step> beforeTheClicks = {});

    // One device unless a test changes it; the press cannot reach the StepCode.
    DeviceScript m_script;
    // Declared after m_script, so the script exists when the server is built from it.
    FakeCaptureServer m_server{m_script, nullptr};
};

HWND StartButton()
{
    return GetDlgItem(MainDialog(), IDC_START);
}

TEST_F(MorvaneDlgTest, TheDialogOpensCentredWithItsCaptionIconsAndStartFocused)
{
    ObservedApp app;
    const HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_MAINFRAME));
    ASSERT_NE(nullptr, icon);
    ModalScript script({
        [] { return MainDialogShown(); },
        [&] {
            const HWND dialog = MainDialog();
            EXPECT_EQ(L"Morvane", WindowText(dialog));
            EXPECT_EQ(L"START...", WindowText(StartButton()));
            EXPECT_EQ(StartButton(), GetFocus());

            const LONG_PTR style = GetWindowLongPtrW(dialog, GWL_STYLE);
            EXPECT_EQ(WS_CAPTION | WS_SYSMENU, style & (WS_CAPTION | WS_SYSMENU));
            EXPECT_EQ(0, style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));

            RECT rect;
            RECT work;
            GetWindowRect(dialog, &rect);
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
            // Centred to within a pixel: in a work area 1920 wide, a dialog 401 wide leaves 759
            // and 760, a difference of 1.
            EXPECT_LE(std::abs((rect.left - work.left) - (work.right - rect.right)), 1);
            EXPECT_LE(std::abs((rect.top - work.top) - (work.bottom - rect.bottom)), 1);

            // LoadIconW gives the shared handle, so the executable's IDR_MAINFRAME icon compares
            // equal as big icon, small icon and drag icon.
            const LPARAM expected = reinterpret_cast<LPARAM>(icon);
            EXPECT_EQ(expected, SendMessageW(dialog, WM_GETICON, ICON_BIG, 0));
            EXPECT_EQ(expected, SendMessageW(dialog, WM_GETICON, ICON_SMALL, 0));
            EXPECT_EQ(expected, SendMessageW(dialog, WM_QUERYDRAGICON, 0, 0));

            PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            return true;
        },
    });
    RunThread(app);
}

TEST_F(MorvaneDlgTest, OnlyAClickOfStartStartsAPress)
{
    int presses = 0;
    // With a count of 0 every press ends at once in a box, and each press is counted as it reaches
    // the device count.
    m_script.count = 0;  // every press ends at once, in a box
    m_script.duringCount = [&presses] { ++presses; };
    int pressesBeforeTheClick = -1;
    PressStart(1, {
        [] {
            const LPARAM button = reinterpret_cast<LPARAM>(StartButton());
            // START commands with notification codes other than BN_CLICKED, and a BN_CLICKED from
            // the next control ID, must start no press.
            for (UINT code : {UINT{BN_DOUBLECLICKED}, UINT{BN_SETFOCUS}, UINT{BN_KILLFOCUS}, 1u})
                PostMessageW(MainDialog(), WM_COMMAND, MAKEWPARAM(IDC_START, code), button);
            PostMessageW(MainDialog(), WM_COMMAND, MAKEWPARAM(IDC_START + 1, BN_CLICKED), 0);
            return true;
        },
        // The posted commands are handled before the next tick; a press among them shows a box.
        [&] {
            // Presses are read at the first tick after the posts, once they are handled; any box a
            // stray press raised is dismissed and the step waits until none is left, so it cannot
            // be taken for the click's box.
            if (pressesBeforeTheClick < 0)
                pressesBeforeTheClick = presses;
            if (HWND box = FindOwnedDialog(MainDialog())) {
                PostMessageW(box, WM_COMMAND, IDOK, 0);
                return false;
            }
            return true;
        },
    });
    EXPECT_EQ(0, pressesBeforeTheClick) << "other notification codes and controls";
    EXPECT_EQ(1, presses);
}

// Counts one message as this thread's window procedures are handed it.
class SentMessageCounter {
public:
    // Hooks calls into this thread's window procedures; the filter and count are static because
    // the hook procedure has no context of its own, so only one counter may be alive at a time.
    SentMessageCounter(HWND window, UINT message)
        : m_hook(SetWindowsHookExW(WH_CALLWNDPROC, &OnCall, nullptr, GetCurrentThreadId()))
    {
        s_window = window;
        s_message = message;
        s_count = 0;
    }
    SentMessageCounter(const SentMessageCounter&) = delete;
    SentMessageCounter& operator=(const SentMessageCounter&) = delete;
    ~SentMessageCounter() { UnhookWindowsHookEx(m_hook); }

    int Count() const { return s_count; }

private:
    static LRESULT CALLBACK OnCall(int code, WPARAM wParam, LPARAM lParam)
    {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && sent->hwnd == s_window && sent->message == s_message)
            ++s_count;
        // Passing the call on keeps any other hook on the thread seeing it.
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static HWND s_window;
    static UINT s_message;
    static int s_count;
    HHOOK m_hook;
};

HWND SentMessageCounter::s_window = nullptr;
UINT SentMessageCounter::s_message = 0;
int SentMessageCounter::s_count = 0;

TEST_F(MorvaneDlgTest, TheDialogPaintsItsIconItselfOnlyWhileMinimised)
{
    ObservedApp app;
    int erasesWhileMinimised = -1;
    int erasesWhileRestored = -1;
    ModalScript script({
        [] { return MainDialogShown(); },
        [&] {
            const HWND dialog = MainDialog();
            // Only the dialog's own painting, found before the base's, erases an icon's ground.
            auto erasesOnPaint = [dialog] {
                SentMessageCounter erases(dialog, WM_ICONERASEBKGND);
                SendMessageW(dialog, WM_PAINT, 0, 0);
                return erases.Count();
            };
            ShowWindow(dialog, SW_MINIMIZE);
            EXPECT_TRUE(IsIconic(dialog));
            erasesWhileMinimised = erasesOnPaint();
            ShowWindow(dialog, SW_RESTORE);
            erasesWhileRestored = erasesOnPaint();
            PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
            return true;
        },
    });
    RunThread(app);
    EXPECT_EQ(1, erasesWhileMinimised);
    EXPECT_EQ(0, erasesWhileRestored);
}

// A named callback: a lambda does not convert to the 32-bit build's __stdcall WNDENUMPROC.
BOOL CALLBACK NoteVisibleIcon(HWND child, LPARAM context)
{
    wchar_t className[32] = {};
    GetClassNameW(child, className, 32);
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    // A box's icon is looked for as a visible Static control of the SS_ICON type that holds an
    // icon; the class name is compared ignoring case.
    if (_wcsicmp(className, L"Static") == 0 && (style & SS_TYPEMASK) == SS_ICON
        && IsWindowVisible(child) && SendMessageW(child, STM_GETICON, 0, 0) != 0)
        *reinterpret_cast<bool*>(context) = true;
    // TRUE keeps the enumeration going over every child.
    return TRUE;
}

bool HasVisibleIcon(HWND box)
{
    bool found = false;
    EnumChildWindows(box, NoteVisibleIcon, reinterpret_cast<LPARAM>(&found));
    return found;
}

SeenBox MorvaneDlgTest::PressStart(int clicks, std::vector<ModalScript::Step> beforeTheClicks)
{
    ObservedApp app;
    SeenBox seen;
    // Optional so the registration is made inside the run, in the apartment start-up entered, and
    // ended there before the dialog closes.
    std::optional<ScopedClassRegistration> registration;
    std::vector<ModalScript::Step> steps = {
        [] { return MainDialogShown(); },
        [&] {
            // In the apartment that start-up entered, where the press looks for the class.
            registration.emplace(
                CLSID_DeviceEnumerator, static_cast<IClassFactory*>(&m_server.Factory()));
            EXPECT_EQ(S_OK, registration->Status());
            return true;
        },
    };
    // The test's own steps run after the registration and before the clicks.
    steps.insert(steps.end(), beforeTheClicks.begin(), beforeTheClicks.end());
    steps.insert(steps.end(), {
        [&] {
            // All clicks are posted together, so any after the first wait in the queue while the
            // press runs.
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
            // Read while the box is still up: by then the wait cursor must already be gone.
            seen.waitCursor = GetCursor() == LoadCursorW(nullptr, IDC_WAIT);
            seen.owner = GetWindow(box, GW_OWNER);
            seen.boxesUp = CountOwnedDialogs(MainDialog());
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return true;
        },
        [&] {
            // Waits until the box is gone, then revokes the class before ending the dialog, so
            // revoking happens in the apartment the class was registered in.
            if (FindOwnedDialog(MainDialog()) != nullptr)
                return false;
            registration.reset();
            PostMessageW(MainDialog(), WM_COMMAND, IDCANCEL, 0);
            return true;
        },
    });
    ModalScript script(std::move(steps));
    RunThread(app);
    return seen;
}

TEST_F(MorvaneDlgTest, StartWithoutADeviceShowsTheCaptureFailureInAWarningBox)
{
    m_script.count = 0;
    const SeenBox seen = PressStart();
    EXPECT_EQ(L"Capture error on step #2, hres=0x8000FFFF", seen.text);
    EXPECT_EQ(L"Morvane", seen.caption);
    EXPECT_TRUE(seen.icon);
    EXPECT_FALSE(seen.waitCursor) << "the cursor is back before the box";
    EXPECT_NE(nullptr, seen.owner);
}

TEST_F(MorvaneDlgTest, AFullBurstIsSavedAndReportedAsAllRightWithoutAnIcon)
{
    // The directory is made current for the test so the frame files land in it and can be counted.
    TempWorkingDirectory directory(TempWorkingDirectory::SystemTemp());
    ASSERT_TRUE(directory.IsCurrent());
    const SeenBox seen = PressStart();
    EXPECT_EQ(L"All right", seen.text);
    EXPECT_EQ(L"Morvane", seen.caption);
    EXPECT_FALSE(seen.icon);
    EXPECT_FALSE(seen.waitCursor);
    const std::vector<std::wstring> files = directory.Files(L"*");
    // A full burst leaves 50 files; rfind at position 0 returns 0 only when a name starts with
    // Velkor_.
    EXPECT_EQ(50u, files.size());
    for (const std::wstring& name : files)
        EXPECT_EQ(0u, name.rfind(L"Velkor_", 0));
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
    // 10,000,000 ticks of 100 ns are one second, so each pass names frame 7's file for the next
    // UTC second.
    for (int i = 0; i < seconds; ++i, time.QuadPart += 10000000ULL) {
        const FILETIME moment = {time.LowPart, time.HighPart};
        SYSTEMTIME utc;
        FileTimeToSystemTime(&moment, &utc);
        const CString name = FrameFileName(utc, 7);
        // CREATE_NEW fails on an existing name, so only files made here are returned; closing the
        // handle at the end of each pass leaves the empty file behind.
        const UniqueFileHandle file(
            CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
        if (file)
            names.push_back(name.GetString());
    }
    return names;
}

TEST_F(MorvaneDlgTest, ASaveThatMeetsAnExistingFileShowsTheSaveFailureAndKeepsTheFramesBefore)
{
    TempWorkingDirectory directory(TempWorkingDirectory::SystemTemp());
    ASSERT_TRUE(directory.IsCurrent());
    // Two minutes of seconds are occupied, so saving that begins anywhere in that span meets an
    // existing eighth file.
    const size_t occupied = OccupyFrameSeven(120).size();
    const SeenBox seen = PressStart();
    EXPECT_EQ(L"Save error on step #2007, hres=0x80070050", seen.text);
    EXPECT_EQ(L"Morvane", seen.caption);
    EXPECT_TRUE(seen.icon);
    EXPECT_FALSE(seen.waitCursor);
    // Frames 0 to 6 are saved before frame 7 meets its file, hence seven files beyond those
    // occupied.
    EXPECT_EQ(occupied + 7, directory.Files(L"*").size()) << "frames 0 to 6 stay on disk";
}

// A window of the test thread that counts the WM_KEYDOWN messages it is given.
class KeyMessageCounter {
public:
    // A message-only window; the user data is set before the procedure is replaced, so the first
    // WM_KEYDOWN the new procedure sees already finds the counter.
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

// Lets gtest print a row by its name in failure output.
void PrintTo(const BusyPressCase& row, std::ostream* out)
{
    *out << row.name;
}

class KeysWhileBusy : public MorvaneDlgTest, public testing::WithParamInterface<BusyPressCase> {};

TEST_P(KeysWhileBusy, LeaveTheBoxUpAndPostedMessagesArrive)
{
    TempWorkingDirectory directory(TempWorkingDirectory::SystemTemp());
    ASSERT_TRUE(directory.IsCurrent());
    m_script.count = GetParam().devices;
    KeyMessageCounter posted;
    // During the count, Escape, Enter and Space arrive as keyboard input and one WM_KEYDOWN is
    // posted to the counter window: the input must not dismiss the box that follows, while the
    // posted message must still arrive once.
    m_script.duringCount = [&posted] {
        // As the keyboard gives them, so they wait as input and not as posted messages.
        PressKeys({VK_ESCAPE});
        PressKeys({VK_RETURN});
        PressKeys({VK_SPACE});
        PostMessageW(posted.Window(), WM_KEYDOWN, VK_ESCAPE, 0);
    };
    // Had the keys reached the box, it would be gone before the script could see it.
    const SeenBox seen = PressStart();
    EXPECT_EQ(GetParam().text, seen.text);
    EXPECT_EQ(1, seen.boxesUp);
    EXPECT_EQ(1, posted.Keys()) << "a posted key message is no input to discard";
}

// Each row's name becomes the test name's suffix, so it must stay a valid identifier.
INSTANTIATE_TEST_SUITE_P(Boxes, KeysWhileBusy,
    testing::Values(BusyPressCase{"Success", 1, L"All right"},
        BusyPressCase{"CaptureError", 0, L"Capture error on step #2, hres=0x8000FFFF"}),
    [](const testing::TestParamInfo<BusyPressCase>& info) { return info.param.name; });

TEST_F(MorvaneDlgTest, AStartQueuedDuringTheBurstStartsNoSecondOneUnderItsBox)
{
    TempWorkingDirectory directory(TempWorkingDirectory::SystemTemp());
    ASSERT_TRUE(directory.IsCurrent());
    int presses = 0;
    m_script.duringCount = [&presses] { ++presses; };
    // Two clicks: the second waits through the burst and must start no press of its own, giving
    // one press, one box and 50 files.
    const SeenBox seen = PressStart(2);
    EXPECT_EQ(L"All right", seen.text);
    EXPECT_EQ(1, seen.boxesUp);
    EXPECT_EQ(1, presses);
    EXPECT_EQ(50u, directory.Files(L"*").size());
}

}  // namespace
