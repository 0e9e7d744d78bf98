// The tool's application object with its ending and its help requests counted, for tests
// that run it inside their own process.
#pragma once

#include "MorvaneApp.h"
#include "Wnd.h"

class ObservedApp : public CMorvaneApp {
public:
    int runs = 0;
    int exits = 0;
    int helpRequests = 0;

    int Run() override
    {
        ++runs;
        return ExitInstance();
    }
    int ExitInstance() override
    {
        ++exits;
        return CMorvaneApp::ExitInstance();
    }

protected:
    void ShowHelp() override { ++helpRequests; }
};

// The main dialog's window while the application runs it, or null.
inline HWND MainDialog()
{
    CWnd* mainWnd = AfxGetMainWnd();
    return mainWnd != nullptr ? mainWnd->m_hWnd : nullptr;
}

inline bool MainDialogShown()
{
    return MainDialog() != nullptr && IsWindowVisible(MainDialog());
}
