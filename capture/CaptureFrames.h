// Reads one burst of FRAME_COUNT consecutive frames from the capture device into memory.
#pragma once

#include "FrameSet.h"

// How the capture waits. The tool uses the system clock; tests script their own.
class CaptureClock {
public:
    virtual void Sleep(DWORD milliseconds) = 0;
    virtual ULONGLONG Milliseconds() = 0;  // a monotonic count, for the not-ready bound

protected:
    ~CaptureClock() = default;
};

// A frame that stays not ready this long ends the capture instead of hanging the window.
constexpr ULONGLONG FRAME_WAIT_LIMIT_MS = 10000;

// Fills buffers (allocated here, owned by the caller) and, through the device, byteCounts.
// Returns S_OK with STEP_COMPLETED, or the failure with the failed step in *stepCode.
HRESULT CaptureFrames(BYTE** buffers, UINT32* byteCounts, StepCode* stepCode);
HRESULT CaptureFrames(CaptureClock& clock, BYTE** buffers, UINT32* byteCounts, StepCode* stepCode);
