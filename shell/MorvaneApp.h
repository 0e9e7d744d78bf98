// The tool's application object: its start-up, the main dialog's modal run, and shut-down.
#pragma once

#include "WinAppEx.h"

class CMorvaneApp : public CWinAppEx {
public:
    CMorvaneApp();
    ~CMorvaneApp() override;

    // Runs the whole tool; FALSE, so that no message loop follows.
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};
