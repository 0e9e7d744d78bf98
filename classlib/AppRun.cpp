// The program run shared by WinMain and by tests that run an application object themselves.
#include "AppRun.h"

#include "WinApp.h"
#include "Wnd.h"

int RunThread(CWinThread& thread)
{
    if (thread.InitInstance())
        return thread.Run();
    if (CWnd* mainWnd = thread.m_pMainWnd)
        mainWnd->DestroyWindow();
    return thread.ExitInstance();
}

int AfxWinMain(HINSTANCE instance)
{
    AfxSetInstanceHandle(instance);
    CWinApp* app = AfxGetApp();
    if (app == nullptr)
        return -1;
    return RunThread(*app);
}
