// The scripted IFrameCapture: format, start position and frames, with their not-ready answers.
#include "FakeFrameCapture.h"

#include <algorithm>

namespace {
// Written to *byteCount on every S_FALSE read.
constexpr UINT32 NOT_READY_COUNT = 0xDEAD;  // left by a not-ready answer, never to be used
}  // namespace

FakeFrameCapture::FakeFrameCapture(ServerLog& log, const DeviceScript& script)
    : FakeComObject(log, FakeObject::FrameCapture), m_script(script)
{
}

HRESULT STDMETHODCALLTYPE FakeFrameCapture::QueryInterface(REFIID iid, void** object)
{
    ServerCall call = NewCall(ServerMethod::QueryInterface);
    call.iid = iid;
    Log().Add(call);
    // IUnknown goes to the device set by SetIdentity, which must be called first; the query is
    // then logged twice, once here for the frame capture and once by the device.
    if (IsEqualIID(iid, IID_IUnknown))
        return m_identity->QueryInterface(iid, object);
    if (IsEqualIID(iid, IID_IFrameCapture)) {
        HandOutReference();
        *object = static_cast<IFrameCapture*>(this);
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

HRESULT STDMETHODCALLTYPE FakeFrameCapture::GetFrameFormat(
    UINT32* frameSize, UINT32* formatValue1, UINT32* formatValue2)
{
    ServerCall call = NewCall(ServerMethod::GetFrameFormat);
    call.result = m_script.formatStatus;
    Log().Add(call);
    // Written whatever the status, so that only the status can stop the allocation.
    *frameSize = m_script.frameSize;
    *formatValue1 = FORMAT_VALUE_1;
    *formatValue2 = FORMAT_VALUE_2;
    return m_script.formatStatus;
}

ReadAnswer FakeFrameCapture::AnswerFor(int frame)
{
    // The per-frame counter advances on every call, even when the frame has no script. With
    // reads[2] = NotReadyFor(2), calls 0 and 1 for frame 2 answer S_FALSE and call 2 and every
    // later one answer S_OK.
    const size_t call = m_callsForFrame[frame]++;
    auto script = m_script.reads.find(frame);
    // A frame with no entry, or an empty list, gets a default answer: S_OK, with no number and no
    // byte count.
    if (script == m_script.reads.end() || script->second.empty())
        return ReadAnswer{};
    return script->second[std::min(call, script->second.size() - 1)];
}

HRESULT STDMETHODCALLTYPE FakeFrameCapture::ReadFrame(BYTE* buffer, UINT32 bufferSize,
    UINT32* byteCount, UINT64* frameNumber, UINT32* readValue, UINT32* formatValue1,
    UINT32* formatValue2, BYTE* readFlag)
{
    ServerCall call = NewCall(ServerMethod::ReadFrame);
    call.buffer = buffer;
    call.bufferSize = bufferSize;
    call.byteCount = byteCount;
    call.numberAddress = frameNumber;
    // Every pointer argument is read on entry, so none may be null.
    call.numberOnEntry = *frameNumber;
    call.valueAddresses[0] = readValue;
    call.valueAddresses[1] = formatValue1;
    call.valueAddresses[2] = formatValue2;
    call.valueAddresses[3] = readFlag;
    call.readValue = *readValue;
    call.formatValue1 = *formatValue1;
    call.formatValue2 = *formatValue2;
    call.readFlag = *readFlag;

    // The frame index is the number of S_OK reads so far. Any other answer keeps the same frame,
    // so the next call takes that frame's next scripted answer.
    const int frame = m_framesRead;
    const ReadAnswer answer = AnswerFor(frame);
    call.result = answer.status;
    Log().Add(call);

    // S_FALSE leaves the buffer untouched and writes the markers. Other success codes fill it.
    // Failures write nothing here, though the in/out values below still change.
    if (answer.status == S_FALSE) {
        *frameNumber = NOT_READY_NUMBER;
        *byteCount = NOT_READY_COUNT;
    } else if (SUCCEEDED(answer.status)) {
        // The byte count is taken first from the answer, then from byteCountOf(frame), then from
        // bufferSize. With bufferSize 16 and a count of 20, sixteen bytes are written and
        // *byteCount reads 20.
        const UINT32 count = answer.byteCount ? *answer.byteCount
            : m_script.byteCountOf                ? m_script.byteCountOf(frame)
                                                  : bufferSize;
        // An honest device never writes past the buffer, whatever count it reports.
        for (UINT32 i = 0; i < std::min(count, bufferSize); ++i)
            buffer[i] = Pattern(frame, i);
        *byteCount = count;
        // Without a scripted number, *frameNumber keeps the value the caller passed in.
        if (answer.number)
            *frameNumber = *answer.number;
    }
    // The in/out values change on every call, so a reset by the caller would show.
    ++*readValue;
    ++*formatValue1;
    ++*formatValue2;
    ++*readFlag;
    // Only S_OK moves on to the next frame. A success code other than S_OK fills the buffer, but
    // the same frame is read again.
    if (answer.status == S_OK)
        ++m_framesRead;
    return answer.status;
}

HRESULT STDMETHODCALLTYPE FakeFrameCapture::GetStartPosition(UINT64* startNumber, UINT64* startValue2)
{
    ServerCall call = NewCall(ServerMethod::GetStartPosition);
    call.numberAddress = startNumber;
    call.numberOnEntry = *startNumber;
    // startStatuses must hold at least one entry. With {S_FALSE, S_OK}, the first call is not
    // ready and every later call succeeds.
    const HRESULT status =
        m_script.startStatuses[std::min(m_startCalls++, m_script.startStatuses.size() - 1)];
    call.result = status;
    Log().Add(call);
    *startNumber = status == S_FALSE ? NOT_READY_NUMBER : m_script.startNumber;
    *startValue2 = 0x5555;
    return status;
}
