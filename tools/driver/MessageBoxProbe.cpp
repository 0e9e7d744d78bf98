// Reads what a message box of another process shows, and dismisses it.
#include "MessageBoxProbe.h"
#include "ProcessWindows.h"

#include <vector>

namespace {

// The id that the system's message box gives its text.
const int TEXT_CONTROL_ID = 0xFFFF;
// Windows gives the icon id 20; Wine another, and it keeps the control, empty, in a box without icon.
const int ICON_CONTROL_ID = 20;

BOOL CALLBACK CollectChild(HWND window, LPARAM context)
{
    reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}

std::vector<HWND> ControlsOf(HWND parent)
{
    std::vector<HWND> children;
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

// Control ids are 16 bits in a dialog template; compare them as such.
HWND FindControl(HWND parent, int id)
{
    for (HWND child : ControlsOf(parent)) {
        if (GetParent(child) == parent && (GetDlgCtrlID(child) & 0xFFFF) == (id & 0xFFFF))
            return child;
    }
    return nullptr;
}

bool IsIconControl(HWND control)
{
    return (GetWindowLongW(control, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
}

HWND FindIconControl(HWND box)
{
    HWND icon = FindControl(box, ICON_CONTROL_ID);
    if (icon != nullptr && IsIconControl(icon))
        return icon;
    for (HWND child : ControlsOf(box)) {
        if (GetParent(child) == box && IsIconControl(child))
            return child;
    }
    return nullptr;
}

bool ShowsIcon(HWND icon)
{
    if (icon == nullptr || !IsWindowVisible(icon))
        return false;
    // The box's thread is in its modal loop and answers; the timeout covers a hung one.
    DWORD_PTR image = 0;
    if (!SendMessageTimeoutW(icon, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, 2000, &image))
        return false;
    return image != 0;
}

}  // namespace

MessageBoxReport MessageBoxProbe::Read() const
{
    MessageBoxReport report;
    report.title = WindowText(m_box);
    if (HWND text = FindControl(m_box, TEXT_CONTROL_ID))
        report.text = WindowText(text);
    report.hasIcon = ShowsIcon(FindIconControl(m_box));
    report.modalToOwner = GetWindow(m_box, GW_OWNER) == m_mainWindow && !IsWindowEnabled(m_mainWindow);
    return report;
}

void MessageBoxProbe::PressOk() const
{
    // Posted, never sent: the click is handled in the box's own loop.
    if (HWND ok = GetDlgItem(m_box, IDOK))
        PostMessageW(ok, BM_CLICK, 0, 0);
    else
        PostMessageW(m_box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}
