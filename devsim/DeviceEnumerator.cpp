// The simulated device's enumerator.
#include "DeviceEnumerator.h"

#include "ComPtr.h"
#include "SimDeviceDetails.h"
#include "SimulatedDevice.h"

#include <cstring>
#include <cwchar>
#include <iterator>
#include <new>

// The enumerator keeps the configuration it was created with and passes the same one to every
// device it creates.
DeviceEnumerator::DeviceEnumerator(
    ServerModule& module, std::shared_ptr<const DevSimConfig> config)
    : ComObject(module), m_config(std::move(config))
{
}

// These three slots return E_NOTIMPL and touch nothing.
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
    // The failure rules are consulted with a position from m_countCalls, so they key on how many
    // times this has been called. CreateDevice and GetDeviceInfo key on the device index instead.
    return m_config->failures.Answer(SimCall::GetDeviceCount, m_countCalls.Next(), [&] {
        *count = static_cast<INT32>(m_config->devices.size());
        return S_OK;
    });
}

HRESULT DeviceEnumerator::CreateDevice(INT32 index, INT32 kind, IUnknown** device)
{
    if (device == nullptr)
        return E_POINTER;
    *device = nullptr;
    // A success status other than S_OK still hands out the device, which the caller must release.
    const UINT64 position = static_cast<UINT64>(index);
    // A negative index becomes a huge position, so -1 is 0xFFFFFFFFFFFFFFFF and matches only a
    // rule written for that value.
    return m_config->failures.Answer(SimCall::CreateDevice, position, [&]() -> HRESULT {
        // The index is checked before the list is read. A kind that differs from the configured
        // one is also rejected.
        if (!IsDeviceIndex(index) || m_config->devices[index].kind != kind)
            return E_INVALIDARG;
        // An availability of 0 or less reports ERROR_NOT_READY as the HRESULT 0x80070015.
        if (m_config->devices[index].availability <= 0)
            return HRESULT_FROM_WIN32(ERROR_NOT_READY);

        ComPtr<SimulatedDevice> created;
        // The holder keeps the creation reference, so a failed query frees the new device.
        created.Attach(new (std::nothrow) SimulatedDevice(*Module(), m_config));
        if (!created)
            return E_OUTOFMEMORY;
        return created->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(device));
    });
}

HRESULT DeviceEnumerator::GetDeviceInfo(INT32 index, DeviceInfo* info)
{
    if (info == nullptr)
        return E_POINTER;
    const UINT64 position = static_cast<UINT64>(index);
    return m_config->failures.Answer(SimCall::GetDeviceInfo, position, [&]() -> HRESULT {
        if (!IsDeviceIndex(index))
            return E_INVALIDARG;

        // Zeroing first leaves every field that is not set below, including the rest of
        // serverData, at zero.
        std::memset(info, 0, sizeof(DeviceInfo));
        info->availability = m_config->devices[index].availability;
        info->kind = m_config->devices[index].kind;

        SimDeviceDetails details{};
        // For index 3 this gives "Simulated capture device 3" and "DEVSIM-0003".
        std::swprintf(details.name, std::size(details.name), L"Simulated capture device %d", index);
        std::swprintf(details.serial, std::size(details.serial), L"DEVSIM-%04d", index);
        details.width = m_config->width;
        details.height = m_config->height;
        details.bitsPerPixel = 8;
        std::memcpy(info->serverData, &details, sizeof(details));
        return S_OK;
    });
}

bool DeviceEnumerator::IsDeviceIndex(INT32 index) const
{
    // Negative indexes are rejected before the cast to size_t that the comparison with the list's
    // size needs.
    return index >= 0 && static_cast<size_t>(index) < m_config->devices.size();
}
