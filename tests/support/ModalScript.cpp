// The timer-driven script and the window look-ups that its steps use.
#include "ModalScript.h"

#include <gtest/gtest.h>

namespace {

// With STEP_TICK_LIMIT, a step gets about 1000 × 20 ms = 20 s before the script gives up.
constexpr UINT TICK_MS = 20;
// A step that has not come true by then will not: the run is ended so the program goes on.
constexpr int STEP_TICK_LIMIT = 1000;
// The control whose text MessageBoxText reads.
constexpr int MESSAGE_BOX_TEXT_ID = 0xFFFF;

// The timer callback carries no context, so it reaches the running script only through this
// pointer, which allows one live script at a time.
ModalScript* g_script = nullptr;

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM context)
{
    reinterpret_cast<std::vector<HWND>*>(context)->push_back(hwnd);
    return TRUE;
}

}  // namespace

ModalScript::ModalScript(std::vector<Step> steps)
    : m_steps(std::move(steps)), m_timer(SetTimer(nullptr, 0, TICK_MS, &ModalScript::OnTick))
{
    g_script = this;
}

ModalScript::~ModalScript()
{
    KillTimer(nullptr, m_timer);
    g_script = nullptr;
    // Abandon also marks the script finished, having already reported its own failure, so this
    // fails only when the script is destroyed before its steps are done.
    EXPECT_TRUE(Finished()) << "the script stopped before step " << m_next;
}

void CALLBACK ModalScript::OnTick(HWND, UINT, UINT_PTR, DWORD)
{
    if (g_script != nullptr)
        g_script->Tick();
}

void ModalScript::Tick()
{
    // A step that opens a modal box runs its own loop, which goes on ticking.
    if (m_inTick || Finished())
        return;
    m_inTick = true;
    // A step is retried on each tick until it returns true; the tick counter restarts for each new
    // step.
    if (m_steps[m_next]()) {
        ++m_next;
        m_ticksOnStep = 0;
    } else if (++m_ticksOnStep > STEP_TICK_LIMIT) {
        ADD_FAILURE() << "step " << m_next << " never came true";
        Abandon();
    }
    m_inTick = false;
}

void ModalScript::Abandon()
{
    // Marking every step done stops later ticks from running any step.
    m_next = m_steps.size();
    std::vector<HWND> windows;
    // IDCANCEL goes to every top-level window of this thread, so each open modal dialog ends and
    // the run can return.
    EnumThreadWindows(GetCurrentThreadId(), &CollectWindow, reinterpret_cast<LPARAM>(&windows));
    for (HWND hwnd : windows)
        PostMessageW(hwnd, WM_COMMAND, IDCANCEL, 0);
}

// Returns the first top-level window of this thread, in enumeration order, that matches; null when
// none does.
HWND FindThreadWindow(const std::function<bool(HWND)>& match)
{
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), &CollectWindow, reinterpret_cast<LPARAM>(&windows));
    for (HWND hwnd : windows) {
        if (match(hwnd))
            return hwnd;
    }
    return nullptr;
}

namespace {

bool IsOwnedDialog(HWND hwnd, HWND owner)
{
    wchar_t className[32] = {};
    GetClassNameW(hwnd, className, 32);
    // "#32770" is the system dialog class, which covers message boxes and template dialogs. The
    // owner itself and hidden dialogs are excluded. Class names over 31 characters are cut.
    return hwnd != owner && GetWindow(hwnd, GW_OWNER) == owner
        && std::wstring(className) == L"#32770" && IsWindowVisible(hwnd);
}

}  // namespace

HWND FindOwnedDialog(HWND owner)
{
    return FindThreadWindow([owner](HWND hwnd) { return IsOwnedDialog(hwnd, owner); });
}

int CountOwnedDialogs(HWND owner)
{
    int count = 0;
    // The matcher always answers false, so every window is visited and counted.
    FindThreadWindow([owner, &count](HWND hwnd) {
        count += IsOwnedDialog(hwnd, owner) ? 1 : 0;
        return false;
    });
    return count;
}

std::wstring WindowText(HWND hwnd)
{
    wchar_t text[256] = {};
    // Text beyond 255 characters is cut off.
    GetWindowTextW(hwnd, text, 256);
    return text;
}

std::wstring MessageBoxText(HWND box)
{
    wchar_t text[256] = {};
    GetDlgItemTextW(box, MESSAGE_BOX_TEXT_ID, text, 256);
    return text;
}

bool TakeQuitMessage()
{
    MSG message;
    // Only WM_QUIT is taken out of the queue; every other message stays.
    return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

void PressKeys(std::initializer_list<WORD> keys)
{
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        inputs.push_back(input);
    }
    // Key-ups are appended in reverse and sent in the same SendInput call. {VK_CONTROL, 'A'} gives
    // Ctrl down, A down, A up, Ctrl up.
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *key;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}
