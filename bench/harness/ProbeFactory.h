// The class object registered for the enumerator's class: it has the device server's own
// factory make each enumerator and hands it out behind the probe.
#pragma once

#include "ComObject.h"
#include "ComPtr.h"
#include "LoopProbe.h"

class ProbeFactory final : public ComObject<Implements<IClassFactory, IID_IClassFactory>> {
public:
    ProbeFactory(IClassFactory* server, LoopProbe& probe);  // holds a reference of its own

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

private:
    const ComPtr<IClassFactory> m_server;
    LoopProbe& m_probe;
};
