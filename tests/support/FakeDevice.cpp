// The scripted device object: it answers for IUnknown and hands out its IFrameCapture.
#include "FakeDevice.h"

FakeDevice::FakeDevice(
    ServerLog& log, const DeviceScript& script, FakeComObject<IFrameCapture>& frameCapture)
    : FakeComObject(log, FakeObject::Device), m_script(script), m_frameCapture(frameCapture)
{
}

HRESULT STDMETHODCALLTYPE FakeDevice::QueryInterface(REFIID iid, void** object)
{
    // Every query is logged once, after its result is decided, whatever the IID.
    ServerCall call = NewCall(ServerMethod::QueryInterface);
    call.iid = iid;
    *object = nullptr;
    // IUnknown always succeeds and counts a reference on the device itself, which makes the device
    // the identity that FakeFrameCapture forwards to.
    if (IsEqualIID(iid, IID_IUnknown)) {
        HandOutReference();
        *object = static_cast<IUnknown*>(this);
        call.result = S_OK;
    } else if (IsEqualIID(iid, IID_IFrameCapture)) {
        // The script's status is returned as it stands. The pointer and its reference go out only
        // when that status succeeds and queryGivesInterface is set, so success without the
        // interface leaves *object null.
        call.result = m_script.queryStatus;
        if (m_script.queryGivesInterface && SUCCEEDED(m_script.queryStatus)) {
            m_frameCapture.HandOutReference();
            *object = static_cast<IFrameCapture*>(&m_frameCapture);
        }
    } else {
        call.result = E_NOINTERFACE;
    }
    Log().Add(call);
    return call.result;
}
