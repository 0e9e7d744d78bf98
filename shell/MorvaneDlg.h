// The tool's only window: the modal dialog with the START button.
#pragma once

#include "Dialog.h"

class CMorvaneDlg : public CDialog {
public:
    CMorvaneDlg();
    ~CMorvaneDlg() override;

    // Both window icons; TRUE, so the START button gets the focus.
    BOOL OnInitDialog() override;

protected:
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    // One press of START: capture, save, and the box that reports the outcome.
    void OnBnClickedStart();
    // The outcome's box, which only input given after it appeared can close.
    void Report(LPCWSTR text, UINT flags);

    DECLARE_MESSAGE_MAP()

private:
    // Loaded once; null if the icon is missing, which nothing reports. Never released: a
    // shared icon from LoadIconW.
    HICON m_hIcon;
    // Raised from a press until its box is closed: the box's own message loop delivers a START
    // that was queued during the burst, and it must not start a second one.
    bool m_pressing = false;
};
