// BeginPaint and EndPaint, paired by the object's lifetime.
#include "PaintDC.h"

#include "Exceptions.h"
#include "Wnd.h"

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd->m_hWnd), m_hDC(BeginPaint(m_hWnd, &m_ps))
{
    if (m_hDC == nullptr)
        AfxThrowResourceException();
}

CPaintDC::~CPaintDC()
{
    EndPaint(m_hWnd, &m_ps);
}
