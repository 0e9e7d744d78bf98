// The class layer's program run, as WinMain performs it on the application object.
#pragma once

#include "WinThread.h"

// InitInstance; then Run if it returned TRUE; otherwise the main window, if one is still set,
// is destroyed and ExitInstance ends the thread. Returns the exit status.
int RunThread(CWinThread& thread);

// WinMain's body: the application object that entered itself, run with RunThread.
int AfxWinMain(HINSTANCE instance);
