// A thread of the class layer with its main window; the application object is the main one.
#pragma once

#include "CmdTarget.h"

class CWnd;

class CWinThread : public CCmdTarget {
public:
    // While set, the window is the application's main window: help goes to it, and its
    // destruction ends the thread's message loop.
    CWnd* m_pMainWnd = nullptr;

    // FALSE: there is nothing to run, and the thread ends without a message loop.
    virtual BOOL InitInstance();
    // The message loop; ends with ExitInstance's result.
    virtual int Run();
    // The thread's exit status: the parameter of the last message that Run fetched.
    virtual int ExitInstance();

protected:
    MSG m_msgCur = {};
};
