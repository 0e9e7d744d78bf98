// The simulated device's enumerator: lists the configured devices and creates them.
#pragma once

#include "CaptureDevice.h"
#include "ComObject.h"
#include "DevSimConfig.h"

#include <memory>

class DeviceEnumerator final
    : public ComObject<Implements<IDeviceEnumerator, IID_IDeviceEnumerator>> {
public:
    DeviceEnumerator(ServerModule& module, std::shared_ptr<const DevSimConfig> config);

    HRESULT STDMETHODCALLTYPE ServerSlot4() override;
    HRESULT STDMETHODCALLTYPE ServerSlot5() override;
    HRESULT STDMETHODCALLTYPE ServerSlot6() override;
    HRESULT STDMETHODCALLTYPE GetDeviceCount(INT32* count) override;
    HRESULT STDMETHODCALLTYPE CreateDevice(INT32 index, INT32 kind, IUnknown** device) override;
    HRESULT STDMETHODCALLTYPE GetDeviceInfo(INT32 index, DeviceInfo* info) override;

private:
    bool IsDeviceIndex(INT32 index) const;

    const std::shared_ptr<const DevSimConfig> m_config;
    CallCounter m_countCalls;  // the position of GetDeviceCount in the failure rules
};
