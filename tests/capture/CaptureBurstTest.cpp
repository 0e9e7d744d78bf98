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

struct BurstCase {
    const char* name;
    std::function<void(DeviceScript&)> arrange;
    HRESULT status;
    StepCode step;
    std::string burstTrace;  // the calls after the device selection
};

void PrintTo(const BurstCase& row, std::ostream* out)
{
    *out << row.name;
}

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
            s.reads[0] = {{S_OK, 0x100000000ULL, {}}};
        },
        E_FAIL, 10, "format@5 start@6 read@8 release(enumerator)@10 release(frameCapture)@10"},
    {"ByteCountBeyondTheFrameSize",
        [](DeviceScript& s) { s.reads[4] = {{S_OK, {}, s.frameSize + 1}}; },
        HRESULT_FROM_WIN32(ERROR_INVALID_DATA), 9,
        "format@5 start@6 read@8 read*4@10 release(enumerator)@9 release(frameCapture)@9"},
};

class BurstRead : public CaptureTest, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(BurstRead, EndsWithTheStepStatusAndCallsOfTheTable)
{
    const BurstCase& row = GetParam();
    row.arrange(m_script);

    EXPECT_EQ(Capture(), row.status);
    EXPECT_EQ(m_step, row.step);
    EXPECT_EQ(Trace(), std::string(DEVICE_OPENED) + " " + row.burstTrace);
    // The buffers exist from the allocation on, whatever fails later, and stay with the caller.
    EXPECT_EQ(AllocatedBuffers(), row.step == 6 ? 0 : FRAME_COUNT);
}

INSTANTIATE_TEST_SUITE_P(Cases, BurstRead, ::testing::ValuesIn(BURST_CASES),
    [](const ::testing::TestParamInfo<BurstCase>& info) { return info.param.name; });

using BurstReadTest = CaptureTest;

TEST_F(BurstReadTest, AFullBurstArrivesAsTheDeviceWroteIt)
{
    m_script.frameSize = 40;
    // Frame 0 is empty and frame 35 fills its whole buffer.
    m_script.byteCountOf = [](int frame) { return static_cast<UINT32>(frame * 7 % 41); };
    ScopedAllocationFaults allocations;
    allocations.FailNothrowArrayNew(-1);

    ASSERT_EQ(Capture(), S_OK);
    EXPECT_EQ(m_step, 999);
    EXPECT_THAT(allocations.NothrowArrayNewSizes(), ElementsAre(40, 40, 40, 40, 40, 40, 40, 40, 40,
        40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40,
        40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40, 40));
    EXPECT_THAT(m_clock.Sleeps(), ::testing::IsEmpty());

    const std::vector<ServerCall> reads = Reads();
    ASSERT_EQ(reads.size(), static_cast<size_t>(FRAME_COUNT));
    std::set<const BYTE*> distinct;
    for (int j = 0; j < FRAME_COUNT; ++j) {
        SCOPED_TRACE("frame " + std::to_string(j));
        const ServerCall& read = reads[static_cast<size_t>(j)];
        EXPECT_EQ(read.buffer, m_frames.buffers[j]);
        EXPECT_EQ(read.bufferSize, 40u);
        EXPECT_EQ(read.byteCount, &m_frames.byteCounts[j]);
        EXPECT_EQ(read.numberOnEntry, 1000u + static_cast<UINT64>(j));
        // The in/out values carry what the previous call left: never reset by the run.
        EXPECT_EQ(read.readValue, static_cast<UINT32>(j));
        EXPECT_EQ(read.formatValue1, FakeFrameCapture::FORMAT_VALUE_1 + j);
        EXPECT_EQ(read.formatValue2, FakeFrameCapture::FORMAT_VALUE_2 + j);
        EXPECT_EQ(read.readFlag, static_cast<BYTE>(j));
        for (int v = 0; v < 4; ++v)
            EXPECT_EQ(read.valueAddresses[v], reads[0].valueAddresses[v]) << "value " << v;

        const UINT32 count = static_cast<UINT32>(j * 7 % 41);
        EXPECT_EQ(m_frames.byteCounts[j], count);
        for (UINT32 i = 0; i < count; ++i)
            ASSERT_EQ(m_frames.buffers[j][i], FakeFrameCapture::Pattern(j, i)) << "byte " << i;
        distinct.insert(m_frames.buffers[j]);
    }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(FRAME_COUNT));
}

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
    m_script.reads[frame] = NotReadyFor(3);

    ASSERT_EQ(Capture(), S_OK);
    EXPECT_EQ(m_step, 999);
    EXPECT_THAT(m_clock.Sleeps(), ElementsAre(10, 10, 10));
    const std::vector<ServerCall> reads = Reads();
    ASSERT_EQ(reads.size(), static_cast<size_t>(FRAME_COUNT + 3));
    for (size_t call = static_cast<size_t>(frame); call < static_cast<size_t>(frame) + 4; ++call) {
        SCOPED_TRACE("call " + std::to_string(call));
        EXPECT_EQ(reads[call].buffer, m_frames.buffers[frame]);
        EXPECT_EQ(reads[call].byteCount, &m_frames.byteCounts[frame]);
        EXPECT_EQ(reads[call].numberOnEntry, 1000u + static_cast<UINT64>(frame));
        EXPECT_EQ(reads[call].stepOnEntry, GetParam().stepWhileWaiting);
    }
    if (frame + 1 < FRAME_COUNT) {
        EXPECT_EQ(reads[static_cast<size_t>(frame) + 4].numberOnEntry,
            1001u + static_cast<UINT64>(frame));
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

    ASSERT_EQ(Capture(), S_OK);
    EXPECT_THAT(m_clock.Sleeps(), ElementsAre(250));
    const std::vector<ServerCall> starts = m_server.Log().CallsTo(ServerMethod::GetStartPosition);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].numberOnEntry, 0u);
    EXPECT_EQ(starts[1].numberAddress, starts[0].numberAddress);
    EXPECT_EQ(starts[1].numberOnEntry, FakeFrameCapture::NOT_READY_NUMBER);
    EXPECT_EQ(Reads().front().numberOnEntry, 1000u);
}

TEST_F(BurstReadTest, AStartPositionNotReadyTwiceReadsNoFrameAndKeepsTheBuffers)
{
    m_script.startStatuses = {S_FALSE};

    EXPECT_EQ(Capture(), S_FALSE);
    EXPECT_EQ(m_step, 8);
    EXPECT_THAT(m_clock.Sleeps(), ElementsAre(250));
    EXPECT_THAT(Reads(), ::testing::IsEmpty());
    EXPECT_EQ(AllocatedBuffers(), FRAME_COUNT);
}

TEST_F(BurstReadTest, ASkippedFrameLeavesTheFramesBeforeItInTheirBuffers)
{
    m_script.reads[3] = {{S_OK, 1004, {}}};

    EXPECT_EQ(Capture(), E_FAIL);
    EXPECT_EQ(m_step, 10);
    EXPECT_EQ(Reads().size(), 4u);
    for (int j = 0; j <= 3; ++j) {
        EXPECT_EQ(m_frames.byteCounts[j], m_script.frameSize) << j;
        for (UINT32 i = 0; i < m_script.frameSize; ++i)
            ASSERT_EQ(m_frames.buffers[j][i], FakeFrameCapture::Pattern(j, i)) << j << ":" << i;
    }
}

TEST_F(BurstReadTest, ALowerFrameNumberPassesAndTheNextIsExpectedFromTheExpectedOne)
{
    m_script.reads[3] = {{S_OK, 1002, {}}};

    ASSERT_EQ(Capture(), S_OK);
    EXPECT_EQ(m_step, 999);
    EXPECT_EQ(Reads()[4].numberOnEntry, 1004u);
}

class ExpectedNumbers : public CaptureTest, public ::testing::WithParamInterface<UINT64> {};

TEST_P(ExpectedNumbers, CountOnInSixtyFourBitsAndWrapToZero)
{
    m_script.startNumber = GetParam();

    ASSERT_EQ(Capture(), S_OK);
    const std::vector<ServerCall> reads = Reads();
    ASSERT_EQ(reads.size(), static_cast<size_t>(FRAME_COUNT));
    for (int j = 0; j < FRAME_COUNT; ++j)
        EXPECT_EQ(reads[static_cast<size_t>(j)].numberOnEntry, GetParam() + static_cast<UINT64>(j))
            << "frame " << j;
}

// The first carries into the upper half at frame 1; the others wrap to 0 at frame 1 and 32.
INSTANTIATE_TEST_SUITE_P(Starts, ExpectedNumbers,
    ::testing::Values(0xFFFFFFFFULL, 0xFFFFFFFFFFFFFFFFULL, 0xFFFFFFFFFFFFFFE0ULL));

TEST_F(BurstReadTest, AFrameSizeOfZeroStillGivesFiftyDistinctBuffers)
{
    m_script.frameSize = 0;

    ASSERT_EQ(Capture(), S_OK);
    std::set<const BYTE*> distinct;
    for (BYTE* buffer : m_frames.buffers) {
        EXPECT_NE(buffer, nullptr);
        distinct.insert(buffer);
    }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(FRAME_COUNT));
    std::vector<UINT32> sizes;
    for (const ServerCall& read : Reads())
        sizes.push_back(read.bufferSize);
    EXPECT_THAT(sizes, Each(0u));
    EXPECT_THAT(m_frames.byteCounts, Each(0u));
}

class FailingAllocation : public CaptureTest, public ::testing::WithParamInterface<int> {};

TEST_P(FailingAllocation, StopsAtThatBufferAndNeverAsksForTheStart)
{
    const int failing = GetParam();
    ScopedAllocationFaults allocations;
    allocations.FailNothrowArrayNew(failing);

    EXPECT_EQ(Capture(), E_OUTOFMEMORY);
    EXPECT_EQ(m_step, 7);
    EXPECT_EQ(allocations.NothrowArrayNewCalls(), failing + 1);
    for (int k = 0; k < FRAME_COUNT; ++k)
        EXPECT_EQ(m_frames.buffers[k] != nullptr, k < failing) << "entry " << k;
    EXPECT_EQ(Trace(),
        std::string(DEVICE_OPENED) + " format@5 release(enumerator)@7 release(frameCapture)@7");
}

INSTANTIATE_TEST_SUITE_P(Buffers, FailingAllocation, ::testing::Values(0, 12, 20, 49));

class FrameNeverReady : public CaptureTest, public ::testing::WithParamInterface<int> {};

TEST_P(FrameNeverReady, IsWaitedForNoLongerThanTheBound)
{
    const int frame = GetParam();
    m_script.reads[frame] = {{S_FALSE, {}, {}}};

    EXPECT_EQ(Capture(), HRESULT_FROM_WIN32(ERROR_TIMEOUT));
    EXPECT_EQ(m_step, 9);
    EXPECT_THAT(m_clock.Sleeps(), Each(10u));
    EXPECT_LE(m_clock.SleptInAll(), FRAME_WAIT_LIMIT_MS);
    EXPECT_GE(m_clock.SleptInAll(), FRAME_WAIT_LIMIT_MS - 10) << "gave up before the bound";
    const std::vector<ServerCall> reads = Reads();
    EXPECT_EQ(reads.back().buffer, m_frames.buffers[frame]) << "no later frame was asked for";
    EXPECT_THAT(Trace(), EndsWith(" release(enumerator)@9 release(frameCapture)@9"));
}

INSTANTIATE_TEST_SUITE_P(Frames, FrameNeverReady, ::testing::Values(0, 12, 49));

TEST_F(BurstReadTest, TheWaitBoundHoldsForEachFrameOnItsOwn)
{
    // 9.9 s for each of three frames: longer than the bound in all, but within it for each.
    for (int frame : {0, 1, 2})
        m_script.reads[frame] = NotReadyFor(990);

    EXPECT_EQ(Capture(), S_OK);
    EXPECT_EQ(m_step, 999);
    EXPECT_GT(m_clock.SleptInAll(), FRAME_WAIT_LIMIT_MS);
}

TEST_F(BurstReadTest, TheSystemClockVariantCapturesTheSameBurst)
{
    m_script.reads[2] = NotReadyFor(2);

    EXPECT_EQ(CaptureFrames(m_frames.buffers, m_frames.byteCounts, &m_step), S_OK);
    EXPECT_EQ(m_step, 999);
    EXPECT_EQ(Reads().size(), static_cast<size_t>(FRAME_COUNT + 2));
    EXPECT_THAT(m_clock.Sleeps(), ::testing::IsEmpty());
}

}  // namespace
