// The enumerator: the configured device list, the information records and device creation.
#include "DevSimTest.h"

#include "ComPtr.h"
#include "SimDeviceDetails.h"

#include <cstring>
#include <vector>

namespace {

using EnumeratorTest = DevSimTest;

// The expected kind and availability of one device, compared with the DeviceInfo fields of the
// same names.
struct Device {
    INT32 kind;
    INT32 availability;
};

}  // namespace

TEST_F(EnumeratorTest, TheDeviceListFollowsDevsimDevices)
{
    struct Row {
        const wchar_t* devices;  // null: not set
        std::vector<Device> expected;
    };
    // An unset variable gives one device, kind 19 with availability 1. Both "none" and the empty
    // string give no devices. Spaces around numbers and separators are accepted, and hex and the
    // INT32 extremes parse: "0x13" is kind 19, and -2147483648 is INT32(0x80000000).
    const Row rows[] = {
        {nullptr, {{19, 1}}},
        {L"none", {}},
        {L"", {}},
        {L"19:0", {{19, 0}}},
        {L"7:1,19:0,19:1", {{7, 1}, {19, 0}, {19, 1}}},
        {L" 19 : 2 , -3:-1 ", {{19, 2}, {-3, -1}}},
        {L"0x13:0x7FFFFFFF,-2147483648:1", {{19, 0x7FFFFFFF}, {INT32(0x80000000), 1}}},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        // Clearing on each pass keeps the list from a previous row out of a row that leaves the
        // variable unset.
        ClearVariables();
        if (rows[i].devices != nullptr)
            SetVariable(L"DEVSIM_DEVICES", rows[i].devices);
        ComPtr<IDeviceEnumerator> enumerator;
        ASSERT_EQ(S_OK, CreateEnumerator(enumerator.Put()));

        INT32 count = -1;
        EXPECT_EQ(S_OK, enumerator->GetDeviceCount(&count));
        // This is an ASSERT and not an EXPECT because the loop below indexes expected by count,
        // and a mismatch would read past the vector.
        ASSERT_EQ(static_cast<INT32>(rows[i].expected.size()), count);
        for (INT32 d = 0; d < count; ++d) {
            DeviceInfo info{};
            EXPECT_EQ(S_OK, enumerator->GetDeviceInfo(d, &info));
            EXPECT_EQ(rows[i].expected[d].kind, info.kind) << "device " << d;
            EXPECT_EQ(rows[i].expected[d].availability, info.availability) << "device " << d;
        }
        DeviceInfo info{};
        // Both the index just past the end and a negative index are refused.
        EXPECT_EQ(E_INVALIDARG, enumerator->GetDeviceInfo(count, &info));
        EXPECT_EQ(E_INVALIDARG, enumerator->GetDeviceInfo(-1, &info));
    }
}

TEST_F(EnumeratorTest, TheInformationRecordCarriesNameSerialAndFormatWithinItsBytes)
{
    SetVariable(L"DEVSIM_DEVICES", L"7:1,19:2");
    SetVariable(L"DEVSIM_WIDTH", L"640");
    SetVariable(L"DEVSIM_HEIGHT", L"480");
    ComPtr<IDeviceEnumerator> enumerator;
    ASSERT_EQ(S_OK, CreateEnumerator(enumerator.Put()));

    // Guard bytes after the record show any write past its 1,304 bytes.
    constexpr BYTE GUARD = 0xCD;
    // DeviceInfo and the byte array sit back to back in one struct, so any overrun of the record
    // lands in guard.
    struct {
        DeviceInfo info;
        BYTE guard[64];
    } space;
    std::memset(&space, GUARD, sizeof(space));
    // Index 1 is the second configured entry, "19:2".
    ASSERT_EQ(S_OK, enumerator->GetDeviceInfo(1, &space.info));

    EXPECT_EQ(2, space.info.availability);
    EXPECT_EQ(19, space.info.kind);
    SimDeviceDetails details;
    // Copying out of serverData, rather than casting it, frees the read from the alignment of the
    // byte array.
    std::memcpy(&details, space.info.serverData, sizeof(details));
    EXPECT_EQ(std::wstring(L"Simulated capture device 1"), details.name);
    EXPECT_EQ(std::wstring(L"DEVSIM-0001"), details.serial);
    EXPECT_EQ(640u, details.width);
    EXPECT_EQ(480u, details.height);
    EXPECT_EQ(8u, details.bitsPerPixel);
    // Every serverData byte after the details must be zero. The traced offset adds 8 so that it
    // counts from the start of the whole record.
    for (size_t b = sizeof(details); b < sizeof(space.info.serverData); ++b)
        ASSERT_EQ(0, space.info.serverData[b]) << "record byte " << 8 + b;
    for (BYTE b : space.guard)
        ASSERT_EQ(GUARD, b);
}

TEST_F(EnumeratorTest, CreateDeviceMakesOnlyAvailableDevicesOfTheAskedKind)
{
    // Index 0 is kind 7 with availability 1; indexes 1 to 3 are kind 19 with availability 0, 1 and
    // -1.
    SetVariable(L"DEVSIM_DEVICES", L"7:1,19:0,19:1,19:-1");
    ComPtr<IDeviceEnumerator> enumerator;
    ASSERT_EQ(S_OK, CreateEnumerator(enumerator.Put()));

    struct Row {
        INT32 index;
        INT32 kind;
        HRESULT expected;
    };
    // S_OK needs an index in range whose kind matches. Index 0 with kind 19 is a kind mismatch and
    // gives E_INVALIDARG. Indexes 1 and 3 match the kind, but their availability is not 1, so they
    // give ERROR_NOT_READY. Indexes 4 and -1 are out of range.
    const Row rows[] = {
        {2, 19, S_OK},
        {0, 7, S_OK},
        {0, 19, E_INVALIDARG},
        {1, 19, HRESULT_FROM_WIN32(ERROR_NOT_READY)},
        {3, 19, HRESULT_FROM_WIN32(ERROR_NOT_READY)},
        {4, 19, E_INVALIDARG},
        {-1, 19, E_INVALIDARG},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        // A nonzero sentinel shows that a failed call writes null through the out pointer rather
        // than leaving the pointer as it was.
        IUnknown* device = reinterpret_cast<IUnknown*>(static_cast<INT_PTR>(0x5EED));
        EXPECT_EQ(rows[i].expected, enumerator->CreateDevice(rows[i].index, rows[i].kind, &device));
        ComPtr<IUnknown> held;
        if (rows[i].expected == S_OK) {
            ASSERT_NE(nullptr, device);
            // held takes over the returned reference for the rest of this iteration.
            held.Attach(device);
        } else {
            EXPECT_EQ(nullptr, device);
        }
    }
}

TEST_F(EnumeratorTest, TheEnumeratorRefusesNullPointersAndLeavesItsUnusedSlotsUnimplemented)
{
    ComPtr<IDeviceEnumerator> enumerator;
    ASSERT_EQ(S_OK, CreateEnumerator(enumerator.Put()));
    EXPECT_EQ(E_POINTER, enumerator->GetDeviceCount(nullptr));
    EXPECT_EQ(E_POINTER, enumerator->GetDeviceInfo(0, nullptr));
    EXPECT_EQ(E_POINTER, enumerator->CreateDevice(0, CAPTURE_DEVICE_KIND, nullptr));
    // These three slots exist in the interface but answer E_NOTIMPL.
    EXPECT_EQ(E_NOTIMPL, enumerator->ServerSlot4());
    EXPECT_EQ(E_NOTIMPL, enumerator->ServerSlot5());
    EXPECT_EQ(E_NOTIMPL, enumerator->ServerSlot6());
}
