// What the simulated server writes into a DeviceInfo record past availability and kind.
#pragma once

#include "CaptureDevice.h"

#include <cstddef>

// Starts at serverData[0], which is byte 8 of the record; every byte after it is zero.
struct SimDeviceDetails {
    WCHAR name[64];       // record bytes 8 to 135: "Simulated capture device <index>", zero-ended
    WCHAR serial[32];     // record bytes 136 to 199: "DEVSIM-<index, 4 digits>", zero-ended
    UINT32 width;         // record bytes 200 to 203: the frame width in pixels
    UINT32 height;        // record bytes 204 to 207: the frame height in pixels
    UINT32 bitsPerPixel;  // record bytes 208 to 211: always 8
};
static_assert(offsetof(DeviceInfo, serverData) == 8, "the details follow availability and kind");
static_assert(sizeof(SimDeviceDetails) <= sizeof(DeviceInfo::serverData),
    "the details stay within the 1,304-byte record");
