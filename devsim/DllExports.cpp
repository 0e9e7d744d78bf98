// The DLL's four COM server exports.
#include "CaptureDevice.h"
#include "ClassFactory.h"
#include "ComPtr.h"
#include "Registration.h"
#include "ServerModule.h"

#include <olectl.h>

#include <new>

namespace {

// The one piece of module-wide state a COM server must have; constant-initialised, so it
// exists before any export can be called.
ServerModule theServerModule;

}  // namespace

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* object)
{
    if (object == nullptr)
        return E_POINTER;
    *object = nullptr;
    if (clsid != CLSID_DeviceEnumerator)
        return CLASS_E_CLASSNOTAVAILABLE;

    // The holder keeps the creation reference, so a failed query frees the factory.
    ComPtr<ClassFactory> factory;
    factory.Attach(new (std::nothrow) ClassFactory(theServerModule));
    if (!factory)
        return E_OUTOFMEMORY;
    return factory->QueryInterface(iid, object);
}

STDAPI DllCanUnloadNow()
{
    return theServerModule.CanUnload() ? S_OK : S_FALSE;
}

STDAPI DllRegisterServer()
{
    return RegisterServer();
}

STDAPI DllUnregisterServer()
{
    return UnregisterServer();
}
