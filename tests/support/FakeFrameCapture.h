// The fake device's IFrameCapture: delivers frames and not-ready answers as the script says.
#pragma once

#include "DeviceScript.h"
#include "FakeComObject.h"

class FakeFrameCapture final : public FakeComObject<IFrameCapture> {
public:
    static constexpr UINT32 FORMAT_VALUE_1 = 0x0F0F0001;
    static constexpr UINT32 FORMAT_VALUE_2 = 0x0F0F0002;
    // What a not-ready answer leaves in the number; it must not be used.
    static constexpr UINT64 NOT_READY_NUMBER = 0xBAD0BAD0BAD0ULL;

    FakeFrameCapture(ServerLog& log, const DeviceScript& script);
    // The device object, which answers for IUnknown as COM's identity rule asks.
    void SetIdentity(IUnknown& device) { m_identity = &device; }

    // The byte the device writes at offset i of frame j.
    static BYTE Pattern(int frame, UINT32 offset) { return static_cast<BYTE>(frame * 31 + offset); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
    HRESULT STDMETHODCALLTYPE GetFrameFormat(
        UINT32* frameSize, UINT32* formatValue1, UINT32* formatValue2) override;
    HRESULT STDMETHODCALLTYPE ReadFrame(BYTE* buffer, UINT32 bufferSize, UINT32* byteCount,
        UINT64* frameNumber, UINT32* readValue, UINT32* formatValue1, UINT32* formatValue2,
        BYTE* readFlag) override;
    HRESULT STDMETHODCALLTYPE GetStartPosition(UINT64* startNumber, UINT64* startValue2) override;

private:
    ReadAnswer AnswerFor(int frame);

    const DeviceScript& m_script;
    IUnknown* m_identity = nullptr;
    int m_framesRead = 0;
    std::map<int, size_t> m_callsForFrame;
    size_t m_startCalls = 0;
};
