// The probe's IFrameCapture: forwards each call, taking a mark at the loop's edges.
#include "ProbeFrameCapture.h"

#include "FrameSet.h"

ProbeFrameCapture::ProbeFrameCapture(IFrameCapture* device, LoopProbe& probe)
    : m_device(device), m_probe(probe)
{
}

HRESULT STDMETHODCALLTYPE ProbeFrameCapture::GetFrameFormat(
    UINT32* frameSize, UINT32* formatValue1, UINT32* formatValue2)
{
    const HRESULT hr = m_device->GetFrameFormat(frameSize, formatValue1, formatValue2);
    // Marked after the call returns, whatever its result, so the allocation interval opens once
    // the format is known; only the first call counts.
    m_probe.Mark(LoopProbe::FORMAT_RETURNED);
    return hr;
}

HRESULT STDMETHODCALLTYPE ProbeFrameCapture::ReadFrame(BYTE* buffer, UINT32 bufferSize,
    UINT32* byteCount, UINT64* frameNumber, UINT32* readValue, UINT32* formatValue1,
    UINT32* formatValue2, BYTE* readFlag)
{
    const HRESULT hr = m_device->ReadFrame(buffer, bufferSize, byteCount, frameNumber, readValue,
        formatValue1, formatValue2, readFlag);
    // Only reads returning S_OK are counted, so S_FALSE polls while waiting do not advance the
    // count, and the mark falls on the FRAME_COUNT-th delivered frame.
    if (hr == S_OK && ++m_framesRead == FRAME_COUNT)
        m_probe.Mark(LoopProbe::LAST_FRAME_RETURNED);
    return hr;
}

HRESULT STDMETHODCALLTYPE ProbeFrameCapture::GetStartPosition(
    UINT64* startNumber, UINT64* startValue2)
{
    // Marked before the call so that it closes the allocation interval; a retry after S_FALSE
    // arrives here again, but Mark keeps only the first arrival.
    m_probe.Mark(LoopProbe::START_ASKED);
    const HRESULT hr = m_device->GetStartPosition(startNumber, startValue2);
    // Marked only on S_OK, so after one S_FALSE and a retry, the loop interval opens after the
    // second call and leaves out the retry's sleep.
    if (hr == S_OK)
        m_probe.Mark(LoopProbe::START_RETURNED);
    return hr;
}
