// Start-up and shut-down around the one modal run of the main dialog.
#include "MorvaneApp.h"

#include "MorvaneDlg.h"
#include "MtaApartment.h"
#include "ShellConstants.h"

#include <commctrl.h>

BEGIN_MESSAGE_MAP(CMorvaneApp, CWinAppEx)
    ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CMorvaneApp::CMorvaneApp() : CWinAppEx(TRUE)
{
}

CMorvaneApp::~CMorvaneApp() = default;

BOOL CMorvaneApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    InitCommonControlsEx(&controls);

    CWinApp::InitInstance();
    AfxEnableControlContainer(nullptr);
    SetRegistryKey(REGISTRY_KEY_NAME);

    // The capture runs in this apartment; start-up goes on even if it cannot be entered.
    const MtaApartment apartment;
    {
        CMorvaneDlg dialog;
        m_pMainWnd = &dialog;
        dialog.DoModal();
        // The window has gone; so must every pointer to the object before it goes too.
        m_pMainWnd = nullptr;
    }
    return FALSE;
}
