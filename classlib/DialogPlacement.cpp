// The dialog position rule and its arithmetic, apart from any window.
#include "DialogPlacement.h"

#include <cstring>

namespace {

constexpr WORD EXTENDED_SIGNATURE = 0xFFFF;

template <class T>
T ReadAt(const void* base, size_t offset)
{
    T value;
    // Copied byte by byte, so a field at any offset of the resource can be read whatever its
    // alignment.
    std::memcpy(&value, static_cast<const BYTE*>(base) + offset, sizeof value);
    return value;
}

// Centres first, then clamps. The end is checked before the start, so a window larger than the
// work area lines up with its start. Example: size 300 over area 0..1000 starts at 350. With work
// area 0..500, 650 passes 500, so the start becomes 200.
LONG CentredStart(LONG size, LONG areaStart, LONG areaEnd, LONG workStart, LONG workEnd)
{
    LONG start = areaStart + (areaEnd - areaStart - size) / 2;
    if (start + size > workEnd)
        start = workEnd - size;
    if (start < workStart)
        start = workStart;
    return start;
}

}  // namespace

// The word at offset 2 tells the two layouts apart.
TemplatePlacement ReadTemplatePlacement(const void* dialogTemplate)
{
    // DLGTEMPLATEEX: version, signature, help id, extended style, style, count, x, y.
    // DLGTEMPLATE: style, extended style, count, x, y.
    if (ReadAt<WORD>(dialogTemplate, 2) == EXTENDED_SIGNATURE)
        return {ReadAt<DWORD>(dialogTemplate, 12), ReadAt<short>(dialogTemplate, 18),
            ReadAt<short>(dialogTemplate, 20)};
    return {ReadAt<DWORD>(dialogTemplate, 0), ReadAt<short>(dialogTemplate, 10),
        ReadAt<short>(dialogTemplate, 12)};
}

bool ShouldCentre(const InitialisedDialog& dialog)
{
    if (dialog.child || dialog.visibleBeforeInit || dialog.visibleAfterInit
        || dialog.movedDuringInit || dialog.hasEnabledOwner)
        return false;
    // Any of these flags means the template chose the position itself, so only 0,0 with none of
    // them is left to centring.
    const DWORD positionFlags = DS_ABSALIGN | DS_CENTER | DS_CENTERMOUSE;
    return (dialog.placement.style & positionFlags) == 0 && dialog.placement.x == 0
        && dialog.placement.y == 0;
}

POINT CentredOrigin(const RECT& window, const RECT& area, const RECT& workArea)
{
    const LONG width = window.right - window.left;
    const LONG height = window.bottom - window.top;
    return {CentredStart(width, area.left, area.right, workArea.left, workArea.right),
        CentredStart(height, area.top, area.bottom, workArea.top, workArea.bottom)};
}
