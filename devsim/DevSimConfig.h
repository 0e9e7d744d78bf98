// The simulated device's behaviour, read from the DEVSIM_ environment variables.
#pragma once

#include "CaptureDevice.h"
#include "FailureRules.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

struct SimDevice {
    INT32 kind;
    INT32 availability;
};

// Immutable once read: an enumerator and its devices share one.
struct DevSimConfig {
    std::vector<SimDevice> devices{{CAPTURE_DEVICE_KIND, 1}};
    UINT32 width = 1280;
    UINT32 height = 1024;
    UINT64 startNumber = 1000;
    std::map<UINT64, UINT32> byteCounts;     // frame index to the count reported
    std::map<UINT64, UINT32> notReadyTimes;  // frame index to the S_FALSE answers first
    std::optional<UINT64> skipAt;            // from this frame index on, numbers run one higher
    bool startNeverReady = false;
    DWORD frameDelayMs = 0;
    FailureRules failures;

    // Each variable separately: a malformed one keeps its default. May throw std::bad_alloc.
    static std::shared_ptr<const DevSimConfig> FromEnvironment();

    UINT32 FrameSize() const { return width * height; }  // the reader keeps it within 32 bits
    UINT32 ByteCount(UINT64 frameIndex) const;
    UINT32 NotReadyTimes(UINT64 frameIndex) const;
    UINT64 FrameNumber(UINT64 frameIndex) const;
};
