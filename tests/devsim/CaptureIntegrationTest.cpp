// The tool's real CaptureFrames against the simulated device, registered for this process.
#include "DevSimTest.h"

#include "CaptureFrames.h"
#include "ComPtr.h"
#include "FramePattern.h"
#include "MtaApartment.h"
#include "ScopedClassRegistration.h"

#include <objbase.h>

#include <utility>
#include <vector>

namespace {

using CaptureIntegrationTest = DevSimTest;

using Setting = std::pair<const wchar_t*, const wchar_t*>;

// One capture run: the simulator variables to set, the status and step that CaptureFrames must
// report, and, for a completed burst, each frame's byte count.
struct Row {
    std::vector<Setting> settings;
    HRESULT expected;
    StepCode expectedStep;
    std::vector<UINT32> byteCounts = {};  // of a completed burst; none: every frame full
};

// Every frame of a completed burst is the pattern of its number, at its byte count.
void ExpectPatternFrames(const FrameSet& frames, UINT32 width, UINT32 frameSize,
    UINT64 startNumber, const std::vector<UINT32>& byteCounts)
{
    for (int k = 0; k < FRAME_COUNT; ++k) {
        SCOPED_TRACE("frame " + std::to_string(k));
        // An ASSERT in a helper returns only from the helper, so a null buffer skips the remaining
        // frames but not the rest of the test.
        ASSERT_NE(nullptr, frames.buffers[k]);
        const UINT32 expectedCount = byteCounts.empty() ? frameSize : byteCounts[k];
        EXPECT_EQ(expectedCount, frames.byteCounts[k]);
        // A result equal to the count is taken as every byte matching frame startNumber + k's
        // pattern.
        EXPECT_EQ(expectedCount,
            FirstPatternMismatch(frames.buffers[k], expectedCount, width, startNumber + k));
    }
}

}  // namespace

TEST_F(CaptureIntegrationTest, TheToolCapturesAFullDefaultBurstFromTheSimulatedDevice)
{
    {
        // Scoped so the apartment, the registration, the factory and the frames are all released
        // before the server is asked whether it can unload.
        MtaApartment apartment;
        ASSERT_EQ(S_OK, apartment.Status());
        ComPtr<IUnknown> factory;
        ASSERT_EQ(S_OK, m_library.GetClassObject(CLSID_DeviceEnumerator, IID_IUnknown, factory.PutVoid()));
        ScopedClassRegistration registration(CLSID_DeviceEnumerator, factory.Get());
        ASSERT_EQ(S_OK, registration.Status());

        FrameSet frames;
        StepCode step = 0;
        EXPECT_EQ(S_OK, CaptureFrames(frames.buffers, frames.byteCounts, &step));
        // With the defaults, frames are 1280 wide and 1310720 bytes long, numbered from 1000.
        EXPECT_EQ(999, step);
        ExpectPatternFrames(frames, 1280, 1310720, 1000, {});
    }
    EXPECT_EQ(S_OK, m_library.CanUnloadNow()) << "the tool or the server leaked an object";
}

TEST_F(CaptureIntegrationTest, EachDeviceBehaviourReachesTheToolAsItsStepAndStatus)
{
    // Every 4 x 4 frame holds 16 bytes, except frame 4, which the row's DEVSIM_BYTE_COUNTS leaves
    // empty.
    const std::vector<UINT32> shortFrameFour = [] {
        std::vector<UINT32> counts(FRAME_COUNT, 16);
        counts[4] = 0;
        return counts;
    }();
    // Recoverable behaviours still end at step 999 with S_OK: extra devices, not-ready periods,
    // one refused start and an empty frame. Each failure stops at its own step and hands the
    // device's status on, S_FALSE included.
    const Row rows[] = {
        {{}, S_OK, 999},
        {{{L"DEVSIM_DEVICES", L"7:1,19:0,19:1"}}, S_OK, 999},
        {{{L"DEVSIM_NOT_READY", L"0:2,7:3"}}, S_OK, 999},
        {{{L"DEVSIM_FAIL", L"GetStartPosition@0=1"}}, S_OK, 999},
        {{{L"DEVSIM_BYTE_COUNTS", L"4:0"}}, S_OK, 999, shortFrameFour},
        {{{L"DEVSIM_FAIL", L"CreateInstance=0x80070005"}}, E_ACCESSDENIED, 1},
        // Wine's CoCreateInstance hands the factory's S_FALSE on as S_OK, with no enumerator.
        {{{L"DEVSIM_FAIL", L"CreateInstance=1"}}, E_UNEXPECTED, 1},
        {{{L"DEVSIM_DEVICES", L"none"}}, E_UNEXPECTED, 2},
        {{{L"DEVSIM_DEVICES", L"7:1,19:0,19:-1"}}, E_UNEXPECTED, 3},
        {{{L"DEVSIM_FAIL", L"GetDeviceInfo@0=0x80004005"}}, E_UNEXPECTED, 3},
        {{{L"DEVSIM_FAIL", L"CreateDevice=0x80070005"}}, E_ACCESSDENIED, 4},
        {{{L"DEVSIM_FAIL", L"CreateDevice=1"}}, S_FALSE, 4},
        {{{L"DEVSIM_FAIL", L"QueryInterface=0x80004002"}}, E_NOINTERFACE, 5},
        {{{L"DEVSIM_FAIL", L"GetFrameFormat=1"}}, S_FALSE, 6},
        {{{L"DEVSIM_START_NEVER_READY", L"1"}}, S_FALSE, 8},
        {{{L"DEVSIM_FAIL", L"GetStartPosition=2"}}, 2, 8},
        {{{L"DEVSIM_FAIL", L"ReadFrame@30=0x80004005"}}, E_FAIL, 9},
        {{{L"DEVSIM_SKIP_AT", L"3"}}, E_FAIL, 10},
    };
    // The class is registered once for all rows. Each row's variables are set before CaptureFrames
    // makes its objects.
    MtaApartment apartment;
    ASSERT_EQ(S_OK, apartment.Status());
    ComPtr<IUnknown> factory;
    ASSERT_EQ(S_OK, m_library.GetClassObject(CLSID_DeviceEnumerator, IID_IUnknown, factory.PutVoid()));
    ScopedClassRegistration registration(CLSID_DeviceEnumerator, factory.Get());
    ASSERT_EQ(S_OK, registration.Status());

    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        // Cleared first so no row's settings leak into the next. Every row then gets 4 x 4 frames
        // whose numbers start near the 32-bit boundary.
        ClearVariables();
        SetVariable(L"DEVSIM_WIDTH", L"4");
        SetVariable(L"DEVSIM_HEIGHT", L"4");
        SetVariable(L"DEVSIM_START", L"0xFFFFFFF0");
        for (const Setting& setting : rows[i].settings)
            SetVariable(setting.first, setting.second);

        FrameSet frames;
        StepCode step = 0;
        EXPECT_EQ(rows[i].expected, CaptureFrames(frames.buffers, frames.byteCounts, &step));
        EXPECT_EQ(rows[i].expectedStep, step);
        // Numbers from 0xFFFFFFF0 carry into the upper 32 bits on the way.
        if (rows[i].expected == S_OK)
            ExpectPatternFrames(frames, 4, 16, 0xFFFFFFF0, rows[i].byteCounts);
    }
}
