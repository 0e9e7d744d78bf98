// The class object registered for the enumerator's class: it has the device server's own
// factory make each enumerator and hands it out behind the probe.
#pragma once

#include "ComPtr.h"
#include "LoopProbe.h"

#include <windows.h>
#include <unknwn.h>

class ProbeFactory final : public IClassFactory {
public:
    ProbeFactory(IClassFactory* server, LoopProbe& probe);  // holds a reference of its own
    ProbeFactory(const ProbeFactory&) = delete;
    ProbeFactory& operator=(const ProbeFactory&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

private:
    ~ProbeFactory() = default;

    ComPtr<IClassFactory> m_server;
    LoopProbe& m_probe;
    LONG m_references = 1;
};
