// The simulated device's enumerator: lists the configured devices and creates them.
#pragma once

#include "CaptureDevice.h"
#include "DevSimConfig.h"
#include "RefCount.h"
#include "ServerModule.h"

#include <memory>

class DeviceEnumerator final : public IDeviceEnumerator {
public:
    DeviceEnumerator(ServerModule& module, std::shared_ptr<const DevSimConfig> config);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    HRESULT STDMETHODCALLTYPE ServerSlot4() override;
    HRESULT STDMETHODCALLTYPE ServerSlot5() override;
    HRESULT STDMETHODCALLTYPE ServerSlot6() override;
    HRESULT STDMETHODCALLTYPE GetDeviceCount(INT32* count) override;
    HRESULT STDMETHODCALLTYPE CreateDevice(INT32 index, INT32 kind, IUnknown** device) override;
    HRESULT STDMETHODCALLTYPE GetDeviceInfo(INT32 index, DeviceInfo* info) override;

private:
    bool IsDeviceIndex(INT32 index) const;

    ModuleLock m_moduleLock;
    RefCount m_refs;
    const std::shared_ptr<const DevSimConfig> m_config;
    LONG m_countCalls = 0;  // the position of GetDeviceCount in the failure rules
};
