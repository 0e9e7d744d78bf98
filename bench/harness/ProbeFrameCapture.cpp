// The probe's IFrameCapture: forwards each call, taking a mark at the loop's edges.
#include "ProbeFrameCapture.h"

#include "FrameSet.h"

ProbeFrameCapture::ProbeFrameCapture(IFrameCapture* device, LoopProbe& probe) : m_probe(probe)
{
    device->AddRef();
    *m_device.Put() = device;
}

HRESULT STDMETHODCALLTYPE ProbeFrameCapture::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IFrameCapture) {
        *object = static_cast<IFrameCapture*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE ProbeFrameCapture::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_references));
}

ULONG STDMETHODCALLTYPE ProbeFrameCapture::Release()
{
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

HRESULT STDMETHODCALLTYPE ProbeFrameCapture::GetFrameFormat(
    UINT32* frameSize, UINT32* formatValue1, UINT32* formatValue2)
{
    const HRESULT hr = m_device->GetFrameFormat(frameSize, formatValue1, formatValue2);
    m_probe.Mark(LoopProbe::FORMAT_RETURNED);
    return hr;
}

HRESULT STDMETHODCALLTYPE ProbeFrameCapture::ReadFrame(BYTE* buffer, UINT32 bufferSize,
    UINT32* byteCount, UINT64* frameNumber, UINT32* readValue, UINT32* formatValue1,
    UINT32* formatValue2, BYTE* readFlag)
{
    const HRESULT hr = m_device->ReadFrame(buffer, bufferSize, byteCount, frameNumber, readValue,
        formatValue1, formatValue2, readFlag);
    if (hr == S_OK && ++m_framesRead == FRAME_COUNT)
        m_probe.Mark(LoopProbe::LAST_FRAME_RETURNED);
    return hr;
}

HRESULT STDMETHODCALLTYPE ProbeFrameCapture::GetStartPosition(
    UINT64* startNumber, UINT64* startValue2)
{
    m_probe.Mark(LoopProbe::START_ASKED);
    const HRESULT hr = m_device->GetStartPosition(startNumber, startValue2);
    if (hr == S_OK)
        m_probe.Mark(LoopProbe::START_RETURNED);
    return hr;
}
