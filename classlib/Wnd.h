// A window seen through the class layer: its handle, the operations the dialogs use, and the
// dispatch of its messages through the message map.
// SendMessage and MessageBox are the wide functions' names under UNICODE, as for Windows itself.
#pragma once

#include "CmdTarget.h"

class CWnd : public CCmdTarget {
public:
    HWND m_hWnd = nullptr;

    HWND GetSafeHwnd() const { return m_hWnd; }
    DWORD GetStyle() const;
    BOOL IsIconic() const;
    void GetClientRect(LPRECT rect) const;
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // A message box owned by this window.
    int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = MB_OK);
    BOOL DestroyWindow();

    // One window message through the map; exceptions from handlers end here. TRUE when a
    // handler took the message, with its result in *result.
    BOOL HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

protected:
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);

    // WM_HELP: a top-level window turns it into ID_HELP for the main window.
    LRESULT OnHelpRequest(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    enum class Failure { Memory, Other };

    // The window has gone: if it was the main window, the thread's loop is asked to end.
    void OnWindowDestroyed();
    void ReportFailure(UINT message, Failure failure);

    bool m_reportingFailure = false;
};
