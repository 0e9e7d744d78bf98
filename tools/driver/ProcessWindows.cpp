// Finds the visible top-level dialog windows that one process shows.
#include "ProcessWindows.h"

#include <vector>

namespace {

const wchar_t DIALOG_CLASS[] = L"#32770";

bool IsDialogClass(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return wcscmp(name, DIALOG_CLASS) == 0;
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM context)
{
    reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}

}  // namespace

std::wstring WindowText(HWND window)
{
    // InternalGetWindowText reads the stored text; GetWindowTextW would send WM_GETTEXT to
    // windows of our own process, and this keeps the rule the same for every window.
    std::vector<wchar_t> text(1024);
    int length = InternalGetWindowText(window, text.data(), static_cast<int>(text.size()));
    return std::wstring(text.data(), length > 0 ? length : 0);
}

template <class Accept>
HWND ProcessWindows::FindFirst(Accept accept) const
{
    std::vector<HWND> windows;
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&windows));
    for (HWND window : windows) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == m_processId && IsWindowVisible(window) && IsDialogClass(window) && accept(window))
            return window;
    }
    return nullptr;
}

HWND ProcessWindows::FindDialog(const std::wstring& title, int controlId) const
{
    return FindFirst([&](HWND window) {
        return WindowText(window) == title && GetDlgItem(window, controlId) != nullptr;
    });
}

HWND ProcessWindows::FindDialogOtherThan(HWND except) const
{
    return FindFirst([&](HWND window) { return window != except; });
}
