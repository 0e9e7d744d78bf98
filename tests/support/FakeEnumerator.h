// The fake IDeviceEnumerator: counts, describes and creates devices as the script says.
#pragma once

#include "DeviceScript.h"
#include "FakeComObject.h"

// The reference count comes from FakeComObject; the script and the device are held by reference
// and must outlive the enumerator.
class FakeEnumerator final : public FakeComObject<IDeviceEnumerator> {
public:
    FakeEnumerator(ServerLog& log, const DeviceScript& script, FakeComObject<IUnknown>& device);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    // Slots 4 to 6 all route to Slot, so a call to any of them is logged the same way and fails
    // with E_NOTIMPL.
    HRESULT STDMETHODCALLTYPE ServerSlot4() override { return Slot(); }
    HRESULT STDMETHODCALLTYPE ServerSlot5() override { return Slot(); }
    HRESULT STDMETHODCALLTYPE ServerSlot6() override { return Slot(); }
    HRESULT STDMETHODCALLTYPE GetDeviceCount(INT32* count) override;
    HRESULT STDMETHODCALLTYPE CreateDevice(INT32 index, INT32 kind, IUnknown** device) override;
    HRESULT STDMETHODCALLTYPE GetDeviceInfo(INT32 index, DeviceInfo* info) override;

private:
    HRESULT Slot();

    const DeviceScript& m_script;
    FakeComObject<IUnknown>& m_device;
};
