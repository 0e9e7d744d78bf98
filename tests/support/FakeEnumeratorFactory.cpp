// The scripted class object, which hands COM the enumerator or the script's failure.
#include "FakeEnumeratorFactory.h"

FakeEnumeratorFactory::FakeEnumeratorFactory(const DeviceScript& script, IDeviceEnumerator& enumerator)
    : m_script(script), m_enumerator(enumerator)
{
}

HRESULT STDMETHODCALLTYPE FakeEnumeratorFactory::QueryInterface(REFIID iid, void** object)
{
    // QueryInterface on the class object is not logged; its reference goes only to m_refs.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
        AddRef();
        *object = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE FakeEnumeratorFactory::Release()
{
    // A Release at zero is counted in m_overReleases and returns 0 instead of wrapping the
    // unsigned count.
    if (m_refs == 0) {
        ++m_overReleases;
        return 0;
    }
    return --m_refs;
}

HRESULT STDMETHODCALLTYPE FakeEnumeratorFactory::CreateInstance(
    IUnknown* outer, REFIID iid, void** object)
{
    *object = nullptr;
    // Aggregation is refused before the script is consulted.
    if (outer != nullptr)
        return CLASS_E_NOAGGREGATION;
    // Any status other than S_OK, or createInstanceGivesObject false, returns the script's status
    // with *object null; S_OK without an object therefore returns S_OK and a null pointer.
    if (m_script.createInstanceStatus != S_OK || !m_script.createInstanceGivesObject)
        return m_script.createInstanceStatus;
    // Counts every creation that reaches the enumerator, whether or not its QueryInterface then
    // succeeds.
    ++m_instances;
    return m_enumerator.QueryInterface(iid, object);
}
