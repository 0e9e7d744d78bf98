// The probe's enumerator: forwards each call and wraps the device that it creates.
#include "ProbeEnumerator.h"

#include "ProbeFrameCapture.h"

#include <new>

ProbeEnumerator::ProbeEnumerator(IDeviceEnumerator* server, LoopProbe& probe)
    : m_server(server), m_probe(probe)
{
}

// This and the next four methods pass straight through to the server, so device choice is the
// server's own; only CreateDevice is intercepted.
HRESULT STDMETHODCALLTYPE ProbeEnumerator::ServerSlot4()
{
    return m_server->ServerSlot4();
}

HRESULT STDMETHODCALLTYPE ProbeEnumerator::ServerSlot5()
{
    return m_server->ServerSlot5();
}

HRESULT STDMETHODCALLTYPE ProbeEnumerator::ServerSlot6()
{
    return m_server->ServerSlot6();
}

HRESULT STDMETHODCALLTYPE ProbeEnumerator::GetDeviceCount(INT32* count)
{
    return m_server->GetDeviceCount(count);
}

HRESULT STDMETHODCALLTYPE ProbeEnumerator::GetDeviceInfo(INT32 index, DeviceInfo* info)
{
    return m_server->GetDeviceInfo(index, info);
}

HRESULT STDMETHODCALLTYPE ProbeEnumerator::CreateDevice(INT32 index, INT32 kind, IUnknown** device)
{
    ComPtr<IUnknown> created;
    const HRESULT hr = m_server->CreateDevice(index, kind, created.Put());
    *device = nullptr;
    // A server failure comes back with its own code and a null *device; an S_OK with no object
    // comes back as S_OK and null, which the capture's own check turns into E_UNEXPECTED.
    if (hr != S_OK || !created)
        return hr;

    // A device without IFrameCapture goes through as it is and fails the capture's query.
    ComPtr<IFrameCapture> frameCapture;
    if (created->QueryInterface(IID_IFrameCapture, frameCapture.PutVoid()) != S_OK
        || !frameCapture) {
        *device = created.Detach();
        return hr;
    }
    // The caller gets the wrapper as its device, so its later query for IFrameCapture lands on the
    // probe and every frame call passes through the marks.
    IFrameCapture* probe = new (std::nothrow) ProbeFrameCapture(frameCapture.Get(), m_probe);
    if (probe == nullptr)
        return E_OUTOFMEMORY;
    *device = probe;
    return hr;
}
