// Reads what a message box of another process shows, and dismisses it.
#pragma once

#include <windows.h>
#include <string>

struct MessageBoxReport {
    std::wstring title;
    std::wstring text;
    bool hasIcon = false;
    bool modalToOwner = false;  // owned by the main window, which is disabled meanwhile
};

class MessageBoxProbe {
public:
    MessageBoxProbe(HWND box, HWND mainWindow) : m_box(box), m_mainWindow(mainWindow) {}

    MessageBoxReport Read() const;
    // Presses OK; the box goes away once its owner's thread has handled the click.
    void PressOk() const;
    bool IsGone() const { return !IsWindow(m_box); }

private:
    HWND m_box;
    HWND m_mainWindow;
};
