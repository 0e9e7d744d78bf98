// The main dialog: its icons, its picture while minimised, and the START press.
#include "MorvaneDlg.h"

#include "CString.h"
#include "CaptureFrames.h"
#include "IconPlacement.h"
#include "ModuleState.h"
#include "PaintDC.h"
#include "QueuedInput.h"
#include "SaveFrames.h"
#include "ScopedFlag.h"
#include "ShellConstants.h"
#include "WaitCursor.h"
#include "resource.h"

BEGIN_MESSAGE_MAP(CMorvaneDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_BN_CLICKED(IDC_START, &CMorvaneDlg::OnBnClickedStart)
END_MESSAGE_MAP()

CMorvaneDlg::CMorvaneDlg()
    : CDialog(IDD_MAIN, nullptr),
      m_hIcon(LoadIconW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME)))
{
}

CMorvaneDlg::~CMorvaneDlg() = default;

BOOL CMorvaneDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    return TRUE;
}

void CMorvaneDlg::OnPaint()
{
    // Only the minimised window draws its own picture; otherwise the base class paints as usual.
    if (!IsIconic()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    // The background under the icon is erased through the same paint DC before the icon is drawn
    // over it.
    SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    const int iconWidth = GetSystemMetrics(SM_CXICON);
    const int iconHeight = GetSystemMetrics(SM_CYICON);
    RECT client;
    GetClientRect(&client);
    // For a 36-pixel-wide client and a 32-pixel icon, x = (36 - 32 + 1) / 2 = 2.
    const int x = CentredIconOffset(client.right - client.left, iconWidth);
    const int y = CentredIconOffset(client.bottom - client.top, iconHeight);
    DrawIcon(dc.GetSafeHdc(), x, y, m_hIcon);
}

HCURSOR CMorvaneDlg::OnQueryDragIcon()
{
    // The drag cursor is the dialog's own icon; an HICON serves as an HCURSOR.
    return static_cast<HCURSOR>(m_hIcon);
}

void CMorvaneDlg::OnBnClickedStart()
{
    if (m_pressing)
        return;
    ScopedFlag pressing(m_pressing);
    // The set frees its buffers on every way out, an exception included.
    FrameSet frames;
    // STEP_NOT_BEGUN is what the box shows if CaptureFrames fails before recording any step.
    StepCode stepCode = STEP_NOT_BEGUN;
    WaitCursor waitCursor;

    HRESULT hr = CaptureFrames(frames.buffers, frames.byteCounts, &stepCode);
    if (hr != S_OK) {
        // Freed before the box, so the frames are not held while it waits to be closed.
        frames.FreeBuffers();
        // The normal cursor comes back before the box appears, not when waitCursor leaves scope
        // after it.
        waitCursor.Restore();
        CString text;
        // The status goes through unsigned so that %X prints its bits, as 0x80004005 for E_FAIL.
        text.Format(CAPTURE_ERROR_FORMAT, stepCode, static_cast<unsigned int>(hr));
        Report(text, FAILURE_BOX_FLAGS);
        return;
    }

    // Reset so that a save failure reports the step SaveFrames reached, not the capture's last
    // step.
    stepCode = STEP_NOT_BEGUN;
    hr = SaveFrames(frames.buffers, frames.byteCounts, &stepCode);
    // Freed on both outcomes of the save, before either box.
    frames.FreeBuffers();
    if (hr != S_OK) {
        waitCursor.Restore();
        CString text;
        text.Format(SAVE_ERROR_FORMAT, stepCode, static_cast<unsigned int>(hr));
        Report(text, FAILURE_BOX_FLAGS);
        return;
    }

    Sleep(SUCCESS_PAUSE_MS);
    waitCursor.Restore();
    Report(ALL_RIGHT_TEXT, SUCCESS_BOX_FLAGS);
}

void CMorvaneDlg::Report(LPCWSTR text, UINT flags)
{
    // Keys pressed while the window was busy (Escape, Return, Space to wake it) would close
    // the box before it is seen.
    DiscardQueuedInput();
    // The box is modal, so Report returns only after it is closed, and m_pressing stays raised
    // until then.
    MessageBox(text, MORVANE_TITLE, flags);
}
