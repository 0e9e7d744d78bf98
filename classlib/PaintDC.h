// The device context of one WM_PAINT: painting begins with the object and ends with it.
#pragma once

#include <windows.h>

class CWnd;

class CPaintDC {
public:
    // Raises CResourceException when the window gives no device context.
    explicit CPaintDC(CWnd* wnd);
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;
    ~CPaintDC();

    HDC GetSafeHdc() const { return m_hDC; }

    PAINTSTRUCT m_ps = {};

private:
    HWND m_hWnd;
    HDC m_hDC;
};
