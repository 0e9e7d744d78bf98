// What the fake capture server answers. Every field starts as a healthy device answers.
#pragma once

#include "CaptureDevice.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

struct DeviceRecord {
    HRESULT infoStatus;
    INT32 availability;
    INT32 kind;
};

// One answer of ReadFrame. Without a number the expected one comes back; without a byte count,
// DeviceScript::byteCountOf decides.
struct ReadAnswer {
    HRESULT status = S_OK;
    std::optional<UINT64> number;
    std::optional<UINT32> byteCount;
};

struct DeviceScript {
    HRESULT createInstanceStatus = S_OK;  // the class factory's answer
    bool createInstanceGivesObject = true;

    HRESULT countStatus = S_OK;
    std::optional<INT32> count = 1;       // empty: GetDeviceCount writes nothing
    // Called inside GetDeviceCount: what a user does while the window is busy with a press.
    std::function<void()> duringCount;
    std::vector<DeviceRecord> devices = {{S_OK, 1, CAPTURE_DEVICE_KIND}};
    HRESULT createStatus = S_OK;
    bool createGivesDevice = true;        // false: a succeeding CreateDevice leaves it null
    bool createLeavesDevice = false;      // a failing CreateDevice still hands out the pointer
    HRESULT queryStatus = S_OK;
    bool queryGivesInterface = true;

    HRESULT formatStatus = S_OK;
    UINT32 frameSize = 16;
    std::vector<HRESULT> startStatuses = {S_OK};  // entry n answers call n; the last repeats
    UINT64 startNumber = 1000;
    // Per frame index, entry n answers the n-th call for that frame; the last repeats.
    std::map<int, std::vector<ReadAnswer>> reads;
    std::function<UINT32(int frame)> byteCountOf;  // default: the whole buffer
};

// n answers of "not ready" and then the frame.
inline std::vector<ReadAnswer> NotReadyFor(int n)
{
    std::vector<ReadAnswer> answers(static_cast<size_t>(n), ReadAnswer{S_FALSE, {}, {}});
    answers.push_back(ReadAnswer{});
    return answers;
}
