// The class layer's dialogs in real windows: ending a run, routing, help, placement, failures.
#include "ModalScript.h"
#include "TestDialogIds.h"

#include "AppRun.h"
#include "Dialog.h"
#include "Exceptions.h"
#include "WinApp.h"

#include <gtest/gtest.h>

namespace {

// Application whose help is counted instead of shown. ID_HELP is routed to the base class's
// OnHelp, and the tests expect each help request to arrive here as one ShowHelp call.
class CountingApp : public CWinApp {
public:
    int helpRequests = 0;

protected:
    void ShowHelp() override { ++helpRequests; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CountingApp, CWinApp)
    ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

class RecordingDialog : public CDialog {
public:
    // Defaults to the template that leaves its position open, with no owner.
    explicit RecordingDialog(UINT templateId = IDD_TEST_OPEN, CWnd* parent = nullptr)
        : CDialog(templateId, parent)
    {
    }

    int clicks = 0;
    bool throwOnClick = false;

    HWND Button() const { return GetDlgItem(m_hWnd, IDC_TEST_BUTTON); }

protected:
    // Counts before it throws, so a click whose handler throws still shows in clicks. The
    // exception test relies on this to see two clicks.
    void OnBnClickedButton()
    {
        ++clicks;
        if (throwOnClick)
            AfxThrowMemoryException();
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(RecordingDialog, CDialog)
    ON_BN_CLICKED(IDC_TEST_BUTTON, &RecordingDialog::OnBnClickedButton)
END_MESSAGE_MAP()

class ClassLayerTest : public testing::Test {
protected:
    // Taken before and after each test, so a quit message posted when a main window is destroyed
    // cannot end another test's modal run.
    void SetUp() override { TakeQuitMessage(); }
    void TearDown() override { TakeQuitMessage(); }
};

// Counts the windows that this thread creates.
class CreationCounter {
public:
    // Hooks CBT events for this thread only and resets the count, so Created reports the windows
    // made while this object lives. The count is static because the hook procedure is given no
    // object, so two live counters would share it.
    CreationCounter()
        : m_hook(SetWindowsHookExW(WH_CBT, &OnCbt, nullptr, GetCurrentThreadId()))
    {
        s_created = 0;
    }
    CreationCounter(const CreationCounter&) = delete;
    CreationCounter& operator=(const CreationCounter&) = delete;
    ~CreationCounter() { UnhookWindowsHookEx(m_hook); }

    int Created() const { return s_created; }

private:
    static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam)
    {
        // HCBT_CREATEWND arrives as each window of this thread is about to be created, so a run
        // that makes no window leaves the count at zero.
        if (code == HCBT_CREATEWND)
            ++s_created;
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static int s_created;
    HHOOK m_hook;
};

int CreationCounter::s_created = 0;

TEST_F(ClassLayerTest, AMissingTemplateEndsTheRunWithMinusOneWithoutAWindow)
{
    CreationCounter counter;
    RecordingDialog dialog(IDD_TEST_MISSING);
    EXPECT_EQ(-1, dialog.DoModal());
    EXPECT_EQ(0, counter.Created());
    EXPECT_EQ(nullptr, dialog.m_hWnd);
}

TEST_F(ClassLayerTest, EscAndTheCloseBoxCancelWhileIdokEndsWithOne)
{
    // Each ending runs against a fresh dialog. The handle is kept so the test can check that the
    // window itself is gone, not only that m_hWnd was cleared.
    for (const DialogEnding& ending : DIALOG_ENDINGS) {
        RecordingDialog dialog;
        HWND window = nullptr;
        ModalScript script({[&] {
            if (dialog.m_hWnd == nullptr || !IsWindowVisible(dialog.m_hWnd))
                return false;
            window = dialog.m_hWnd;
            ending.act(dialog.m_hWnd);
            return true;
        }});
        EXPECT_EQ(ending.result, dialog.DoModal()) << ending.name;
        EXPECT_EQ(nullptr, dialog.m_hWnd) << ending.name;
        EXPECT_FALSE(IsWindow(window)) << ending.name;
    }
}

TEST_F(ClassLayerTest, OnlyAClickOfTheMappedControlReachesItsHandler)
{
    RecordingDialog dialog;
    ModalScript script({
        [&] { return dialog.m_hWnd != nullptr && IsWindowVisible(dialog.m_hWnd); },
        [&] {
            // BM_CLICK makes the button send BN_CLICKED to the dialog, the one notification the
            // map handles.
            SendMessageW(dialog.Button(), BM_CLICK, 0, 0);
            EXPECT_EQ(1, dialog.clicks) << "a click of the button";
            const LPARAM button = reinterpret_cast<LPARAM>(dialog.Button());
            // These are the same control with other notification codes, then BN_CLICKED from a
            // different control id. None of them may reach the handler.
            SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TEST_BUTTON, BN_DOUBLECLICKED),
                button);
            SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TEST_BUTTON, BN_SETFOCUS),
                button);
            SendMessageW(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_TEST_BUTTON + 1, BN_CLICKED),
                0);
            EXPECT_EQ(1, dialog.clicks) << "other codes and controls";
            dialog.EndDialog(IDCANCEL);
            return true;
        },
    });
    dialog.DoModal();
}

// The keyboard state that GetKeyState reports to this thread, for one key.
class HeldKey {
public:
    // Sets the high bit, which GetKeyState reads as down, and clears it on destruction. Key 0
    // stands for no key, so that row touches nothing.
    explicit HeldKey(int key) : m_key(key) { Set(0x80); }
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;
    ~HeldKey() { Set(0); }

private:
    void Set(BYTE state)
    {
        if (m_key == 0)
            return;
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[m_key] = state;
        SetKeyboardState(keys);
    }

    int m_key;
};

TEST_F(ClassLayerTest, HelpOnTheMainWindowReachesTheApplicationUnlessAModifierIsHeld)
{
    struct Row {
        const char* name;
        int heldKey;
        int expectedRequests;
    };
    // Only the plain F1 row, with no key held, expects a request.
    const Row rows[] = {
        {"F1", 0, 1},
        {"Shift+F1", VK_SHIFT, 0},
        {"Ctrl+F1", VK_CONTROL, 0},
        {"Alt+F1", VK_MENU, 0},
    };
    for (const Row& row : rows) {
        // Each row gets a fresh application with this row's dialog as its main window, so counts
        // start at zero every time.
        CountingApp app;
        RecordingDialog dialog;
        app.m_pMainWnd = &dialog;
        ModalScript script({
            [&] { return dialog.m_hWnd != nullptr && IsWindowVisible(dialog.m_hWnd); },
            [&] {
                HeldKey held(row.heldKey);
                HELPINFO help = {};
                help.cbSize = sizeof help;
                help.iContextType = HELPINFO_WINDOW;
                help.iCtrlId = IDC_TEST_BUTTON;
                help.hItemHandle = dialog.Button();
                // As the system forwards it from the focused button to the dialog.
                SendMessageW(dialog.Button(), WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
                EXPECT_EQ(row.expectedRequests, app.helpRequests) << row.name;
                dialog.EndDialog(IDCANCEL);
                return true;
            },
        });
        dialog.DoModal();
        // Cleared, and the quit message taken, before the next row. No pointer to this dialog
        // outlives it, and the next row's run is not ended at once.
        app.m_pMainWnd = nullptr;
        TakeQuitMessage();
    }
}

TEST_F(ClassLayerTest, TheF1KeyBecomesTheHelpCommand)
{
    CountingApp app;
    RecordingDialog dialog;
    app.m_pMainWnd = &dialog;
    ModalScript script({
        [&] { return GetFocus() == dialog.Button() && dialog.Button() != nullptr; },
        [&] {
            PressKeys({VK_F1});
            return true;
        },
        [&] {
            // Waits until the key press has become a help request before ending the run.
            if (app.helpRequests == 0)
                return false;
            dialog.EndDialog(IDCANCEL);
            return true;
        },
    });
    dialog.DoModal();
    EXPECT_EQ(1, app.helpRequests);
    app.m_pMainWnd = nullptr;
}

TEST_F(ClassLayerTest, DestroyingTheMainWindowClearsItAndAsksTheLoopToEnd)
{
    CountingApp app;
    RecordingDialog dialog;
    app.m_pMainWnd = &dialog;
    ModalScript script({[&] {
        if (dialog.m_hWnd == nullptr)
            return false;
        dialog.EndDialog(IDCANCEL);
        return true;
    }});
    dialog.DoModal();
    EXPECT_EQ(nullptr, app.m_pMainWnd);
    EXPECT_TRUE(TakeQuitMessage());
}

TEST_F(ClassLayerTest, ADialogWhoseTemplateLeavesThePositionOpenIsCentredInTheWorkArea)
{
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // IDD_TEST_OPEN leaves its position open and must be centred. IDD_TEST_PLACED must keep its
    // own place.
    for (UINT templateId : {IDD_TEST_OPEN, IDD_TEST_PLACED}) {
        RecordingDialog dialog(templateId);
        RECT rect = {};
        ModalScript script({[&] {
            if (dialog.m_hWnd == nullptr || !IsWindowVisible(dialog.m_hWnd))
                return false;
            GetWindowRect(dialog.m_hWnd, &rect);
            dialog.EndDialog(IDCANCEL);
            return true;
        }});
        dialog.DoModal();
        // This is the left gap to the work area minus the right gap, which is zero when centred.
        // One pixel of slack covers an odd surplus halved with truncation.
        const LONG horizontalImbalance = (rect.left - work.left) - (work.right - rect.right);
        if (templateId == IDD_TEST_OPEN) {
            EXPECT_LE(std::abs(horizontalImbalance), 1);
            EXPECT_LE(std::abs((rect.top - work.top) - (work.bottom - rect.bottom)), 1);
        } else {
            EXPECT_GT(std::abs(horizontalImbalance), 100) << "a template position is kept";
        }
    }
}

TEST_F(ClassLayerTest, AnOwnedDialogIsCentredOverItsOwnerWhichIsDisabledMeanwhile)
{
    CWnd owner;
    // A visible popup at 100,80, 700 by 500, so its right edge is 800 and its bottom 580, the
    // numbers the checks below use.
    owner.m_hWnd = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 100, 80, 700,
        500, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, owner.m_hWnd);
    RecordingDialog dialog(IDD_TEST_OPEN, &owner);
    RECT rect = {};
    bool ownerEnabledDuringRun = true;
    ModalScript script({[&] {
        if (dialog.m_hWnd == nullptr || !IsWindowVisible(dialog.m_hWnd))
            return false;
        GetWindowRect(dialog.m_hWnd, &rect);
        // Read during the run. The owner must be disabled then and enabled again once DoModal
        // returns.
        ownerEnabledDuringRun = IsWindowEnabled(owner.m_hWnd) != FALSE;
        EXPECT_EQ(owner.m_hWnd, GetWindow(dialog.m_hWnd, GW_OWNER));
        dialog.EndDialog(IDCANCEL);
        return true;
    }});
    dialog.DoModal();
    EXPECT_LE(std::abs((rect.left - 100) - (800 - rect.right)), 1);
    EXPECT_LE(std::abs((rect.top - 80) - (580 - rect.bottom)), 1);
    EXPECT_FALSE(ownerEnabledDuringRun);
    EXPECT_TRUE(IsWindowEnabled(owner.m_hWnd));
    // owner is a plain CWnd given a raw handle, so its window is destroyed here explicitly.
    owner.DestroyWindow();
}

TEST_F(ClassLayerTest, AnExceptionFromAHandlerIsReportedAndTheDialogGoesOn)
{
    RecordingDialog dialog;
    dialog.throwOnClick = true;
    std::wstring reported;
    ModalScript script({
        [&] { return dialog.m_hWnd != nullptr && IsWindowVisible(dialog.m_hWnd); },
        [&] {
            // Posted, not sent. A sent click would run the throwing handler inside this step,
            // which would then block on the report box that only the next step closes.
            PostMessageW(dialog.Button(), BM_CLICK, 0, 0);
            return true;
        },
        [&] {
            // The report shows as a dialog owned by the test dialog. Its text is kept and it is
            // dismissed with IDOK.
            HWND box = FindOwnedDialog(dialog.m_hWnd);
            if (box == nullptr)
                return false;
            reported = MessageBoxText(box);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return true;
        },
        [&] {
            // Waits for the first report to close before clicking again, so the next step finds
            // the second report, not the first.
            if (FindOwnedDialog(dialog.m_hWnd) != nullptr)
                return false;
            // Still alive and handling messages.
            PostMessageW(dialog.Button(), BM_CLICK, 0, 0);
            return true;
        },
        [&] {
            HWND box = FindOwnedDialog(dialog.m_hWnd);
            if (box == nullptr)
                return false;
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            dialog.EndDialog(IDOK);
            return true;
        },
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(L"Out of memory.", reported);
    EXPECT_EQ(2, dialog.clicks);
}

// InitInstance returns the value given to the constructor. Run counts itself and ends through
// ExitInstance, which counts and returns 7, so a result of 7 means ExitInstance ran.
class ScriptedThread : public CWinThread {
public:
    explicit ScriptedThread(BOOL initResult) : m_initResult(initResult) {}

    int runs = 0;
    int exits = 0;

    BOOL InitInstance() override { return m_initResult; }
    int Run() override
    {
        ++runs;
        return ExitInstance();
    }
    int ExitInstance() override
    {
        ++exits;
        return 7;
    }

private:
    BOOL m_initResult;
};

TEST_F(ClassLayerTest, AFailedInitInstanceSkipsTheLoopAndDestroysALeftoverMainWindow)
{
    ScriptedThread thread(FALSE);
    // A hidden popup stands for a main window left behind by the failed start. Its handle is
    // copied so the check can see whether the window itself was destroyed.
    CWnd leftover;
    leftover.m_hWnd = CreateWindowExW(0, L"STATIC", L"leftover", WS_POPUP, 0, 0, 10, 10, nullptr,
        nullptr, nullptr, nullptr);
    const HWND window = leftover.m_hWnd;
    thread.m_pMainWnd = &leftover;
    // Even a failed InitInstance ends through ExitInstance, exactly once, without entering Run.
    EXPECT_EQ(7, RunThread(thread));
    EXPECT_EQ(0, thread.runs);
    EXPECT_EQ(1, thread.exits);
    EXPECT_FALSE(IsWindow(window));

    ScriptedThread running(TRUE);
    EXPECT_EQ(7, RunThread(running));
    EXPECT_EQ(1, running.runs);
}

}  // namespace
