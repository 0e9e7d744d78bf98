// The thread's start, message loop and end.
#include "WinThread.h"

BOOL CWinThread::InitInstance()
{
    return FALSE;
}

int CWinThread::Run()
{
    for (;;) {
        const BOOL got = GetMessageW(&m_msgCur, nullptr, 0, 0);
        // GetMessageW gives 0 for WM_QUIT and -1 on error. In both cases the loop ends with
        // m_msgCur holding the last message fetched.
        if (got == 0 || got == -1)
            break;
        TranslateMessage(&m_msgCur);
        DispatchMessageW(&m_msgCur);
    }
    return ExitInstance();
}

int CWinThread::ExitInstance()
{
    return static_cast<int>(m_msgCur.wParam);
}
