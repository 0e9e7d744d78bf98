// The burst read of the capture run: format, buffers, start position, frames and their checks.
#include "AllocationFaults.h"
#include "CaptureTest.h"

#include <gmock/gmock.h>

#include <functional>
#include <ostream>
#include <set>

namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::EndsWith;

// One row of the burst table: what to change in the device script, and the status, step and calls
// expected.
struct BurstCase {
    const char* name;
    std::function<void(DeviceScript&)> arrange;
    HRESULT status;
    StepCode step;
    std::string burstTrace;  // the calls after the device selection
};

// Printed by name only, since gtest cannot print a std::function member in its messages.
void PrintTo(const BurstCase& row, std::ostream* out)
{
    *out << row.name;
}

// In each trace, an entry is a call and the step current at it, and *n marks n calls in a row; the
// first frame is read at step 8 and every later one at 10.
const BurstCase BURST_CASES[] = {
    {"FailingFrameFormat", [](DeviceScript& s) { s.formatStatus = E_FAIL; }, E_FAIL, 6,
        "format@5 release(enumerator)@6 release(frameCapture)@6"},
    {"FrameFormatAnsweringFalse", [](DeviceScript& s) { s.formatStatus = S_FALSE; }, S_FALSE, 6,
        "format@5 release(enumerator)@6 release(frameCapture)@6"},
    {"FailingStartPosition", [](DeviceScript& s) { s.startStatuses = {E_FAIL}; }, E_FAIL, 8,
        "format@5 start@6 release(enumerator)@8 release(frameCapture)@8"},
    {"StartPositionNotReadyThenReady", [](DeviceScript& s) { s.startStatuses = {S_FALSE, S_OK}; },
        S_OK, 999,
        "format@5 start*2@6 read@8 read*49@10 release(enumerator)@999 release(frameCapture)@999"},
    {"StartPositionNotReadyTwice", [](DeviceScript& s) { s.startStatuses = {S_FALSE}; }, S_FALSE,
        8, "format@5 start*2@6 release(enumerator)@8 release(frameCapture)@8"},
    {"StartPositionNotReadyThenFailing",
        [](DeviceScript& s) { s.startStatuses = {S_FALSE, E_UNEXPECTED}; }, E_UNEXPECTED, 8,
        "format@5 start*2@6 release(enumerator)@8 release(frameCapture)@8"},
    {"StartPositionAnsweringAnotherSuccessCode", [](DeviceScript& s) { s.startStatuses = {2}; }, 2,
        8, "format@5 start@6 release(enumerator)@8 release(frameCapture)@8"},
    {"FailingReadOfFrame30",
        [](DeviceScript& s) { s.reads[30] = {{HRESULT_FROM_WIN32(ERROR_GEN_FAILURE), {}, {}}}; },
        HRESULT_FROM_WIN32(ERROR_GEN_FAILURE), 9,
        "format@5 start@6 read@8 read*30@10 release(enumerator)@9 release(frameCapture)@9"},
    {"FailingReadOfFrame0", [](DeviceScript& s) { s.reads[0] = {{E_FAIL, {}, {}}}; }, E_FAIL, 9,
        "format@5 start@6 read@8 release(enumerator)@9 release(frameCapture)@9"},
    {"ReadAnsweringAnotherSuccessCode", [](DeviceScript& s) { s.reads[5] = {{2, {}, {}}}; }, 2, 9,
        "format@5 start@6 read@8 read*5@10 release(enumerator)@9 release(frameCapture)@9"},
    {"SkippedFrame", [](DeviceScript& s) { s.reads[3] = {{S_OK, 1004, {}}}; }, E_FAIL, 10,
        "format@5 start@6 read@8 read*3@10 release(enumerator)@10 release(frameCapture)@10"},
    {"SkippedFrameBeyond32Bits",
        [](DeviceScript& s) {
            s.startNumber = 0xFFFFFFFF;
            // The expected first number is 0xFFFFFFFF and the device reports 0x100000000, one
            // more; cut to 32 bits that would be 0, a lower number that passes, so only a 64-bit
            // comparison sees the skip.
            s.reads[0] = {{S_OK, 0x100000000ULL, {}}};
        },
        E_FAIL, 10, "format@5 start@6 read@8 release(enumerator)@10 release(frameCapture)@10"},
    {"ByteCountBeyondTheFrameSize",
        [](DeviceScript& s) { s.reads[4] = {{S_OK, {}, s.frameSize + 1}}; },
        HRESULT_FROM_WIN32(ERROR_INVALID_DATA), 9,
        "format@5 start@6 read@8 read*4@10 release(enumerator)@9 release(frameCapture)@9"},
};

// Runs each BURST_CASES row on a fresh CaptureTest fixture.
class BurstRead : public CaptureTest, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(BurstRead, EndsWithTheStepStatusAndCallsOfTheTable)
{
    const BurstCase& row = GetParam();
    row.arrange(m_script);

    EXPECT_EQ(row.status, Capture());
    EXPECT_EQ(row.step, m_step);
    // The selection's calls, the same for every row, come before the row's own.
    EXPECT_EQ(std::string(DEVICE_OPENED) + " " + row.burstTrace, Trace());
    // The buffers exist from the allocation on, whatever fails later, and stay with the caller.
    EXPECT_EQ(row.step == 6 ? 0 : FRAME_COUNT, AllocatedBuffers());
}

INSTANTIATE_TEST_SUITE_P(Cases, BurstRead, ::testing::ValuesIn(BURST_CASES),
    [](const ::testing::TestParamInfo<BurstCase>& info) { return info.param.name; });

using BurstReadTest = CaptureTest;

TEST_F(BurstReadTest, AFullBurstArrivesAsTheDeviceWroteIt)
{
    // 41 is one more than the frame size, so frame * 7 % 41 spans 0 to 40 and never exceeds the
    // buffer; frame 6 gets 42 % 41 = 1 byte.
    m_script.frameSize = 40;
    // Frame 0 is empty and frame 35 fills its whole buffer.
    m_script.byteCountOf = [](int frame) { return static_cast<UINT32>(frame * 7 % 41); };
    ScopedAllocationFaults allocations;
    // -1: every nothrow array allocation is counted and its size recorded, and none fails.
    allocations.FailNothrowArrayNew(-1);

    ASSERT_EQ(S_OK, Capture());
    EXPECT_EQ(999, m_step);
    // One frameSize buffer per frame, in frame order, and no other nothrow array allocation during
    // the run.
    EXPECT_THAT(allocations.NothrowArrayNewSizes(), ElementsAre(40, 40, 40, 40, 40, 40, 40, 40, 40,
        40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40,
        40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40));
    // No read answered not ready, so the run never paused.
    EXPECT_THAT(m_clock.Sleeps(), ::testing::IsEmpty());

    const std::vector<ServerCall> reads = Reads();
    ASSERT_EQ(static_cast<size_t>(FRAME_COUNT), reads.size());
    std::set<const BYTE*> distinct;
    for (int j = 0; j < FRAME_COUNT; ++j) {
        SCOPED_TRACE("frame " + std::to_string(j));
        const ServerCall& read = reads[static_cast<size_t>(j)];
        // Call j belongs to frame j: its buffer, its full size and its own byte-count slot.
        EXPECT_EQ(m_frames.buffers[j], read.buffer);
        EXPECT_EQ(40u, read.bufferSize);
        EXPECT_EQ(&m_frames.byteCounts[j], read.byteCount);
        EXPECT_EQ(1000u + static_cast<UINT64>(j), read.numberOnEntry);
        // The in/out values carry what the previous call left: never reset by the run.
        EXPECT_EQ(static_cast<UINT32>(j), read.readValue);
        EXPECT_EQ(FakeFrameCapture::FORMAT_VALUE_1 + j, read.formatValue1);
        EXPECT_EQ(FakeFrameCapture::FORMAT_VALUE_2 + j, read.formatValue2);
        EXPECT_EQ(static_cast<BYTE>(j), read.readFlag);
        // The four in/out values sit at the same addresses on every call, so the run passes the
        // same variables each time.
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ(reads[0].valueAddresses[v], read.valueAddresses[v]) << "value " << v;

        const UINT32 count = static_cast<UINT32>(j * 7 % 41);
        EXPECT_EQ(count, m_frames.byteCounts[j]);
        for (UINT32 i = 0; i < count; ++i)
            ASSERT_EQ(FakeFrameCapture::Pattern(j, i), m_frames.buffers[j][i]) << "byte " << i;
        distinct.insert(m_frames.buffers[j]);
    }
    // Each frame has its own buffer; no two share an address.
    EXPECT_EQ(static_cast<size_t>(FRAME_COUNT), distinct.size());
}

// stepWhileWaiting is the step seen on entry to each call for that frame: 8 for frame 0, 10 for
// later frames.
struct RepeatCase {
    int frame;
    StepCode stepWhileWaiting;
};

void PrintTo(const RepeatCase& row, std::ostream* out)
{
    *out << "frame " << row.frame;
}

class RepeatedRead : public CaptureTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatedRead, AsksForTheSameFrameAgainAfterEachPause)
{
    const int frame = GetParam().frame;
    // Three not-ready answers and then the frame: four calls for it and three 10 ms pauses.
    m_script.reads[frame] = NotReadyFor(3);

    ASSERT_EQ(S_OK, Capture());
    EXPECT_EQ(999, m_step);
    EXPECT_THAT(m_clock.Sleeps(), ElementsAre(10, 10, 10));
    const std::vector<ServerCall> reads = Reads();
    ASSERT_EQ(static_cast<size_t>(FRAME_COUNT + 3), reads.size());
    // Earlier frames took one call each, so this frame's four calls sit at indices frame to frame
    // + 3, all for the same buffer and number.
    for (size_t call = static_cast<size_t>(frame); call < static_cast<size_t>(frame) + 4; ++call) {
        SCOPED_TRACE("call " + std::to_string(call));
        EXPECT_EQ(m_frames.buffers[frame], reads[call].buffer);
        EXPECT_EQ(&m_frames.byteCounts[frame], reads[call].byteCount);
        EXPECT_EQ(1000u + static_cast<UINT64>(frame), reads[call].numberOnEntry);
        EXPECT_EQ(GetParam().stepWhileWaiting, reads[call].stepOnEntry);
    }
    // After the last frame, 49, there is no further read to check.
    if (frame + 1 < FRAME_COUNT) {
        EXPECT_EQ(1001u + static_cast<UINT64>(frame),
            reads[static_cast<size_t>(frame) + 4].numberOnEntry);
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, RepeatedRead,
    ::testing::Values(RepeatCase{0, 8}, RepeatCase{7, 10}, RepeatCase{49, 10}),
    [](const ::testing::TestParamInfo<RepeatCase>& info) {
        return "Frame" + std::to_string(info.param.frame);
    });

TEST_F(BurstReadTest, TheStartPositionIsAskedOnceMoreAfterAPauseWithItsValuesKept)
{
    m_script.startStatuses = {S_FALSE, S_OK};

    ASSERT_EQ(S_OK, Capture());
    // One 250 ms pause lies between the not-ready start answer and the second ask.
    EXPECT_THAT(m_clock.Sleeps(), ElementsAre(250));
    const std::vector<ServerCall> starts = m_server.Log().CallsTo(ServerMethod::GetStartPosition);
    ASSERT_EQ(2u, starts.size());
    EXPECT_EQ(0u, starts[0].numberOnEntry);
    // Both calls write to the same variable, and the second sees what the first left there, not a
    // reset value.
    EXPECT_EQ(starts[0].numberAddress, starts[1].numberAddress);
    EXPECT_EQ(FakeFrameCapture::NOT_READY_NUMBER, starts[1].numberOnEntry);
    EXPECT_EQ(1000u, Reads().front().numberOnEntry);
}

TEST_F(BurstReadTest, AStartPositionNotReadyTwiceReadsNoFrameAndKeepsTheBuffers)
{
    m_script.startStatuses = {S_FALSE};

    EXPECT_EQ(S_FALSE, Capture());
    EXPECT_EQ(8, m_step);
    EXPECT_THAT(m_clock.Sleeps(), ElementsAre(250));
    EXPECT_THAT(Reads(), ::testing::IsEmpty());
    // The buffers are taken before the start position is asked for, so they exist here though no
    // frame was read.
    EXPECT_EQ(FRAME_COUNT, AllocatedBuffers());
}

TEST_F(BurstReadTest, ASkippedFrameLeavesTheFramesBeforeItInTheirBuffers)
{
    m_script.reads[3] = {{S_OK, 1004, {}}};

    EXPECT_EQ(E_FAIL, Capture());
    EXPECT_EQ(10, m_step);
    // Frames 0 to 3 were read; the fourth report is the skipped one and stops the run.
    EXPECT_EQ(4u, Reads().size());
    for (int j = 0; j <= 3; ++j) {
        // Frame 3's bytes stay in its buffer although its number was refused.
        EXPECT_EQ(m_script.frameSize, m_frames.byteCounts[j]) << j;
        for (UINT32 i = 0; i < m_script.frameSize; ++i)
            ASSERT_EQ(FakeFrameCapture::Pattern(j, i), m_frames.buffers[j][i]) << j << ":" << i;
    }
}

TEST_F(BurstReadTest, ALowerFrameNumberPassesAndTheNextIsExpectedFromTheExpectedOne)
{
    // 1002 where 1003 is expected: a lower number is accepted.
    m_script.reads[3] = {{S_OK, 1002, {}}};

    ASSERT_EQ(S_OK, Capture());
    EXPECT_EQ(999, m_step);
    // Frame 4 is asked for as 1004, one past the expected 1003, not one past the reported 1002.
    EXPECT_EQ(1004u, Reads()[4].numberOnEntry);
}

class ExpectedNumbers : public CaptureTest, public ::testing::WithParamInterface<UINT64> {};

TEST_P(ExpectedNumbers, CountOnInSixtyFourBitsAndWrapToZero)
{
    m_script.startNumber = GetParam();

    ASSERT_EQ(S_OK, Capture());
    const std::vector<ServerCall> reads = Reads();
    ASSERT_EQ(static_cast<size_t>(FRAME_COUNT), reads.size());
    // The expected value is summed in UINT64 too, so 0xFFFFFFFFFFFFFFE0 + 32 wraps to 0 just as
    // the run's count must.
    for (int j = 0; j < FRAME_COUNT; ++j)
        EXPECT_EQ(GetParam() + static_cast<UINT64>(j), reads[static_cast<size_t>(j)].numberOnEntry)
            << "frame " << j;
}

// The first carries into the upper half at frame 1; the others wrap to 0 at frame 1 and 32.
INSTANTIATE_TEST_SUITE_P(Starts, ExpectedNumbers,
    ::testing::Values(0xFFFFFFFFULL, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFFFE0ULL));

TEST_F(BurstReadTest, AFrameSizeOfZeroStillGivesFiftyDistinctBuffers)
{
    m_script.frameSize = 0;

    ASSERT_EQ(S_OK, Capture());
    std::set<const BYTE*> distinct;
    // A zero-byte nothrow new[] still yields a non-null block of its own for each frame.
    for (BYTE* buffer : m_frames.buffers) {
        EXPECT_NE(nullptr, buffer);
        distinct.insert(buffer);
    }
    EXPECT_EQ(static_cast<size_t>(FRAME_COUNT), distinct.size());
    std::vector<UINT32> sizes;
    for (const ServerCall& read : Reads())
        sizes.push_back(read.bufferSize);
    EXPECT_THAT(sizes, Each(0u));
    EXPECT_THAT(m_frames.byteCounts, Each(0u));
}

class FailingAllocation : public CaptureTest, public ::testing::WithParamInterface<int> {};

// When allocation k fails, the run stops at step 7 with E_OUTOFMEMORY, keeps buffers 0 to k-1 and
// never asks for the start position.
TEST_P(FailingAllocation, StopsAtThatBufferAndNeverAsksForTheStart)
{
    const int failing = GetParam();
    ScopedAllocationFaults allocations;
    allocations.FailNothrowArrayNew(failing);

    EXPECT_EQ(E_OUTOFMEMORY, Capture());
    EXPECT_EQ(7, m_step);
    // No allocation follows the failed one: for k = 12, thirteen calls.
    EXPECT_EQ(failing + 1, allocations.NothrowArrayNewCalls());
    for (int k = 0; k < FRAME_COUNT; ++k)
        EXPECT_EQ(k < failing, m_frames.buffers[k] != nullptr) << "entry " << k;
    EXPECT_EQ(
        std::string(DEVICE_OPENED) + " format@5 release(enumerator)@7 release(frameCapture)@7",
        Trace());
}

// The first buffer fails, then two in the middle, then the last.
INSTANTIATE_TEST_SUITE_P(Buffers, FailingAllocation, ::testing::Values(0, 12, 20, 49));

class FrameNeverReady : public CaptureTest, public ::testing::WithParamInterface<int> {};

TEST_P(FrameNeverReady, IsWaitedForNoLongerThanTheBound)
{
    const int frame = GetParam();
    // This frame answers not ready throughout, so only the time bound ends its wait.
    m_script.reads[frame] = {{S_FALSE, {}, {}}};

    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_TIMEOUT), Capture());
    EXPECT_EQ(9, m_step);
    EXPECT_THAT(m_clock.Sleeps(), Each(10u));
    // All pauses together come to within one 10 ms pause below the bound: the wait neither exceeds
    // it nor gives up early.
    EXPECT_LE(m_clock.SleptInAll(), FRAME_WAIT_LIMIT_MS);
    EXPECT_GE(m_clock.SleptInAll(), FRAME_WAIT_LIMIT_MS - 10) << "gave up before the bound";
    const std::vector<ServerCall> reads = Reads();
    EXPECT_EQ(m_frames.buffers[frame], reads.back().buffer) << "no later frame was asked for";
    EXPECT_THAT(Trace(), EndsWith(" release(enumerator)@9 release(frameCapture)@9"));
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameNeverReady, ::testing::Values(0, 12, 49));

TEST_F(BurstReadTest, TheWaitBoundHoldsForEachFrameOnItsOwn)
{
    // 9.9 s for each of three frames: longer than the bound in all, but within it for each.
    for (int frame : {0, 1, 2})
        m_script.reads[frame] = NotReadyFor(990);

    EXPECT_EQ(S_OK, Capture());
    EXPECT_EQ(999, m_step);
    // The run passes though the total is over the bound, which shows the bound is not a budget for
    // the whole burst.
    EXPECT_GT(m_clock.SleptInAll(), FRAME_WAIT_LIMIT_MS);
}

TEST_F(BurstReadTest, TheSystemClockVariantCapturesTheSameBurst)
{
    m_script.reads[2] = NotReadyFor(2);

    // The overload without a clock pauses for real, so m_clock records nothing; two not-ready
    // answers add two reads to FRAME_COUNT.
    EXPECT_EQ(S_OK, CaptureFrames(m_frames.buffers, m_frames.byteCounts, &m_step));
    EXPECT_EQ(999, m_step);
    EXPECT_EQ(static_cast<size_t>(FRAME_COUNT + 2), Reads().size());
    EXPECT_THAT(m_clock.Sleeps(), ::testing::IsEmpty());
}

}  // namespace
