// The extended application object. Its workspace (saved toolbar and menu state) is unused
// here, so it adds only the smart-update switch that such a workspace would read.
#pragma once

#include "WinApp.h"

class CWinAppEx : public CWinApp {
public:
    explicit CWinAppEx(BOOL resourceSmartUpdate = FALSE)
        : m_bResourceSmartUpdate(resourceSmartUpdate)
    {
    }

protected:
    BOOL m_bResourceSmartUpdate;
};
