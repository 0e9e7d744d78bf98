// The class layer's process-wide record, kept in one place.
#include "ModuleState.h"

#include "WinApp.h"

namespace {

struct ModuleState {
    CWinApp* app = nullptr;
    HINSTANCE instance = nullptr;
    HINSTANCE resources = nullptr;
    bool controlContainer = false;
    COccManager* occManager = nullptr;
};

ModuleState& State()
{
    static ModuleState state;
    return state;
}

}  // namespace

CWinApp* AfxGetApp()
{
    return State().app;
}

void AfxSetApp(CWinApp* app)
{
    State().app = app;
}

CWnd* AfxGetMainWnd()
{
    CWinApp* app = AfxGetApp();
    return app != nullptr ? app->m_pMainWnd : nullptr;
}

HINSTANCE AfxGetInstanceHandle()
{
    HINSTANCE instance = State().instance;
    return instance != nullptr ? instance : GetModuleHandleW(nullptr);
}

void AfxSetInstanceHandle(HINSTANCE instance)
{
    State().instance = instance;
}

HINSTANCE AfxGetResourceHandle()
{
    HINSTANCE resources = State().resources;
    return resources != nullptr ? resources : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE resources)
{
    State().resources = resources;
}

void AfxEnableControlContainer(COccManager* manager)
{
    // No dialog of the tool hosts a control, so recording the request is all there is to do.
    State().controlContainer = true;
    State().occManager = manager;
}
