// The probe's class object for the device enumerator.
#include "ProbeFactory.h"

#include "CaptureDevice.h"
#include "ProbeEnumerator.h"

#include <new>

ProbeFactory::ProbeFactory(IClassFactory* server, LoopProbe& probe) : m_probe(probe)
{
    server->AddRef();
    *m_server.Put() = server;
}

HRESULT STDMETHODCALLTYPE ProbeFactory::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *object = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE ProbeFactory::AddRef()
{
    return static_cast<ULONG>(InterlockedIncrement(&m_references));
}

ULONG STDMETHODCALLTYPE ProbeFactory::Release()
{
    const LONG left = InterlockedDecrement(&m_references);
    if (left == 0)
        delete this;
    return static_cast<ULONG>(left);
}

HRESULT STDMETHODCALLTYPE ProbeFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (outer != nullptr)
        return CLASS_E_NOAGGREGATION;

    ComPtr<IDeviceEnumerator> server;
    HRESULT hr = m_server->CreateInstance(nullptr, IID_IDeviceEnumerator, server.PutVoid());
    if (hr != S_OK)
        return hr;
    if (!server)
        return E_UNEXPECTED;

    ComPtr<IDeviceEnumerator> probe;
    *probe.Put() = new (std::nothrow) ProbeEnumerator(server.Get(), m_probe);
    if (!probe)
        return E_OUTOFMEMORY;
    return probe->QueryInterface(iid, object);
}

HRESULT STDMETHODCALLTYPE ProbeFactory::LockServer(BOOL lock)
{
    return m_server->LockServer(lock);
}
