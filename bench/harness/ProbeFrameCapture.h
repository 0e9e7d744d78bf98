// Stands between the capture and the device's IFrameCapture, marking where the frame loop
// begins and ends; every call goes through unchanged.
#pragma once

#include "CaptureDevice.h"
#include "ComObject.h"
#include "ComPtr.h"
#include "LoopProbe.h"

class ProbeFrameCapture final : public ComObject<Implements<IFrameCapture, IID_IFrameCapture>> {
public:
    ProbeFrameCapture(IFrameCapture* device, LoopProbe& probe);  // holds a reference of its own

    HRESULT STDMETHODCALLTYPE GetFrameFormat(
        UINT32* frameSize, UINT32* formatValue1, UINT32* formatValue2) override;
    HRESULT STDMETHODCALLTYPE ReadFrame(BYTE* buffer, UINT32 bufferSize, UINT32* byteCount,
        UINT64* frameNumber, UINT32* readValue, UINT32* formatValue1, UINT32* formatValue2,
        BYTE* readFlag) override;
    HRESULT STDMETHODCALLTYPE GetStartPosition(UINT64* startNumber, UINT64* startValue2) override;

private:
    const ComPtr<IFrameCapture> m_device;
    LoopProbe& m_probe;
    int m_framesRead = 0;
};
