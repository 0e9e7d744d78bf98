// The application object's start, end, settings names and default help.
#include "WinApp.h"

#include "ExecutableName.h"
#include "SatelliteResources.h"

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

CWinApp::CWinApp()
{
    AfxSetApp(this);
}

CWinApp::~CWinApp()
{
    // The record is cleared only if it still names this object, since another application object
    // may have entered itself since.
    if (AfxGetApp() == this)
        AfxSetApp(nullptr);
    // If ExitInstance did not run, resources go back to the executable here, before m_satellite is
    // destroyed after this body.
    if (m_satellite)
        AfxSetResourceHandle(nullptr);
}

BOOL CWinApp::InitInstance()
{
    m_satellite.Reset(LoadSatelliteResources());
    // A null module also works: it sends lookups back to the executable.
    AfxSetResourceHandle(m_satellite.Get());
    return TRUE;
}

int CWinApp::ExitInstance()
{
    if (m_satellite) {
        // The handle is cleared first, so the record never names a module that m_satellite no
        // longer holds.
        AfxSetResourceHandle(nullptr);
        m_satellite.Reset();
    }
    return CWinThread::ExitInstance();
}

void CWinApp::SetRegistryKey(LPCWSTR key)
{
    m_registryKey = CString(key);
    m_profileName = CString(ExecutableStem().c_str());
}

void CWinApp::OnHelp()
{
    ShowHelp();
}

void CWinApp::ShowHelp()
{
    MessageBeep(MB_OK);
}
