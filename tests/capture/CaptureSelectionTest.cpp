// Device selection of the capture run, through the real CoCreateInstance into the fake server.
#include "CaptureTest.h"

#include <gmock/gmock.h>

#include <climits>
#include <functional>
#include <ostream>

namespace {

using ::testing::IsEmpty;

// The calls of a burst read that ran through, after a successful selection.
const std::string BURST_READ =
    " format@5 start@6 read@8 read*49@10 release(enumerator)@999 release(frameCapture)@999";

// An info record that answers S_OK, available and of the capture kind: the device the run takes.
const DeviceRecord GOOD = {S_OK, 1, CAPTURE_DEVICE_KIND};

// One row of the selection table: the script change, and the status, step and full call trace
// expected.
struct SelectionCase {
    const char* name;
    std::function<void(DeviceScript&)> arrange;
    HRESULT status;
    StepCode step;
    std::string trace;
};

void PrintTo(const SelectionCase& row, std::ostream* out)
{
    *out << row.name;
}

// The rows pin the run's choices: a count below 1 ends at step 2; info counts as given on any
// success code; CreateDevice and QueryInterface must return S_OK exactly; only the first matching
// device is tried.
const SelectionCase SELECTION_CASES[] = {
    {"CountOfZero", [](DeviceScript& s) { s.count = 0; }, E_UNEXPECTED, 2,
        "count@1 release(enumerator)@2"},
    {"NegativeCount", [](DeviceScript& s) { s.count = -1; }, E_UNEXPECTED, 2,
        "count@1 release(enumerator)@2"},
    {"MostNegativeCount", [](DeviceScript& s) { s.count = INT_MIN; }, E_UNEXPECTED, 2,
        "count@1 release(enumerator)@2"},
    {"FailingCountThatWritesNothing",
        [](DeviceScript& s) {
            s.countStatus = E_FAIL;
            // The count is left unwritten, and the row still ends at step 2, as with a count of 0.
            s.count.reset();
        },
        E_UNEXPECTED, 2, "count@1 release(enumerator)@2"},
    {"FailingCountThatWritesAPositiveCount",
        [](DeviceScript& s) {
            // The count status is E_FAIL, yet the written count of 2 is used: the run goes by the
            // count, not the status.
            s.countStatus = E_FAIL;
            s.count = 2;
            // The first record is of another kind, so the second is the one created.
            s.devices = {{S_OK, 1, 18}, GOOD};
        },
        S_OK, 999,
        "count@1 info(0)@3 info(1)@3 create(1,19)@3 query@4 release(device)@5" + BURST_READ},
    {"FirstAvailableDeviceOfTheKindWins",
        [](DeviceScript& s) {
            s.count = 3;
            // Availability 0 passes over the first record; the second is created, and the third is
            // never asked for.
            s.devices = {{S_OK, 0, 19}, GOOD, GOOD};
        },
        S_OK, 999,
        "count@1 info(0)@3 info(1)@3 create(1,19)@3 query@4 release(device)@5" + BURST_READ},
    {"NegativeAvailabilityIsPassedOver", [](DeviceScript& s) { s.devices = {{S_OK, -1, 19}}; },
        E_UNEXPECTED, 3, "count@1 info(0)@3 release(enumerator)@3"},
    {"InfoAnsweringFalseIsASuccess", [](DeviceScript& s) { s.devices = {{S_FALSE, 1, 19}}; },
        S_OK, 999, DEVICE_OPENED + BURST_READ},
    {"InfoAnsweringAnotherSuccessCodeIsASuccess",
        [](DeviceScript& s) { s.devices = {{2, 1, 19}}; }, S_OK, 999, DEVICE_OPENED + BURST_READ},
    {"FailingInfoIsPassedOverThoughItsRecordWouldMatch",
        [](DeviceScript& s) {
            s.count = 2;
            s.devices = {{E_FAIL, 1, 19}, GOOD};
        },
        S_OK, 999,
        "count@1 info(0)@3 info(1)@3 create(1,19)@3 query@4 release(device)@5" + BURST_READ},
    {"NoDeviceOfTheKindAsksForEveryRecordOnce",
        [](DeviceScript& s) {
            s.count = 3;
            s.devices = {{S_OK, 1, 18}, {S_OK, 1, 20}, {S_OK, 1, 0}};
        },
        E_UNEXPECTED, 3, "count@1 info(0)@3 info(1)@3 info(2)@3 release(enumerator)@3"},
    {"FailingCreateDeviceTriesNoOtherDevice",
        [](DeviceScript& s) {
            s.count = 2;
            s.devices = {GOOD, GOOD};
            // The failed creation ends the run at step 4 without asking for the second record.
            s.createStatus = E_ACCESSDENIED;
        },
        E_ACCESSDENIED, 4, "count@1 info(0)@3 create(0,19)@3 release(enumerator)@4"},
    {"CreateDeviceThatSucceedsWithoutADevice", [](DeviceScript& s) { s.createGivesDevice = false; },
        E_UNEXPECTED, 4, "count@1 info(0)@3 create(0,19)@3 release(enumerator)@4"},
    {"FailingCreateDeviceThatLeavesAPointer",
        [](DeviceScript& s) {
            s.createStatus = E_FAIL;
            // A pointer left by a failing CreateDevice is still released before the enumerator.
            s.createLeavesDevice = true;
        },
        E_FAIL, 4, "count@1 info(0)@3 create(0,19)@3 release(device)@4 release(enumerator)@4"},
    {"CreateDeviceAnsweringFalseIsAFailure",
        [](DeviceScript& s) {
            s.createStatus = S_FALSE;
            // Unlike the info call, CreateDevice answering S_FALSE fails the run, and that status
            // is returned.
            s.createLeavesDevice = true;
        },
        S_FALSE, 4, "count@1 info(0)@3 create(0,19)@3 release(device)@4 release(enumerator)@4"},
    {"FailingQuery", [](DeviceScript& s) { s.queryStatus = E_NOINTERFACE; }, E_NOINTERFACE, 5,
        std::string(DEVICE_OPENED) + " release(enumerator)@5"},
    {"QueryThatSucceedsWithoutAnInterface",
        [](DeviceScript& s) { s.queryGivesInterface = false; }, E_UNEXPECTED, 5,
        std::string(DEVICE_OPENED) + " release(enumerator)@5"},
    {"QueryAnsweringFalseWithAnInterface", [](DeviceScript& s) { s.queryStatus = S_FALSE; },
        S_FALSE, 5, std::string(DEVICE_OPENED) + " release(enumerator)@5 release(frameCapture)@5"},
    {"ClassObjectRefusingToCreateTheEnumerator",
        [](DeviceScript& s) { s.createInstanceStatus = E_OUTOFMEMORY; }, E_OUTOFMEMORY, 1, ""},
    {"ClassObjectThatSucceedsWithoutAnEnumerator",
        [](DeviceScript& s) { s.createInstanceGivesObject = false; }, E_UNEXPECTED, 1, ""},
};

// Runs each SELECTION_CASES row on a fresh CaptureTest fixture.
class DeviceSelection : public CaptureTest, public ::testing::WithParamInterface<SelectionCase> {};

TEST_P(DeviceSelection, EndsWithTheStepStatusAndCallsOfTheTable)
{
    const SelectionCase& row = GetParam();
    row.arrange(m_script);

    EXPECT_EQ(row.status, Capture());
    EXPECT_EQ(row.step, m_step);
    EXPECT_EQ(row.trace, Trace());
    // Buffers are allocated only after a selection that ran through, so every failing row leaves
    // none.
    EXPECT_EQ(row.status == S_OK ? FRAME_COUNT : 0, AllocatedBuffers());
    for (const ServerCall& create : m_server.Log().CallsTo(ServerMethod::CreateDevice))
        EXPECT_TRUE(create.outWasNull) << "the device pointer is cleared before CreateDevice";
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceSelection, ::testing::ValuesIn(SELECTION_CASES),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

// No registration at all: the real COM lookup finds no class.
class UnregisteredCapture : public ::testing::Test {
protected:
    // Members are built in declaration order, so the apartment is entered first; the server gets
    // the script and the step's address but is never registered, and its log shows that no call
    // reached it.
    MtaApartment m_apartment;
    DeviceScript m_script;
    StepCode m_step = 0;
    FakeCaptureServer m_server{m_script, &m_step};
    ScriptedClock m_clock;
    FrameSet m_frames;
};

TEST_F(UnregisteredCapture, FailsAtTheFirstStepWithTheCreationStatusAndCallsNothing)
{
    ASSERT_EQ(S_OK, m_apartment.Status());

    // With no class registered, CoCreateInstance's REGDB_E_CLASSNOTREG comes back unchanged, at
    // step 1.
    EXPECT_EQ(REGDB_E_CLASSNOTREG,
        CaptureFrames(m_clock, m_frames.buffers, m_frames.byteCounts, &m_step));
    EXPECT_EQ(1, m_step);
    EXPECT_THAT(m_server.Log().Calls(), IsEmpty());
    // A run that fails at step 1 leaves every buffer null and every byte count 0.
    for (int k = 0; k < FRAME_COUNT; ++k) {
        EXPECT_EQ(nullptr, m_frames.buffers[k]) << k;
        EXPECT_EQ(0u, m_frames.byteCounts[k]) << k;
    }
}

}  // namespace
