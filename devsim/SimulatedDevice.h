// One simulated capture device: delivers numbered test-pattern frames through IFrameCapture.
#pragma once

#include "CaptureDevice.h"
#include "ComObject.h"
#include "DevSimConfig.h"

#include <memory>

class SimulatedDevice final : public ComObject<Implements<IFrameCapture, IID_IFrameCapture>> {
public:
    SimulatedDevice(ServerModule& module, std::shared_ptr<const DevSimConfig> config);

    // The query for IFrameCapture is one the failure rules can name; IUnknown's is not.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;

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
    const std::shared_ptr<const DevSimConfig> m_config;
    CallCounter m_queryCalls;  // the positions of the failure rules
    CallCounter m_formatCalls;
    CallCounter m_startCalls;

    // The object is "Both"-threaded: the reading state below is guarded by m_lock.
    SRWLOCK m_lock = SRWLOCK_INIT;
    UINT64 m_frameIndex = 0;        // frames delivered so far
    UINT32 m_notReadyAnswered = 0;  // S_FALSE answers given for the current frame
    ULONGLONG m_lastDeliveryTick;   // when the last frame was delivered, or the device made
};
