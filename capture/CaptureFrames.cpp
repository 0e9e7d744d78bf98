// The capture run: pick the device, then read the burst with the skipped-frame check.
#include "CaptureFrames.h"

#include "CaptureDevice.h"
#include "ComPtr.h"

#include <new>

namespace {

constexpr DWORD START_RETRY_MS = 250;
constexpr DWORD FRAME_RETRY_MS = 10;

class SystemClock final : public CaptureClock {
public:
    void Sleep(DWORD milliseconds) override { ::Sleep(milliseconds); }
    ULONGLONG Milliseconds() override { return ::GetTickCount64(); }
};

bool IsAcceptable(HRESULT infoStatus, const DeviceInfo& info)
{
    return SUCCEEDED(infoStatus) && info.kind == CAPTURE_DEVICE_KIND && info.availability > 0;
}

// A call that hands out an object has succeeded only if the object came: a faulty server may
// answer S_OK and leave the pointer null.
template <class T>
HRESULT WithObject(HRESULT hr, const ComPtr<T>& object)
{
    if (hr != S_OK)
        return hr;
    return object ? S_OK : E_UNEXPECTED;
}

// Creates the enumerator and the chosen device's frame-capture interface: the steps up to
// STEP_QUERY_FRAME_CAPTURE.
HRESULT OpenDevice(ComPtr<IDeviceEnumerator>& enumerator, ComPtr<IUnknown>& device,
    ComPtr<IFrameCapture>& frameCapture, StepCode* stepCode)
{
    HRESULT hr = WithObject(CoCreateInstance(CLSID_DeviceEnumerator, nullptr, CLSCTX_ALL,
        IID_IDeviceEnumerator, enumerator.PutVoid()), enumerator);
    *stepCode = STEP_CREATE_ENUMERATOR;
    if (hr != S_OK)
        return hr;

    // The count alone decides: a failing call that writes nothing leaves 0.
    INT32 count = 0;
    enumerator->GetDeviceCount(&count);
    *stepCode = STEP_COUNT_DEVICES;
    if (count < 1)
        return E_UNEXPECTED;

    *stepCode = STEP_CHOOSE_DEVICE;
    DeviceInfo info{};
    INT32 chosen = -1;
    for (INT32 i = 0; i < count && chosen < 0; ++i) {
        if (IsAcceptable(enumerator->GetDeviceInfo(i, &info), info))
            chosen = i;
    }
    if (chosen < 0)
        return E_UNEXPECTED;

    hr = WithObject(enumerator->CreateDevice(chosen, CAPTURE_DEVICE_KIND, device.Put()), device);
    *stepCode = STEP_CREATE_DEVICE;
    if (hr != S_OK)
        return hr;

    hr = WithObject(
        device->QueryInterface(IID_IFrameCapture, frameCapture.PutVoid()), frameCapture);
    *stepCode = STEP_QUERY_FRAME_CAPTURE;
    // The device object lives on through the frame-capture reference.
    device.Reset();
    return hr;
}

// Reads frames 0 to FRAME_COUNT-1 in order: the steps from STEP_GET_FRAME_FORMAT on.
HRESULT ReadBurst(CaptureClock& clock, IFrameCapture* frameCapture, BYTE** buffers,
    UINT32* byteCounts, StepCode* stepCode)
{
    UINT32 frameSize = 0;
    UINT32 formatValue1 = 0;
    UINT32 formatValue2 = 0;
    UINT32 readValue = 0;
    BYTE readFlag = 0;
    HRESULT hr = frameCapture->GetFrameFormat(&frameSize, &formatValue1, &formatValue2);
    *stepCode = STEP_GET_FRAME_FORMAT;
    if (hr != S_OK)
        return hr;

    // Every buffer exists before the first frame, so the frame loop allocates nothing.
    for (int k = 0; k < FRAME_COUNT; ++k) {
        buffers[k] = new (std::nothrow) BYTE[frameSize]();
        if (buffers[k] == nullptr) {
            *stepCode = STEP_ALLOCATE_BUFFERS;
            return E_OUTOFMEMORY;
        }
    }

    UINT64 expectedNumber = 0;
    UINT64 startValue2 = 0;
    hr = frameCapture->GetStartPosition(&expectedNumber, &startValue2);
    if (hr == S_FALSE) {
        clock.Sleep(START_RETRY_MS);
        hr = frameCapture->GetStartPosition(&expectedNumber, &startValue2);
    }
    *stepCode = STEP_GET_START_POSITION;
    if (hr != S_OK)
        return hr;

    for (int j = 0; j < FRAME_COUNT; ++j) {
        const ULONGLONG waitStart = clock.Milliseconds();
        UINT64 frameNumber;
        for (;;) {
            frameNumber = expectedNumber;
            hr = frameCapture->ReadFrame(buffers[j], frameSize, &byteCounts[j], &frameNumber,
                &readValue, &formatValue1, &formatValue2, &readFlag);
            if (hr != S_FALSE)
                break;
            if (clock.Milliseconds() - waitStart >= FRAME_WAIT_LIMIT_MS) {
                *stepCode = STEP_READ_FRAME;
                return HRESULT_FROM_WIN32(ERROR_TIMEOUT);
            }
            clock.Sleep(FRAME_RETRY_MS);
        }
        *stepCode = STEP_READ_FRAME;
        if (hr != S_OK)
            return hr;
        // A count past the buffer would make the writer read beyond it.
        if (byteCounts[j] > frameSize)
            return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);

        *stepCode = STEP_CHECK_FRAME_NUMBER;
        if (frameNumber > expectedNumber)
            return E_FAIL;  // a frame was skipped
        ++expectedNumber;   // from the expected number, not the delivered one
    }

    *stepCode = STEP_COMPLETED;
    return S_OK;
}

}  // namespace

HRESULT CaptureFrames(BYTE** buffers, UINT32* byteCounts, StepCode* stepCode)
{
    SystemClock clock;
    return CaptureFrames(clock, buffers, byteCounts, stepCode);
}

HRESULT CaptureFrames(CaptureClock& clock, BYTE** buffers, UINT32* byteCounts, StepCode* stepCode)
{
    // Declared so that leaving releases the device object, then the enumerator, then the
    // frame-capture interface.
    ComPtr<IFrameCapture> frameCapture;
    ComPtr<IDeviceEnumerator> enumerator;
    ComPtr<IUnknown> device;

    HRESULT hr = OpenDevice(enumerator, device, frameCapture, stepCode);
    if (hr != S_OK)
        return hr;
    return ReadBurst(clock, frameCapture.Get(), buffers, byteCounts, stepCode);
}
