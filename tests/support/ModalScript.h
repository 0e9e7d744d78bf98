// Drives a modal run from inside the test thread: a thread timer, which the run's own message
// loop dispatches, calls the steps one after another.
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class ModalScript {
public:
    // Returns true when done; false to be called again on the next tick.
    using Step = std::function<bool()>;

    explicit ModalScript(std::vector<Step> steps);
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;
    ~ModalScript();

    bool Finished() const { return m_next == m_steps.size(); }

private:
    static void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD);
    void Tick();
    void Abandon();

    std::vector<Step> m_steps;
    size_t m_next = 0;
    int m_ticksOnStep = 0;
    UINT_PTR m_timer;
    bool m_inTick = false;
};

// The three ways a user ends a modal dialog, and the end code that each gives the run.
struct DialogEnding {
    const char* name;
    void (*act)(HWND dialog);
    INT_PTR result;
};

inline const DialogEnding DIALOG_ENDINGS[] = {
    // At the first control, which has the focus.
    {"Esc", [](HWND d) { PostMessageW(GetWindow(d, GW_CHILD), WM_KEYDOWN, VK_ESCAPE, 0); },
        IDCANCEL},
    {"close box", [](HWND d) { PostMessageW(d, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
    {"IDOK", [](HWND d) { PostMessageW(d, WM_COMMAND, IDOK, 0); }, IDOK},
};

// Removes a quit message left in the thread's queue by an earlier run; true if there was one.
bool TakeQuitMessage();

// Presses the keys together, as the keyboard would: each goes down in order, then all come
// up in reverse. They reach the window with the focus, through the thread's message loop.
void PressKeys(std::initializer_list<WORD> keys);

// Windows of this thread.
HWND FindThreadWindow(const std::function<bool(HWND)>& match);
// A message box (or any other dialog) owned by owner, and how many of them are up.
HWND FindOwnedDialog(HWND owner);
int CountOwnedDialogs(HWND owner);
std::wstring WindowText(HWND hwnd);
// The text of a message box.
std::wstring MessageBoxText(HWND box);
