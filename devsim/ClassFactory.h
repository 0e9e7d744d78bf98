// The class factory of the simulated device's enumerator.
#pragma once

#include "ComObject.h"

class ClassFactory final : public ComObject<Implements<IClassFactory, IID_IClassFactory>> {
public:
    explicit ClassFactory(ServerModule& module) : ComObject(module) {}

    // Reads the configuration from the environment, so each enumerator sees the current one.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;
};
