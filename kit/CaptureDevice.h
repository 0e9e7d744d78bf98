// The capture device's COM server, as the tool and the simulated device both see it.
// The slot order and calling convention are the server's binary contract: do not reorder.
#pragma once

#include <windows.h>
#include <unknwn.h>

// The only device kind the tool captures from.
constexpr INT32 CAPTURE_DEVICE_KIND = 19;

// {2934125D-8DB2-483F-BCFC-0FEE30F2E533}
inline constexpr CLSID CLSID_DeviceEnumerator = {
    0x2934125D, 0x8DB2, 0x483F, {0xBC, 0xFC, 0x0F, 0xEE, 0x30, 0xF2, 0xE5, 0x33}};
// {7B80080A-B163-47D2-9EC9-55EB05D75619}
inline constexpr IID IID_IDeviceEnumerator = {
    0x7B80080A, 0xB163, 0x47D2, {0x9E, 0xC9, 0x55, 0xEB, 0x05, 0xD7, 0x56, 0x19}};
// {469FDE43-4A13-4004-B85A-08E5D15EEC1E}
inline constexpr IID IID_IFrameCapture = {
    0x469FDE43, 0x4A13, 0x4004, {0xB8, 0x5A, 0x08, 0xE5, 0xD1, 0x5E, 0xEC, 0x1E}};

constexpr size_t DEVICE_INFO_SIZE = 1304;

// Filled by GetDeviceInfo. The tool reads the first two fields only; the rest is the server's.
struct DeviceInfo {
    INT32 availability;  // accepted only when positive
    INT32 kind;          // accepted only when CAPTURE_DEVICE_KIND
    BYTE serverData[DEVICE_INFO_SIZE - 2 * sizeof(INT32)];
};
static_assert(sizeof(DeviceInfo) == DEVICE_INFO_SIZE, "the server writes up to 1,304 bytes");

struct IDeviceEnumerator : public IUnknown {
    // Slots 4 to 6 belong to the server; the tool never calls them.
    virtual HRESULT STDMETHODCALLTYPE ServerSlot4() = 0;
    virtual HRESULT STDMETHODCALLTYPE ServerSlot5() = 0;
    virtual HRESULT STDMETHODCALLTYPE ServerSlot6() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeviceCount(INT32* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateDevice(INT32 index, INT32 kind, IUnknown** device) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeviceInfo(INT32 index, DeviceInfo* info) = 0;
};

struct IFrameCapture : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetFrameFormat(
        UINT32* frameSize, UINT32* formatValue1, UINT32* formatValue2) = 0;
    // S_FALSE: no frame is ready yet; ask again for the same frame.
    virtual HRESULT STDMETHODCALLTYPE ReadFrame(BYTE* buffer, UINT32 bufferSize, UINT32* byteCount,
        UINT64* frameNumber, UINT32* readValue, UINT32* formatValue1, UINT32* formatValue2,
        BYTE* readFlag) = 0;
    // S_FALSE: the start position is not known yet.
    virtual HRESULT STDMETHODCALLTYPE GetStartPosition(UINT64* startNumber, UINT64* startValue2) = 0;
};
