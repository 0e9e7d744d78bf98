// Every call that reaches the fake capture server, with its arguments and the caller's StepCode.
#pragma once

#include "FrameSet.h"

#include <string>
#include <vector>

enum class FakeObject { Enumerator, Device, FrameCapture };

enum class ServerMethod {
    QueryInterface,
    AddRef,
    Release,
    ServerSlot,
    GetDeviceCount,
    CreateDevice,
    GetDeviceInfo,
    GetFrameFormat,
    ReadFrame,
    GetStartPosition,
};

struct ServerCall {
    FakeObject object = FakeObject::Enumerator;
    ServerMethod method = ServerMethod::ServerSlot;
    StepCode stepOnEntry = 0;
    HRESULT result = S_OK;
    ULONG refsAfter = 0;                  // AddRef, Release
    IID iid = {};                         // QueryInterface
    INT32 index = 0;                      // GetDeviceInfo, CreateDevice
    INT32 kind = 0;                       // CreateDevice
    bool outWasNull = false;              // CreateDevice: the device pointer on entry
    const BYTE* buffer = nullptr;         // ReadFrame
    UINT32 bufferSize = 0;                // ReadFrame
    const UINT32* byteCount = nullptr;    // ReadFrame
    const UINT64* numberAddress = nullptr;  // ReadFrame frameNumber, GetStartPosition startNumber
    UINT64 numberOnEntry = 0;             // the value behind numberAddress on entry
    const void* valueAddresses[4] = {};   // ReadFrame: readValue, formatValue1, formatValue2, readFlag
    UINT32 readValue = 0;                 // ReadFrame in/out values on entry
    UINT32 formatValue1 = 0;
    UINT32 formatValue2 = 0;
    BYTE readFlag = 0;
};

class ServerLog {
public:
    // step: the StepCode that the code under test updates, read at every call; null where it
    // is out of the test's reach (a press of START), and every call then records 0.
    explicit ServerLog(const StepCode* step) : m_step(step) {}

    void Add(ServerCall call);
    void NoteOverRelease() { ++m_overReleases; }

    const std::vector<ServerCall>& Calls() const { return m_calls; }
    std::vector<ServerCall> CallsTo(ServerMethod method) const;
    int OverReleases() const { return m_overReleases; }

    // The calls from the first GetDeviceCount on, as "count@1 info(0)@3 ... read*49@10 ...":
    // what came before is COM's own traffic while it created the enumerator. Runs of equal
    // entries are written once with their count.
    std::string Trace() const;

private:
    const StepCode* m_step;
    std::vector<ServerCall> m_calls;
    int m_overReleases = 0;
};
