// The wait cursor of one START press.
#include "WaitCursor.h"

WaitCursor::WaitCursor() : m_previous(SetCursor(LoadCursorW(nullptr, IDC_WAIT)))
{
}

WaitCursor::~WaitCursor()
{
    Restore();
}

void WaitCursor::Restore()
{
    if (m_restored)
        return;
    SetCursor(m_previous);
    m_restored = true;
}
