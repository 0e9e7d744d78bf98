// A modal dialog on a template from the current resource module.
#pragma once

#include "Wnd.h"

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Creates the window, runs it until it ends, destroys it and returns its end code:
    // -1 when the template is missing or the window cannot be made.
    virtual INT_PTR DoModal();

    // Called once the window and its controls exist. TRUE lets Windows give the focus to the
    // first tab stop.
    virtual BOOL OnInitDialog();

    // Ends the modal run with result; the window goes when the run has ended.
    void EndDialog(int result);

    // The dialog's own map, then its parent window's, then the application object's.
    BOOL OnCmdMsg(UINT id, int code) override;

protected:
    virtual void OnOK();      // ends with IDOK
    virtual void OnCancel();  // ends with IDCANCEL; Esc and the close box arrive here
    // Default painting: the background and nothing else.
    void OnPaint();

    DECLARE_MESSAGE_MAP()

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    void CentreIfUnplaced(const RECT& rectBeforeInit, bool visibleBeforeInit);
    HWND PickOwner() const;
    void RunModalLoop();

    UINT m_templateId;
    CWnd* m_pParentWnd;
    const void* m_template = nullptr;  // during DoModal only
    bool m_ending = false;
    INT_PTR m_result = -1;
};
