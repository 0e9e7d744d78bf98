// The application object's start-up and shut-down, run in this process with the real dialog.
#include "ModalScript.h"
#include "ObservedApp.h"

#include "AppRun.h"
#include "ExecutableName.h"
#include "UniqueHandles.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <string>

namespace {

// The key under HKEY_CURRENT_USER that the application names; the registry test deletes it and
// then tries to reopen it.
constexpr wchar_t REGISTRY_KEY[] = L"Software\\Local AppWizard-Generated Applications";

// The apartment that the thread is in: APTTYPE_STA, APTTYPE_MTA, or -1 for none.
int ApartmentType()
{
    APTTYPE type;
    APTTYPEQUALIFIER qualifier;
    // CoGetApartmentType fails when the thread is in no apartment, which is reported as -1.
    if (CoGetApartmentType(&type, &qualifier) != S_OK)
        return -1;
    // The main STA is folded into APTTYPE_STA so rows can compare apartments without telling the
    // main STA from others.
    return type == APTTYPE_MAINSTA ? APTTYPE_STA : type;
}

class MorvaneAppTest : public testing::Test {
protected:
    // A WM_QUIT left by a run is taken off the queue on both sides, so one test's quit message is
    // never seen by the next.
    void SetUp() override { TakeQuitMessage(); }
    void TearDown() override { TakeQuitMessage(); }

    // Runs the application as WinMain does, ending the dialog with act once it shows.
    static int RunEndingWith(ObservedApp& app, void (*act)(HWND dialog))
    {
        // The single step returns false until the main dialog shows, then ends it with act once;
        // RunThread's result is the run's exit code.
        ModalScript script({[act] {
            if (!MainDialogShown())
                return false;
            act(MainDialog());
            return true;
        }});
        return RunThread(app);
    }
};

TEST_F(MorvaneAppTest, EveryEndingOfTheDialogShutsDownTheSameWayWithoutALoop)
{
    // For each ending the run returns 0 with no loop run, one exit, no main or thread window left,
    // and the apartment left.
    for (const DialogEnding& ending : DIALOG_ENDINGS) {
        ObservedApp endingApp;
        EXPECT_EQ(0, RunEndingWith(endingApp, ending.act)) << ending.name;
        EXPECT_EQ(0, endingApp.runs) << ending.name;
        EXPECT_EQ(1, endingApp.exits) << ending.name;
        EXPECT_EQ(nullptr, endingApp.m_pMainWnd) << ending.name;
        EXPECT_EQ(nullptr, FindThreadWindow([](HWND) { return true; })) << ending.name;
        EXPECT_EQ(-1, ApartmentType()) << ending.name << ": the apartment was left";
        // The main window's end asked for a loop that never runs.
        EXPECT_TRUE(TakeQuitMessage()) << ending.name;
    }
}

TEST_F(MorvaneAppTest, TheApartmentIsLeftOnlyIfEnteringItSucceeded)
{
    struct Row {
        const char* name;
        int before;  // -1: no apartment
        int during;
    };
    // With no apartment the run enters the MTA; in the MTA CoInitializeEx answers S_FALSE, which
    // still must be balanced by the run; in an STA it answers RPC_E_CHANGED_MODE, so the dialog
    // runs in that STA and the run must not leave it.
    const Row rows[] = {
        {"no apartment before", -1, APTTYPE_MTA},
        {"already in the MTA (S_FALSE)", APTTYPE_MTA, APTTYPE_MTA},
        {"in an STA (RPC_E_CHANGED_MODE)", APTTYPE_STA, APTTYPE_STA},
    };
    for (const Row& row : rows) {
        if (row.before != -1) {
            const DWORD model =
                row.before == APTTYPE_MTA ? COINIT_MULTITHREADED : COINIT_APARTMENTTHREADED;
            ASSERT_EQ(S_OK, CoInitializeEx(nullptr, model)) << row.name;
        }
        ObservedApp rowApp;
        // -2 tells a step that never ran from -1, no apartment.
        int during = -2;
        ModalScript script({[&] {
            if (!MainDialogShown())
                return false;
            during = ApartmentType();
            PostMessageW(MainDialog(), WM_COMMAND, IDCANCEL, 0);
            return true;
        }});
        RunThread(rowApp);
        EXPECT_EQ(row.during, during) << row.name;
        // Exactly the apartment that the test itself entered is left over.
        EXPECT_EQ(row.before, ApartmentType()) << row.name;
        // The test's own CoInitializeEx is balanced only after checking that the run left exactly
        // its own apartment behind.
        if (row.before != -1)
            CoUninitialize();
        EXPECT_EQ(-1, ApartmentType()) << row.name;
        TakeQuitMessage();
    }
}

TEST_F(MorvaneAppTest, F1OnTheMainDialogReachesTheDefaultHelpButShiftF1DoesNot)
{
    ObservedApp app;
    ModalScript script({
        [&] { return MainDialogShown() && GetFocus() == GetDlgItem(MainDialog(), IDC_START); },
        // A plain F1 behind the shifted one shows when that has been handled.
        [&] {
            // Shift+F1 goes before the plain F1, so once a request is counted the shifted press
            // has been handled too; exactly one request means it asked for no help.
            PressKeys({VK_SHIFT, VK_F1});
            PressKeys({VK_F1});
            return true;
        },
        [&] {
            if (app.helpRequests == 0)
                return false;
            PostMessageW(MainDialog(), WM_COMMAND, IDCANCEL, 0);
            return true;
        },
    });
    RunThread(app);
    EXPECT_EQ(1, app.helpRequests);
}

TEST_F(MorvaneAppTest, ARunNamesTheRegistryKeyButCreatesNothingThere)
{
    ObservedApp app;
    // Deleted first, so a key left by an earlier run cannot pass for one created by this run.
    RegDeleteTreeW(HKEY_CURRENT_USER, REGISTRY_KEY);
    RunEndingWith(app, [](HWND d) { PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(L"Local AppWizard-Generated Applications", std::wstring(app.GetRegistryKey()));
    EXPECT_EQ(ExecutableStem(), std::wstring(app.GetProfileName()));
    UniqueRegKey key;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND,
        RegOpenKeyExW(HKEY_CURRENT_USER, REGISTRY_KEY, 0, KEY_READ, key.Put()));
}

// Puts a satellite module where the class layer looks for one, for the length of a test.
class SatelliteFile {
public:
    // Copies the built DLL to the executable's path without extension plus the UI language
    // abbreviation: a stem of C:\t\shell with ENU gives C:\t\shellENU.dll.
    explicit SatelliteFile(const wchar_t* builtName)
    {
        wchar_t abbreviation[16] = {};
        GetLocaleInfoW(MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT), LOCALE_SABBREVLANGNAME,
            abbreviation, 16);
        const std::wstring base = ExecutablePathWithoutExtension();
        // The directory keeps its trailing backslash; with no backslash in base, npos + 1 gives 0
        // and an empty directory.
        const std::wstring directory = base.substr(0, base.find_last_of(L'\\') + 1);
        m_path = base + abbreviation + L".dll";
        // FALSE lets the copy overwrite a satellite already there.
        m_copied = CopyFileW((directory + builtName).c_str(), m_path.c_str(), FALSE) != FALSE;
    }
    SatelliteFile(const SatelliteFile&) = delete;
    SatelliteFile& operator=(const SatelliteFile&) = delete;
    // The file is deleted even when the copy failed, so no satellite outlives the test.
    ~SatelliteFile() { DeleteFileW(m_path.c_str()); }

    bool Copied() const { return m_copied; }

private:
    std::wstring m_path;
    bool m_copied;
};

TEST_F(MorvaneAppTest, ASatelliteBesideTheExecutableSuppliesTheDialogAndTheIcon)
{
    SatelliteFile satellite(L"shell_satellite_dialog.dll");
    ASSERT_TRUE(satellite.Copied());
    ObservedApp app;
    std::wstring caption;
    LRESULT bigIcon = -1;
    HINSTANCE resources = nullptr;
    ModalScript script({[&] {
        if (!MainDialogShown())
            return false;
        caption = WindowText(MainDialog());
        bigIcon = SendMessageW(MainDialog(), WM_GETICON, ICON_BIG, 0);
        resources = AfxGetResourceHandle();
        PostMessageW(MainDialog(), WM_COMMAND, IDCANCEL, 0);
        return true;
    }});
    RunThread(app);
    EXPECT_EQ(L"Morvane (satellite)", caption);
    // During the run the resources come from the satellite, not the executable; after the run the
    // handle must be back on the executable.
    EXPECT_NE(GetModuleHandleW(nullptr), resources);
    // The satellite has no icon, and the executable's is not consulted.
    EXPECT_EQ(0, bigIcon);
    EXPECT_EQ(GetModuleHandleW(nullptr), AfxGetResourceHandle()) << "freed at exit";
}

TEST_F(MorvaneAppTest, ASatelliteWithoutTheDialogEndsTheRunWithoutAWindow)
{
    SatelliteFile satellite(L"shell_satellite_empty.dll");
    ASSERT_TRUE(satellite.Copied());
    ObservedApp app;
    EXPECT_EQ(0, RunThread(app));
    EXPECT_EQ(1, app.exits);
    EXPECT_EQ(nullptr, app.m_pMainWnd);
    // No main window was made, so no window's end posted a quit message.
    EXPECT_FALSE(TakeQuitMessage()) << "no window was made, so none was destroyed";
    EXPECT_EQ(-1, ApartmentType());
}

}  // namespace
