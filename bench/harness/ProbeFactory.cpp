// The probe's class object for the device enumerator.
#include "ProbeFactory.h"

#include "CaptureDevice.h"
#include "ProbeEnumerator.h"

#include <new>

ProbeFactory::ProbeFactory(IClassFactory* server, LoopProbe& probe)
    : m_server(server), m_probe(probe)
{
}

HRESULT STDMETHODCALLTYPE ProbeFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    // The out pointer is checked and cleared before anything else, so each early return below
    // leaves *object null.
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (outer != nullptr)
        return CLASS_E_NOAGGREGATION;

    ComPtr<IDeviceEnumerator> server;
    // The server's enumerator is always asked for IDeviceEnumerator, whatever iid the caller
    // named, because the wrapper needs that interface to forward to.
    HRESULT hr = m_server->CreateInstance(nullptr, IID_IDeviceEnumerator, server.PutVoid());
    if (hr != S_OK)
        return hr;
    if (!server)
        return E_UNEXPECTED;

    ComPtr<IDeviceEnumerator> probe;
    probe.Attach(new (std::nothrow) ProbeEnumerator(server.Get(), m_probe));
    if (!probe)
        return E_OUTOFMEMORY;
    // The caller's iid is answered by the wrapper; if it fails, the local ComPtrs release both the
    // wrapper and the server's enumerator on return.
    return probe->QueryInterface(iid, object);
}

HRESULT STDMETHODCALLTYPE ProbeFactory::LockServer(BOOL lock)
{
    return m_server->LockServer(lock);
}
