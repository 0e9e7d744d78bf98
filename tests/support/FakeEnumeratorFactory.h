// The class object registered for CLSID_DeviceEnumerator, so that CoCreateInstance reaches the fake.
#pragma once

#include "DeviceScript.h"

#include <unknwn.h>

// Not built on FakeComObject: its references and over-releases live in its own fields instead of
// the ServerLog, so none of its calls appears in a trace.
class FakeEnumeratorFactory final : public IClassFactory {
public:
    FakeEnumeratorFactory(const DeviceScript& script, IDeviceEnumerator& enumerator);
    FakeEnumeratorFactory(const FakeEnumeratorFactory&) = delete;
    FakeEnumeratorFactory& operator=(const FakeEnumeratorFactory&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    // Only increments; nothing is recorded, unlike on the server objects.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** object) override;
    // The lock flag is ignored and every call succeeds.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    ULONG References() const { return m_refs; }
    int OverReleases() const { return m_overReleases; }
    // The number of CreateInstance calls that passed the script's checks and reached the
    // enumerator.
    int Instances() const { return m_instances; }

private:
    const DeviceScript& m_script;
    IDeviceEnumerator& m_enumerator;
    ULONG m_refs = 0;
    int m_overReleases = 0;
    int m_instances = 0;
};
