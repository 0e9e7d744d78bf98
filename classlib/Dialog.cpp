// Modal dialogs: template lookup, the bridge from the dialog procedure, the modal loop, and
// the position that the class layer gives a dialog whose template leaves it open.
#include "Dialog.h"

#include "DialogPlacement.h"
#include "PaintDC.h"
#include "WinApp.h"

namespace {

// Messages whose result the dialog procedure returns itself instead of in DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT message)
{
    switch (message) {
    case WM_INITDIALOG:
    case WM_QUERYDRAGICON:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
    case WM_COMPAREITEM:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORMSGBOX:
        return true;
    default:
        return false;
    }
}

// Disables the owner for the length of a modal run, before the dialog exists, so that the
// dialog is created over a disabled owner as the position rule expects.
class DisabledOwner {
public:
    explicit DisabledOwner(HWND owner)
        : m_owner(owner), m_disabled(owner != nullptr && IsWindowEnabled(owner))
    {
        if (m_disabled)
            EnableWindow(m_owner, FALSE);
    }
    DisabledOwner(const DisabledOwner&) = delete;
    DisabledOwner& operator=(const DisabledOwner&) = delete;
    ~DisabledOwner() { Restore(); }

    HWND Get() const { return m_owner; }

    // Before the dialog is hidden, so that activation returns to the owner.
    void Restore()
    {
        if (m_disabled)
            EnableWindow(m_owner, TRUE);
        m_disabled = false;
    }

private:
    HWND m_owner;
    bool m_disabled;
};

const void* FindDialogTemplate(HINSTANCE module, UINT templateId)
{
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(templateId), RT_DIALOG);
    if (found == nullptr)
        return nullptr;
    HGLOBAL loaded = LoadResource(module, found);
    return loaded != nullptr ? LockResource(loaded) : nullptr;
}

RECT WindowRect(HWND hwnd)
{
    RECT rect = {};
    GetWindowRect(hwnd, &rect);
    return rect;
}

}  // namespace

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_templateId(templateId), m_pParentWnd(parent)
{
}

CDialog::~CDialog()
{
    // Only if a run was left abnormally: the window must not outlive the object it calls.
    DestroyWindow();
}

INT_PTR CDialog::DoModal()
{
    const void* dialogTemplate = FindDialogTemplate(AfxGetResourceHandle(), m_templateId);
    if (dialogTemplate == nullptr)
        return -1;

    m_template = dialogTemplate;
    m_ending = false;
    m_result = -1;
    DisabledOwner owner(PickOwner());
    const HWND hwnd = CreateDialogIndirectParamW(AfxGetInstanceHandle(),
        static_cast<const DLGTEMPLATE*>(dialogTemplate), owner.Get(), &CDialog::DialogProc,
        reinterpret_cast<LPARAM>(this));
    if (hwnd != nullptr)
        RunModalLoop();
    owner.Restore();
    if (m_hWnd != nullptr) {
        SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
            SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        DestroyWindow();
    }
    m_template = nullptr;
    return m_result;
}

BOOL CDialog::OnInitDialog()
{
    return TRUE;
}

void CDialog::EndDialog(int result)
{
    m_result = result;
    m_ending = true;
    // Wakes the loop if the call came from a message sent while it waited.
    if (m_hWnd != nullptr)
        PostMessageW(m_hWnd, WM_NULL, 0, 0);
}

BOOL CDialog::OnCmdMsg(UINT id, int code)
{
    if (CWnd::OnCmdMsg(id, code))
        return TRUE;
    if (m_pParentWnd != nullptr && m_pParentWnd->CCmdTarget::OnCmdMsg(id, code))
        return TRUE;
    CWinApp* app = AfxGetApp();
    return app != nullptr && app->OnCmdMsg(id, code);
}

void CDialog::OnOK()
{
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnPaint()
{
    // The background is erased while painting begins; the controls paint themselves.
    CPaintDC dc(this);
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        reinterpret_cast<CDialog*>(lParam)->m_hWnd = hwnd;
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
    }
    auto* dialog = reinterpret_cast<CDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (dialog == nullptr)
        return FALSE;  // before WM_INITDIALOG, or after WM_NCDESTROY
    if (message == WM_NCDESTROY)
        SetWindowLongPtrW(hwnd, DWLP_USER, 0);

    LRESULT result = 0;
    if (!dialog->HandleMessage(message, wParam, lParam, &result))
        return FALSE;
    if (ReturnsResultDirectly(message))
        return static_cast<INT_PTR>(result);
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
    return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    const RECT rectBeforeInit = WindowRect(m_hWnd);
    const bool visibleBeforeInit = IsWindowVisible(m_hWnd) != FALSE;
    const BOOL result = OnInitDialog();
    if (m_hWnd != nullptr && m_template != nullptr && !m_ending)
        CentreIfUnplaced(rectBeforeInit, visibleBeforeInit);
    return result;
}

void CDialog::CentreIfUnplaced(const RECT& rectBeforeInit, bool visibleBeforeInit)
{
    const RECT rect = WindowRect(m_hWnd);
    const HWND owner = GetWindow(m_hWnd, GW_OWNER);
    InitialisedDialog facts = {};
    facts.placement = ReadTemplatePlacement(m_template);
    facts.child = (GetStyle() & WS_CHILD) != 0;
    facts.visibleBeforeInit = visibleBeforeInit;
    facts.visibleAfterInit = IsWindowVisible(m_hWnd) != FALSE;
    facts.movedDuringInit = rect.left != rectBeforeInit.left || rect.top != rectBeforeInit.top;
    facts.hasEnabledOwner = owner != nullptr && IsWindowEnabled(owner);
    if (!ShouldCentre(facts))
        return;

    // Over a visible owner; otherwise in the work area of the window's monitor.
    const bool overOwner = owner != nullptr && IsWindowVisible(owner) && !::IsIconic(owner);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(overOwner ? owner : m_hWnd, MONITOR_DEFAULTTOPRIMARY),
        &monitor);
    const RECT area = overOwner ? WindowRect(owner) : monitor.rcWork;
    const POINT origin = CentredOrigin(rect, area, monitor.rcWork);
    SetWindowPos(m_hWnd, nullptr, origin.x, origin.y, 0, 0,
        SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND CDialog::PickOwner() const
{
    // With no parent, the main window; while this dialog is the main window it has no
    // window yet, so it gets no owner.
    const CWnd* parent = m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd();
    const HWND owner = parent != nullptr ? parent->m_hWnd : nullptr;
    return owner != nullptr ? GetAncestor(owner, GA_ROOT) : nullptr;
}

void CDialog::RunModalLoop()
{
    MSG message;
    while (!m_ending && m_hWnd != nullptr) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            // The quit belongs to a loop outside this one.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (got == -1)
            break;
        if (!IsDialogMessageW(m_hWnd, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}
