// Finds the visible top-level dialog windows that one process shows.
#pragma once

#include <windows.h>
#include <string>

class ProcessWindows {
public:
    explicit ProcessWindows(DWORD processId) : m_processId(processId) {}

    // A dialog with this caption that holds a control of this id, or null.
    HWND FindDialog(const std::wstring& title, int controlId) const;
    // Any dialog of the process but `except`, or null: a message box in front of the main window.
    HWND FindDialogOtherThan(HWND except) const;

private:
    template <class Accept>
    HWND FindFirst(Accept accept) const;

    DWORD m_processId;
};

// The window's text as the system stores it; never sends a message to a busy window.
std::wstring WindowText(HWND window);
