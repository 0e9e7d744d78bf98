// Stands between the capture and the device server's enumerator, so that the device it
// creates is reached through the probe.
#pragma once

#include "CaptureDevice.h"
#include "ComPtr.h"
#include "LoopProbe.h"

class ProbeEnumerator final : public IDeviceEnumerator {
public:
    ProbeEnumerator(IDeviceEnumerator* server, LoopProbe& probe);  // holds a reference of its own
    ProbeEnumerator(const ProbeEnumerator&) = delete;
    ProbeEnumerator& operator=(const ProbeEnumerator&) = delete;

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
    ~ProbeEnumerator() = default;

    ComPtr<IDeviceEnumerator> m_server;
    LoopProbe& m_probe;
    LONG m_references = 1;
};
