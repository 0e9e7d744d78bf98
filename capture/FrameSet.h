// One burst in memory, shared by the capture, the frame file writer and the START handler.
#pragma once

#include "StepCodes.h"

#include <windows.h>

constexpr int FRAME_COUNT = 50;

// The buffers belong to the FrameSet's owner: the capture stores them and nobody else frees them.
// Entry k of both arrays belongs to frame k; a null buffer means none was allocated.
struct FrameSet {
    BYTE* buffers[FRAME_COUNT] = {};
    UINT32 byteCounts[FRAME_COUNT] = {};

    FrameSet() = default;
    FrameSet(const FrameSet&) = delete;
    FrameSet& operator=(const FrameSet&) = delete;
    ~FrameSet() { FreeBuffers(); }

    // In index order, skipping entries that hold no buffer.
    void FreeBuffers()
    {
        for (BYTE*& buffer : buffers) {
            if (buffer != nullptr) {
                delete[] buffer;
                buffer = nullptr;
            }
        }
    }
};
