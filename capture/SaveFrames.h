// Writes each frame of a captured burst to a new file of its own in the working directory.
#pragma once

#include "FrameSet.h"

// The file operations the writer needs, so that tests can make them fail on purpose.
// Each reports failure as its Windows counterpart does, with the reason in GetLastError.
class FrameFileApi {
public:
    virtual void GetSystemTime(SYSTEMTIME* utc) = 0;
    virtual HANDLE CreateNew(const wchar_t* name) = 0;
    virtual BOOL Write(HANDLE file, const BYTE* data, DWORD byteCount, DWORD* written) = 0;
    virtual BOOL Close(HANDLE file) = 0;

protected:
    ~FrameFileApi() = default;
};

// Reads the FrameSet only. Returns S_OK with STEP_COMPLETED, or the first failure with its
// step (one of the per-frame save steps plus the frame index) in *stepCode.
HRESULT SaveFrames(BYTE* const* buffers, const UINT32* byteCounts, StepCode* stepCode);
HRESULT SaveFrames(FrameFileApi& files, BYTE* const* buffers, const UINT32* byteCounts,
    StepCode* stepCode);
