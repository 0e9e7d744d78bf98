// One simulated capture device: delivers numbered test-pattern frames through IFrameCapture.
#pragma once

#include "CaptureDevice.h"
#include "DevSimConfig.h"
#include "RefCount.h"
#include "ServerModule.h"

#include <memory>

class SimulatedDevice final : public IFrameCapture {
public:
    SimulatedDevice(ServerModule& module, std::shared_ptr<const DevSimConfig> config);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // frameSize = width x height bytes; formatValue1 = width, formatValue2 = height.
    HRESULT STDMETHODCALLTYPE GetFrameFormat(
        UINT32* frameSize, UINT32* formatValue1, UINT32* formatValue2) override;
    // Writes at most bufferSize bytes whatever byte count it reports. readValue, formatValue1,
    // formatValue2 and readFlag are neither read nor written and may be null.
    HRESULT STDMETHODCALLTYPE ReadFrame(BYTE* buffer, UINT32 bufferSize, UINT32* byteCount,
        UINT64* frameNumber, UINT32* readValue, UINT32* formatValue1, UINT32* formatValue2,
        BYTE* readFlag) override;
    // startNumber = the number of the burst's first frame; startValue2 = 0.
    HRESULT STDMETHODCALLTYPE GetStartPosition(UINT64* startNumber, UINT64* startValue2) override;

private:
    ModuleLock m_moduleLock;
    RefCount m_refs;
    const std::shared_ptr<const DevSimConfig> m_config;

    // The object is "Both"-threaded: the reading state below is guarded by m_lock.
    SRWLOCK m_lock = SRWLOCK_INIT;
    UINT64 m_frameIndex = 0;        // frames delivered so far
    UINT32 m_notReadyAnswered = 0;  // S_FALSE answers given for the current frame
    ULONGLONG m_lastDeliveryTick;   // when the last frame was delivered, or the device made
    UINT64 m_queryCalls = 0;        // the positions of the failure rules
    UINT64 m_formatCalls = 0;
    UINT64 m_startCalls = 0;
};
