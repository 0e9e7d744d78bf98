// One run of the program under test: start, press START, read each box, close, wait for the end.
#include "DriverSession.h"
#include "Deadline.h"
#include "MessageBoxProbe.h"
#include "ProcessWindows.h"

namespace {

const wchar_t MAIN_TITLE[] = L"Morvane";
const int START_BUTTON_ID = 1000;
const DWORD POLL_MS = 50;

std::wstring Decimal(unsigned long value)
{
    return std::to_wstring(value);
}

std::wstring Hex(unsigned long value)
{
    wchar_t text[16] = {};
    swprintf(text, 16, L"0x%lX", value);
    return text;
}

}  // namespace

int DriverSession::Fail(const std::wstring& message)
{
    std::wstring line = message;
    if (m_child.Id() != 0 && m_child.HasEnded())
        line += L" (the program ended with exit code " + Hex(m_child.ExitCode()) + L")";
    m_results.Line({L"ERROR", line});
    return 2;
}

bool DriverSession::WaitUntil(const std::function<bool()>& done, DWORD timeoutMs) const
{
    Deadline deadline(timeoutMs);
    for (;;) {
        if (done())
            return true;
        if (deadline.Passed() || m_child.HasEnded())
            return false;
        Sleep(POLL_MS);
    }
}

void DriverSession::WaitForHoldFile() const
{
    Deadline deadline(m_options.timeoutMs);
    while (GetFileAttributesW(m_options.holdFile.c_str()) == INVALID_FILE_ATTRIBUTES && !deadline.Passed())
        Sleep(POLL_MS);
}

bool DriverSession::PressAndReport(HWND dialog, HWND button, int press)
{
    // Posted: the handler runs for seconds without pumping messages, and a sent message would block.
    PostMessageW(button, BM_CLICK, 0, 0);

    ProcessWindows windows(m_child.Id());
    HWND box = nullptr;
    if (!WaitUntil([&] { return (box = windows.FindDialogOtherThan(dialog)) != nullptr; },
            m_options.timeoutMs)) {
        Fail(L"no message box appeared after press " + Decimal(press));
        return false;
    }

    MessageBoxProbe probe(box, dialog);
    // The box may be shown before its controls have their final state; let it settle.
    Sleep(200);
    MessageBoxReport report = probe.Read();
    m_results.Line({L"BOX", report.title, report.hasIcon ? L"icon" : L"noicon",
        report.modalToOwner ? L"modal" : L"modeless", report.text});

    if (!m_options.holdFile.empty())
        WaitForHoldFile();
    // Input that reached the box before the user could read it may have closed it already.
    if (probe.IsGone()) {
        Fail(L"the message box of press " + Decimal(press) + L" closed before it was answered");
        return false;
    }

    probe.PressOk();
    if (!WaitUntil([&] { return probe.IsGone(); }, m_options.timeoutMs)) {
        Fail(L"the message box of press " + Decimal(press) + L" did not go away on OK");
        return false;
    }
    return true;
}

int DriverSession::Run()
{
    if (DWORD error = m_child.Start(m_options.program, m_options.workingDirectory, m_options.environment))
        return Fail(L"cannot start " + m_options.program + L": Windows error " + Decimal(error));

    ProcessWindows windows(m_child.Id());
    HWND dialog = nullptr;
    if (!WaitUntil([&] { return (dialog = windows.FindDialog(MAIN_TITLE, START_BUTTON_ID)) != nullptr; },
            m_options.timeoutMs))
        return Fail(L"the main window \"Morvane\" with its START button never appeared");

    HWND button = GetDlgItem(dialog, START_BUTTON_ID);
    m_results.Line({L"DIALOG", WindowText(dialog), WindowText(button)});

    for (int press = 1; press <= m_options.presses; ++press) {
        if (!PressAndReport(dialog, button, press))
            return 2;
    }

    // What the close box does: the system command, which becomes WM_CLOSE.
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    if (!m_child.WaitForEnd(m_options.timeoutMs))
        return Fail(L"the program did not end after its close box was pressed");
    m_results.Line({L"EXIT", Decimal(m_child.ExitCode())});
    return 0;
}
