// The device's frames: format, start number, pattern bytes, byte counts and readiness.
#include "DevSimTest.h"

#include "ComPtr.h"
#include "FramePattern.h"

#include <vector>

namespace {

using FrameCaptureTest = DevSimTest;

// These sentinels are preset in the out values, so a test can tell a field the device never wrote
// from one that it did write.
constexpr UINT32 UNTOUCHED_COUNT = 0xDEADBEEF;
constexpr UINT64 UNTOUCHED_NUMBER = 0xDEADBEEFDEADBEEFull;
// This fills the buffer and the 64 bytes after it; any byte the device should not write shows up
// as a change from this value.
constexpr BYTE GUARD = 0xEE;

// status has no default. ReadInto always sets it, and ReadFrame's early return sets it to
// E_UNEXPECTED while the other two fields keep their sentinels.
struct Read {
    HRESULT status;
    UINT32 byteCount = UNTOUCHED_COUNT;
    UINT64 number = UNTOUCHED_NUMBER;
};

// One ReadFrame into a buffer of bufferSize bytes followed by guard bytes.
Read ReadInto(IFrameCapture* device, std::vector<BYTE>& space, UINT32 bufferSize)
{
    // Widening to size_t before adding 64 keeps a bufferSize near the UINT32 maximum from
    // wrapping. The reassignment also restores the guard fill over bytes left by the previous
    // read.
    space.assign(size_t{bufferSize} + 64, GUARD);
    Read read;
    // The four values that ReadFrame passes through land in these locals and are never checked.
    UINT32 readValue = 0;
    UINT32 formatValue1 = 0;
    UINT32 formatValue2 = 0;
    BYTE readFlag = 0;
    read.status = device->ReadFrame(space.data(), bufferSize, &read.byteCount, &read.number,
        &readValue, &formatValue1, &formatValue2, &readFlag);
    return read;
}

// Reads with a buffer of the device's own frame size.
Read ReadFrame(IFrameCapture* device, std::vector<BYTE>& space)
{
    const FrameFormat format = QueryFrameFormat(device);
    // When the format query fails, ReadFrame is never called.
    if (format.status != S_OK)
        return {E_UNEXPECTED};
    return ReadInto(device, space, format.frameSize);
}

}  // namespace

TEST_F(FrameCaptureTest, TheDefaultDeviceDeliversNumberedPatternFramesOfFullSize)
{
    ComPtr<IFrameCapture> device;
    ASSERT_EQ(S_OK, CreateFrameCapture(device.Put()));
    // The bindings follow FrameFormat's field order: status, frameSize, width, height.
    const auto [formatStatus, frameSize, width, height] = QueryFrameFormat(device.Get());
    ASSERT_EQ(S_OK, formatStatus);
    // 1280 x 1024 at one byte per pixel gives 1,310,720 bytes.
    EXPECT_EQ(1310720u, frameSize);
    EXPECT_EQ(1280u, width);
    EXPECT_EQ(1024u, height);
    UINT64 start = 0;
    // A preset of 77 shows that the call really wrote the 0 checked below.
    UINT64 startValue2 = 77;
    ASSERT_EQ(S_OK, device->GetStartPosition(&start, &startValue2));
    EXPECT_EQ(1000u, start);
    EXPECT_EQ(0u, startValue2);

    std::vector<BYTE> space;
    for (UINT64 k = 0; k < 3; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        const Read read = ReadInto(device.Get(), space, frameSize);
        ASSERT_EQ(S_OK, read.status);
        EXPECT_EQ(frameSize, read.byteCount);
        EXPECT_EQ(1000 + k, read.number);
        // A result equal to the length means every byte matched the pattern for that frame's
        // number.
        EXPECT_EQ(frameSize, FirstPatternMismatch(space.data(), frameSize, width, read.number));
        // The first guard byte after the frame must stay intact, showing there was no write past
        // it.
        EXPECT_EQ(GUARD, space[frameSize]);
    }
}

TEST_F(FrameCaptureTest, SizeAndStartNumberComeFromTheEnvironmentAndNumbersWrap)
{
    SetVariable(L"DEVSIM_WIDTH", L"5");
    SetVariable(L"DEVSIM_HEIGHT", L"3");
    // Two below the UINT64 maximum, so the third frame's number wraps to 0.
    SetVariable(L"DEVSIM_START", L"0xFFFFFFFFFFFFFFFE");
    ComPtr<IFrameCapture> device;
    ASSERT_EQ(S_OK, CreateFrameCapture(device.Put()));
    const auto [formatStatus, frameSize, width, height] = QueryFrameFormat(device.Get());
    ASSERT_EQ(S_OK, formatStatus);
    // 5 x 3 gives 15 bytes.
    EXPECT_EQ(15u, frameSize);
    EXPECT_EQ(5u, width);
    EXPECT_EQ(3u, height);
    UINT64 start = 0;
    UINT64 startValue2 = 0;
    ASSERT_EQ(S_OK, device->GetStartPosition(&start, &startValue2));
    EXPECT_EQ(0xFFFFFFFFFFFFFFFEull, start);

    const UINT64 expected[] = {0xFFFFFFFFFFFFFFFEull, 0xFFFFFFFFFFFFFFFFull, 0};
    std::vector<BYTE> space;
    for (UINT64 number : expected) {
        const Read read = ReadFrame(device.Get(), space);
        ASSERT_EQ(S_OK, read.status);
        EXPECT_EQ(number, read.number);
        // Row 1, column 2 of frame n is (2 + 1 + n) & 0xFF.
        EXPECT_EQ(static_cast<BYTE>((3 + number) & 0xFF), space[1 * 5 + 2]);
        EXPECT_EQ(15u, FirstPatternMismatch(space.data(), 15, 5, number));
    }
}

TEST_F(FrameCaptureTest, ByteCountsAreReportedAsConfiguredButNoWriteGoesPastTheBuffer)
{
    SetVariable(L"DEVSIM_WIDTH", L"8");
    SetVariable(L"DEVSIM_HEIGHT", L"4");
    // Each entry is frame index:reported count; frame 2 has no entry.
    SetVariable(L"DEVSIM_BYTE_COUNTS", L"0:0,1:10,3:100,3:33");
    ComPtr<IFrameCapture> device;
    ASSERT_EQ(S_OK, CreateFrameCapture(device.Put()));

    struct Row {
        UINT32 reported;
        size_t written;
    };
    // Frame 3's later entry wins; frame 2 keeps the full size.
    const Row rows[] = {{0, 0}, {10, 10}, {32, 32}, {33, 32}};
    std::vector<BYTE> space;
    for (size_t k = 0; k < std::size(rows); ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        const Read read = ReadInto(device.Get(), space, 32);
        ASSERT_EQ(S_OK, read.status);
        EXPECT_EQ(rows[k].reported, read.byteCount);
        EXPECT_EQ(rows[k].written, FirstPatternMismatch(space.data(), rows[k].written, 8, read.number));
        // The guards start at written, so for frame 1 the buffer's bytes 10 to 31 must stay
        // untouched too, along with the 64 bytes after the buffer.
        for (size_t b = rows[k].written; b < space.size(); ++b)
            ASSERT_EQ(GUARD, space[b]) << "byte " << b;
    }
}

TEST_F(FrameCaptureTest, TooSmallABufferIsRefusedWithoutAWriteAndTheFrameWaits)
{
    SetVariable(L"DEVSIM_WIDTH", L"8");
    SetVariable(L"DEVSIM_HEIGHT", L"4");
    ComPtr<IFrameCapture> device;
    ASSERT_EQ(S_OK, CreateFrameCapture(device.Put()));
    std::vector<BYTE> space;
    // 8 x 4 needs 32 bytes, so 31 is one short.
    const Read refused = ReadInto(device.Get(), space, 31);
    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER), refused.status);
    EXPECT_EQ(UNTOUCHED_COUNT, refused.byteCount);
    for (BYTE b : space)
        ASSERT_EQ(GUARD, b);
    // The refused read took no frame: the next full-size read still gets number 1000.
    EXPECT_EQ(1000u, ReadInto(device.Get(), space, 32).number);
}

TEST_F(FrameCaptureTest, EveryCallRefusesANullPointerThatItWouldWriteThrough)
{
    ComPtr<IFrameCapture> device;
    ASSERT_EQ(S_OK, CreateFrameCapture(device.Put()));
    UINT32 value = 0;
    UINT64 number = 0;
    // The buffer has the default frame size, so the last, valid call passes the size check.
    std::vector<BYTE> buffer(1310720);
    EXPECT_EQ(E_POINTER, device->GetFrameFormat(nullptr, &value, &value));
    EXPECT_EQ(E_POINTER, device->GetFrameFormat(&value, nullptr, &value));
    EXPECT_EQ(E_POINTER, device->GetFrameFormat(&value, &value, nullptr));
    EXPECT_EQ(E_POINTER, device->GetStartPosition(nullptr, &number));
    EXPECT_EQ(E_POINTER, device->GetStartPosition(&number, nullptr));
    const UINT32 size = static_cast<UINT32>(buffer.size());
    // Each of the three pointers the device writes through is passed as null in turn while the
    // other two stay valid.
    EXPECT_EQ(E_POINTER,
        device->ReadFrame(nullptr, size, &value, &number, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(E_POINTER,
        device->ReadFrame(buffer.data(), size, nullptr, &number, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(E_POINTER,
        device->ReadFrame(buffer.data(), size, &value, nullptr, nullptr, nullptr, nullptr, nullptr));
    // The device keeps none of the four passed-through values, so they may be null.
    EXPECT_EQ(S_OK,
        device->ReadFrame(buffer.data(), size, &value, &number, nullptr, nullptr, nullptr, nullptr));
    // The first successful read still gets 1000, so none of the refused calls took a frame.
    EXPECT_EQ(1000u, number);
}

TEST_F(FrameCaptureTest, AFrameThatIsNotReadyAnswersSFalseAndWritesNothingUntilItIs)
{
    SetVariable(L"DEVSIM_WIDTH", L"4");
    SetVariable(L"DEVSIM_HEIGHT", L"2");
    // Frame 1 answers S_FALSE three times and frame 2 once. Traced: frame 0 gives S_OK, then three
    // S_FALSE, frame 1 gives S_OK, then one S_FALSE, then frames 2 and 3 give S_OK.
    SetVariable(L"DEVSIM_NOT_READY", L"1:3,2:1");
    ComPtr<IFrameCapture> device;
    ASSERT_EQ(S_OK, CreateFrameCapture(device.Put()));

    const HRESULT expected[] = {S_OK, S_FALSE, S_FALSE, S_FALSE, S_OK, S_FALSE, S_OK, S_OK};
    // The expected number goes up only on S_OK, so not-ready calls must not use up a number.
    UINT64 nextNumber = 1000;
    std::vector<BYTE> space;
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("call " + std::to_string(i));
        const Read read = ReadFrame(device.Get(), space);
        ASSERT_EQ(expected[i], read.status);
        if (read.status == S_OK) {
            EXPECT_EQ(nextNumber++, read.number);
        } else {
            EXPECT_EQ(UNTOUCHED_COUNT, read.byteCount);
            EXPECT_EQ(UNTOUCHED_NUMBER, read.number);
            // A first byte still holding the guard shows that S_FALSE wrote nothing.
            EXPECT_EQ(GUARD, space[0]);
        }
    }
}

TEST_F(FrameCaptureTest, TheSkippedFrameAndThoseAfterItCarryNumbersOneHigher)
{
    SetVariable(L"DEVSIM_WIDTH", L"4");
    SetVariable(L"DEVSIM_HEIGHT", L"2");
    // The fourth read, frame index 3, gets 1004 instead of 1003, and later frames stay one higher.
    SetVariable(L"DEVSIM_SKIP_AT", L"3");
    ComPtr<IFrameCapture> device;
    ASSERT_EQ(S_OK, CreateFrameCapture(device.Put()));
    std::vector<BYTE> space;
    for (UINT64 number : {1000, 1001, 1002, 1004, 1005}) {
        const Read read = ReadFrame(device.Get(), space);
        ASSERT_EQ(S_OK, read.status);
        EXPECT_EQ(number, read.number);
        EXPECT_EQ(8u, FirstPatternMismatch(space.data(), 8, 4, number));
    }
}

TEST_F(FrameCaptureTest, AStartThatIsNeverReadyAnswersSFalseEveryTime)
{
    // "1" makes every start query answer S_FALSE, and "0" gives S_OK with 1000. Each pass creates
    // a new device, so the new flag applies.
    for (const wchar_t* flag : {L"1", L"0"}) {
        SCOPED_TRACE(Narrow(flag));
        SetVariable(L"DEVSIM_START_NEVER_READY", flag);
        ComPtr<IFrameCapture> device;
        ASSERT_EQ(S_OK, CreateFrameCapture(device.Put()));
        for (int call = 0; call < 3; ++call) {
            UINT64 start = UNTOUCHED_NUMBER;
            UINT64 startValue2 = UNTOUCHED_NUMBER;
            const HRESULT hr = device->GetStartPosition(&start, &startValue2);
            EXPECT_EQ(*flag == L'1' ? S_FALSE : S_OK, hr);
            // S_FALSE must leave start at its sentinel.
            EXPECT_EQ(hr == S_OK ? 1000 : UNTOUCHED_NUMBER, start);
        }
    }
}

TEST_F(FrameCaptureTest, AFrameDelayHoldsEachFrameBackUntilItsTimeHasCome)
{
    SetVariable(L"DEVSIM_WIDTH", L"4");
    SetVariable(L"DEVSIM_HEIGHT", L"2");
    // Ten minutes, so the first read of this device surely comes before its frame is due.
    SetVariable(L"DEVSIM_FRAME_DELAY_MS", L"600000");
    std::vector<BYTE> space;
    {
        // The scope releases the slow device before the delay variable changes.
        ComPtr<IFrameCapture> slow;
        ASSERT_EQ(S_OK, CreateFrameCapture(slow.Put()));
        EXPECT_EQ(S_FALSE, ReadFrame(slow.Get(), space).status);
    }

    // With 2 ms, each frame becomes ready after a few polls.
    SetVariable(L"DEVSIM_FRAME_DELAY_MS", L"2");
    ComPtr<IFrameCapture> device;
    ASSERT_EQ(S_OK, CreateFrameCapture(device.Put()));
    for (UINT64 number = 1000; number < 1003; ++number) {
        Read read{S_FALSE};
        // The cap on polls bounds the wait, so a device that never becomes ready fails the ASSERT
        // below instead of hanging the test.
        for (int poll = 0; poll < 10000 && read.status == S_FALSE; ++poll) {
            Sleep(1);
            read = ReadFrame(device.Get(), space);
        }
        ASSERT_EQ(S_OK, read.status);
        // The S_FALSE polls between frames must not use up numbers.
        EXPECT_EQ(number, read.number);
    }
}
