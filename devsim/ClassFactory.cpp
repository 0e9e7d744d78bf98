// The class factory of the simulated device's enumerator.
#include "ClassFactory.h"

#include "ComPtr.h"
#include "DevSimConfig.h"
#include "DeviceEnumerator.h"

#include <new>

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (outer != nullptr)
        return CLASS_E_NOAGGREGATION;

    std::shared_ptr<const DevSimConfig> config;
    try {
        config = DevSimConfig::FromEnvironment();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // Any injected status, a success included, comes without an enumerator: a faulty server.
    if (const std::optional<HRESULT> injected = config->failures.Find(SimCall::CreateInstance, 0))
        return *injected;

    // The holder keeps the creation reference, so a failed query frees the object.
    ComPtr<DeviceEnumerator> enumerator;
    enumerator.Attach(new (std::nothrow) DeviceEnumerator(*Module(), config));
    if (!enumerator)
        return E_OUTOFMEMORY;
    return enumerator->QueryInterface(iid, object);
}

HRESULT ClassFactory::LockServer(BOOL lock)
{
    if (lock)
        Module()->Lock();
    else
        Module()->Unlock();
    return S_OK;
}
