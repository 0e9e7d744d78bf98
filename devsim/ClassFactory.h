// The class factory of the simulated device's enumerator.
#pragma once

#include "RefCount.h"
#include "ServerModule.h"

#include <unknwn.h>

class ClassFactory final : public IClassFactory {
public:
    explicit ClassFactory(ServerModule& module);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // Reads the configuration from the environment, so each enumerator sees the current one.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

private:
    ModuleLock m_moduleLock;
    RefCount m_refs;
};
