// The simulated device's enumerator.
#include "DeviceEnumerator.h"

#include "ComPtr.h"
#include "SimDeviceDetails.h"
#include "SimulatedDevice.h"

#include <cstring>
#include <cwchar>
#include <iterator>
#include <new>

DeviceEnumerator::DeviceEnumerator(
    ServerModule& module, std::shared_ptr<const DevSimConfig> config)
    : m_moduleLock(module), m_config(std::move(config))
{
}

HRESULT DeviceEnumerator::QueryInterface(REFIID iid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDeviceEnumerator) {
        *object = static_cast<IDeviceEnumerator*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG DeviceEnumerator::AddRef()
{
    return m_refs.Increment();
}

ULONG DeviceEnumerator::Release()
{
    const ULONG count = m_refs.Decrement();
    if (count == 0)
        delete this;
    return count;
}

HRESULT DeviceEnumerator::ServerSlot4()
{
    return E_NOTIMPL;
}

HRESULT DeviceEnumerator::ServerSlot5()
{
    return E_NOTIMPL;
}

HRESULT DeviceEnumerator::ServerSlot6()
{
    return E_NOTIMPL;
}

HRESULT DeviceEnumerator::GetDeviceCount(INT32* count)
{
    if (count == nullptr)
        return E_POINTER;
    const UINT64 position = static_cast<UINT64>(InterlockedIncrement(&m_countCalls) - 1);
    const std::optional<HRESULT> injected =
        m_config->failures.Find(SimCall::GetDeviceCount, position);
    if (injected && FAILED(*injected))
        return *injected;

    *count = static_cast<INT32>(m_config->devices.size());
    return injected ? *injected : S_OK;
}

HRESULT DeviceEnumerator::CreateDevice(INT32 index, INT32 kind, IUnknown** device)
{
    if (device == nullptr)
        return E_POINTER;
    *device = nullptr;
    const std::optional<HRESULT> injected =
        m_config->failures.Find(SimCall::CreateDevice, static_cast<UINT64>(index));
    if (injected && FAILED(*injected))
        return *injected;

    if (!IsDeviceIndex(index) || m_config->devices[index].kind != kind)
        return E_INVALIDARG;
    if (m_config->devices[index].availability <= 0)
        return HRESULT_FROM_WIN32(ERROR_NOT_READY);

    ComPtr<SimulatedDevice> created;
    *created.Put() = new (std::nothrow) SimulatedDevice(m_moduleLock.Module(), m_config);
    if (!created)
        return E_OUTOFMEMORY;
    const HRESULT hr = created->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(device));
    if (hr != S_OK)
        return hr;
    // A success status other than S_OK still hands out the device, which the caller must release.
    return injected ? *injected : S_OK;
}

HRESULT DeviceEnumerator::GetDeviceInfo(INT32 index, DeviceInfo* info)
{
    if (info == nullptr)
        return E_POINTER;
    const std::optional<HRESULT> injected =
        m_config->failures.Find(SimCall::GetDeviceInfo, static_cast<UINT64>(index));
    if (injected && FAILED(*injected))
        return *injected;
    if (!IsDeviceIndex(index))
        return E_INVALIDARG;

    std::memset(info, 0, sizeof(DeviceInfo));
    info->availability = m_config->devices[index].availability;
    info->kind = m_config->devices[index].kind;

    SimDeviceDetails details{};
    std::swprintf(details.name, std::size(details.name), L"Simulated capture device %d", index);
    std::swprintf(details.serial, std::size(details.serial), L"DEVSIM-%04d", index);
    details.width = m_config->width;
    details.height = m_config->height;
    details.bitsPerPixel = 8;
    std::memcpy(info->serverData, &details, sizeof(details));
    return injected ? *injected : S_OK;
}

bool DeviceEnumerator::IsDeviceIndex(INT32 index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_config->devices.size();
}
