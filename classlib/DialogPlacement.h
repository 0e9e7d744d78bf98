// Where a modal dialog opens when its template leaves the position to the class layer.
#pragma once

#include <windows.h>

// What the template says about the position.
struct TemplatePlacement {
    DWORD style;
    short x;
    short y;
};

// Reads a DLGTEMPLATE or DLGTEMPLATEEX.
TemplatePlacement ReadTemplatePlacement(const void* dialogTemplate);

// What is known of a dialog once its initialisation has run.
struct InitialisedDialog {
    TemplatePlacement placement;
    bool child;
    bool visibleBeforeInit;
    bool visibleAfterInit;
    bool movedDuringInit;
    bool hasEnabledOwner;
};

// True when the class layer centres the window: a top-level dialog, hidden before and after
// its initialisation, not moved by it, with no owner or a disabled one, whose template sets
// none of DS_ABSALIGN, DS_CENTER and DS_CENTERMOUSE and places it at 0,0.
bool ShouldCentre(const InitialisedDialog& dialog);

// The top-left corner that centres window over area, kept inside workArea. Halves are
// truncated toward zero.
POINT CentredOrigin(const RECT& window, const RECT& area, const RECT& workArea);
