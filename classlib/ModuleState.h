// The class layer's record for the process: its application object and the modules that
// resources come from. The application object enters itself while it is constructed.
#pragma once

#include <windows.h>

class CWinApp;
class CWnd;
class COccManager;

CWinApp* AfxGetApp();
void AfxSetApp(CWinApp* app);

// The main window of the application object, or null.
CWnd* AfxGetMainWnd();

// The executable's module, unless WinMain was given another.
HINSTANCE AfxGetInstanceHandle();
void AfxSetInstanceHandle(HINSTANCE instance);

// Where dialog templates and icons are looked up: a satellite module, else the executable.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resources);  // null returns to the executable

// Turns on hosting of ActiveX controls in dialogs; null asks for the default manager.
void AfxEnableControlContainer(COccManager* manager = nullptr);
