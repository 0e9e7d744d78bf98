// Window operations, message dispatch and the main window's bookkeeping.
#include "Wnd.h"

#include "Exceptions.h"
#include "WinApp.h"

#include <new>

namespace {

constexpr wchar_t OUT_OF_MEMORY_TEXT[] = L"Out of memory.";
constexpr wchar_t FAILURE_TEXT[] = L"The operation could not be completed.";

bool IsModifierDown()
{
    return GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
}

}  // namespace

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_MESSAGE(WM_HELP, &CWnd::OnHelpRequest)
END_MESSAGE_MAP()

DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(GetWindowLongPtrW(m_hWnd, GWL_STYLE));
}

BOOL CWnd::IsIconic() const
{
    return ::IsIconic(m_hWnd);
}

void CWnd::GetClientRect(LPRECT rect) const
{
    ::GetClientRect(m_hWnd, rect);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::SendMessageW(m_hWnd, message, wParam, lParam);
}

int CWnd::MessageBox(LPCWSTR text, LPCWSTR caption, UINT type)
{
    return ::MessageBoxW(m_hWnd, text, caption, type);
}

BOOL CWnd::DestroyWindow()
{
    if (m_hWnd == nullptr)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    BOOL handled = FALSE;
    *result = 0;
    // Nothing may unwind into the system's code that called the window procedure.
    try {
        handled = OnWndMsg(message, wParam, lParam, result);
    } catch (const CMemoryException&) {
        ReportFailure(message, Failure::Memory);
        handled = TRUE;
    } catch (const std::bad_alloc&) {
        ReportFailure(message, Failure::Memory);
        handled = TRUE;
    } catch (...) {
        ReportFailure(message, Failure::Other);
        handled = TRUE;
    }
    if (message == WM_NCDESTROY)
        OnWindowDestroyed();
    return handled;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND)
        return OnCommand(wParam, lParam);
    const MessageMapEntry* entry = FindEntry(GetMessageMap(), message, 0, 0);
    if (entry == nullptr)
        return FALSE;
    *result = CallHandler(this, *entry, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM)
{
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

LRESULT CWnd::OnHelpRequest(WPARAM wParam, LPARAM lParam)
{
    if ((GetStyle() & WS_CHILD) != 0)
        return ::SendMessageW(::GetParent(m_hWnd), WM_HELP, wParam, lParam);
    // Shift, Ctrl or Alt with F1 asks for something else than help; none is offered.
    if (IsModifierDown())
        return TRUE;
    CWnd* mainWnd = AfxGetMainWnd();
    if (mainWnd != nullptr && mainWnd->m_hWnd != nullptr)
        mainWnd->SendMessage(WM_COMMAND, ID_HELP, 0);
    return TRUE;
}

void CWnd::OnWindowDestroyed()
{
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    m_hWnd = nullptr;
}

void CWnd::ReportFailure(UINT message, Failure failure)
{
    // Otherwise a paint that keeps failing would ask again at once, forever.
    if (message == WM_PAINT && m_hWnd != nullptr)
        ValidateRect(m_hWnd, nullptr);
    // One box at a time: messages that fail while it is up are dropped.
    if (m_reportingFailure)
        return;
    m_reportingFailure = true;
    ::MessageBoxW(m_hWnd, failure == Failure::Memory ? OUT_OF_MEMORY_TEXT : FAILURE_TEXT, nullptr,
        MB_OK | MB_ICONSTOP);
    m_reportingFailure = false;
}
