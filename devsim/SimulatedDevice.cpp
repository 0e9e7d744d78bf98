// One simulated capture device.
#include "SimulatedDevice.h"

#include "FramePattern.h"
#include "ScopedSrwLock.h"

#include <algorithm>

// The delay clock starts at construction, so even the first frame waits frameDelayMs after the
// device is created.
SimulatedDevice::SimulatedDevice(ServerModule& module, std::shared_ptr<const DevSimConfig> config)
    : ComObject(module), m_config(std::move(config)), m_lastDeliveryTick(GetTickCount64())
{
}

HRESULT SimulatedDevice::QueryInterface(REFIID iid, void** object)
{
    // Null pointers and other IIDs bypass the rules and the counter, so position N is the Nth
    // query for IFrameCapture alone; clearing *object first leaves it null when an injected
    // failure is the answer.
    if (object == nullptr || iid != IID_IFrameCapture)
        return ComObject::QueryInterface(iid, object);
    *object = nullptr;
    return m_config->failures.Answer(SimCall::QueryInterface, m_queryCalls.Next(),
        [&] { return ComObject::QueryInterface(iid, object); });
}

HRESULT SimulatedDevice::GetFrameFormat(
    UINT32* frameSize, UINT32* formatValue1, UINT32* formatValue2)
{
    if (frameSize == nullptr || formatValue1 == nullptr || formatValue2 == nullptr)
        return E_POINTER;
    // On an injected failure the outputs stay unwritten; on an injected success such as S_FALSE
    // they are written, and that status replaces S_OK.
    return m_config->failures.Answer(SimCall::GetFrameFormat, m_formatCalls.Next(), [&] {
        *frameSize = m_config->FrameSize();
        *formatValue1 = m_config->width;
        *formatValue2 = m_config->height;
        return S_OK;
    });
}

HRESULT SimulatedDevice::ReadFrame(BYTE* buffer, UINT32 bufferSize, UINT32* byteCount,
    UINT64* frameNumber, UINT32* /*readValue*/, UINT32* /*formatValue1*/,
    UINT32* /*formatValue2*/, BYTE* /*readFlag*/)
{
    if (buffer == nullptr || byteCount == nullptr || frameNumber == nullptr)
        return E_POINTER;

    // The position is m_frameIndex, which an injected answer never advances, so a rule at position
    // 2 answers every later call and frame 2 is never delivered.
    ScopedSrwLock lock(m_lock);
    // Any injected status, S_FALSE included, is answered without delivering the frame.
    if (const std::optional<HRESULT> injected =
            m_config->failures.Find(SimCall::ReadFrame, m_frameIndex))
        return *injected;
    if (bufferSize < m_config->FrameSize())
        return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);

    // Counted per frame and reset on delivery: if NotReadyTimes gives 2, the first two calls
    // answer S_FALSE and the third goes on to the delay check.
    if (m_notReadyAnswered < m_config->NotReadyTimes(m_frameIndex)) {
        ++m_notReadyAnswered;
        return S_FALSE;
    }
    const ULONGLONG now = GetTickCount64();
    if (now - m_lastDeliveryTick < m_config->frameDelayMs)
        return S_FALSE;

    // A count configured past the buffer is reported as it is, as a faulty device would, but
    // the bytes stop at the buffer's end.
    const UINT32 count = m_config->ByteCount(m_frameIndex);
    const UINT64 number = m_config->FrameNumber(m_frameIndex);
    // With width 4 and frame number 10, the rows read 10 11 12 13, then 11 12 13 14; a count below
    // the buffer size leaves the rest of the buffer as it was.
    FillFramePattern(buffer, std::min(count, bufferSize), m_config->width, number);
    *byteCount = count;
    *frameNumber = number;

    // The state advances only when a frame is delivered, so each S_FALSE or error repeats the same
    // frame.
    ++m_frameIndex;
    m_notReadyAnswered = 0;
    m_lastDeliveryTick = now;
    return S_OK;
}

HRESULT SimulatedDevice::GetStartPosition(UINT64* startNumber, UINT64* startValue2)
{
    if (startNumber == nullptr || startValue2 == nullptr)
        return E_POINTER;
    // Any injected status, S_FALSE included, is answered without a position.
    if (const std::optional<HRESULT> injected =
            m_config->failures.Find(SimCall::GetStartPosition, m_startCalls.Next()))
        return *injected;
    // The counter has already advanced, and the outputs stay unwritten on every call.
    if (m_config->startNeverReady)
        return S_FALSE;

    *startNumber = m_config->startNumber;
    *startValue2 = 0;
    return S_OK;
}
