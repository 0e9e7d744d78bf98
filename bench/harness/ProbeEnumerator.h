// Stands between the capture and the device server's enumerator, so that the device it
// creates is reached through the probe.
#pragma once

#include "CaptureDevice.h"
#include "ComObject.h"
#include "ComPtr.h"
#include "LoopProbe.h"

class ProbeEnumerator final
    : public ComObject<Implements<IDeviceEnumerator, IID_IDeviceEnumerator>> {
public:
    ProbeEnumerator(IDeviceEnumerator* server, LoopProbe& probe);  // holds a reference of its own

    HRESULT STDMETHODCALLTYPE ServerSlot4() override;
    HRESULT STDMETHODCALLTYPE ServerSlot5() override;
    HRESULT STDMETHODCALLTYPE ServerSlot6() override;
    HRESULT STDMETHODCALLTYPE GetDeviceCount(INT32* count) override;
    HRESULT STDMETHODCALLTYPE CreateDevice(INT32 index, INT32 kind, IUnknown** device) override;
    HRESULT STDMETHODCALLTYPE GetDeviceInfo(INT32 index, DeviceInfo* info) override;

private:
    const ComPtr<IDeviceEnumerator> m_server;
    LoopProbe& m_probe;
};
