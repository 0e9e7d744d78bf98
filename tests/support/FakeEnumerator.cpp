// The scripted enumerator: device count, records and device creation as the script says.
#include "FakeEnumerator.h"

#include <cstring>

FakeEnumerator::FakeEnumerator(
    ServerLog& log, const DeviceScript& script, FakeComObject<IUnknown>& device)
    : FakeComObject(log, FakeObject::Enumerator), m_script(script), m_device(device)
{
}

HRESULT STDMETHODCALLTYPE FakeEnumerator::QueryInterface(REFIID iid, void** object)
{
    ServerCall call = NewCall(ServerMethod::QueryInterface);
    call.iid = iid;
    // Both IIDs yield the same pointer and add one reference; any other IID nulls the out pointer
    // and reports E_NOINTERFACE.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDeviceEnumerator)) {
        HandOutReference();
        *object = static_cast<IDeviceEnumerator*>(this);
        call.result = S_OK;
    } else {
        *object = nullptr;
        call.result = E_NOINTERFACE;
    }
    Log().Add(call);
    return call.result;
}

HRESULT FakeEnumerator::Slot()
{
    // All three unused slots share this, so each shows as "slot" in the trace and answers
    // E_NOTIMPL.
    Log().Add(NewCall(ServerMethod::ServerSlot));
    return E_NOTIMPL;
}

HRESULT STDMETHODCALLTYPE FakeEnumerator::GetDeviceCount(INT32* count)
{
    ServerCall call = NewCall(ServerMethod::GetDeviceCount);
    call.result = m_script.countStatus;
    // The call is logged before duringCount runs, so anything the callback sets off is recorded
    // after it.
    Log().Add(call);
    if (m_script.duringCount)
        m_script.duringCount();
    // With count empty, *count keeps whatever the caller put there, and the status is returned
    // either way.
    if (m_script.count)
        *count = *m_script.count;
    return m_script.countStatus;
}

HRESULT STDMETHODCALLTYPE FakeEnumerator::CreateDevice(INT32 index, INT32 kind, IUnknown** device)
{
    ServerCall call = NewCall(ServerMethod::CreateDevice);
    call.index = index;
    call.kind = kind;
    // Records whether the caller cleared the out pointer before calling; it reads *device, so
    // device itself must not be null.
    call.outWasNull = *device == nullptr;
    call.result = m_script.createStatus;
    Log().Add(call);
    // Only an exact S_OK counts as success here: it gives the device when createGivesDevice is
    // set. Any other status, S_FALSE included, gives it only when createLeavesDevice is set.
    // Otherwise *device stays as the caller passed it.
    if (m_script.createStatus == S_OK ? m_script.createGivesDevice : m_script.createLeavesDevice) {
        m_device.HandOutReference();
        *device = &m_device;
    }
    return m_script.createStatus;
}

HRESULT STDMETHODCALLTYPE FakeEnumerator::GetDeviceInfo(INT32 index, DeviceInfo* info)
{
    ServerCall call = NewCall(ServerMethod::GetDeviceInfo);
    call.index = index;
    // An index outside the device list fails with E_INVALIDARG and leaves info untouched; with the
    // default single record, index 1 fails.
    if (index < 0 || static_cast<size_t>(index) >= m_script.devices.size()) {
        call.result = E_INVALIDARG;
        Log().Add(call);
        return call.result;
    }
    const DeviceRecord& record = m_script.devices[static_cast<size_t>(index)];
    call.result = record.infoStatus;
    Log().Add(call);
    // The whole record is written, even with a failure status, which must keep it unread.
    info->availability = record.availability;
    info->kind = record.kind;
    // serverData is filled with a constant non-zero byte rather than left as it was.
    std::memset(info->serverData, 0xA5, sizeof info->serverData);
    return record.infoStatus;
}
