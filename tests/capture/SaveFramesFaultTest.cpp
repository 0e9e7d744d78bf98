// The frame file writer's failure paths, on real files with failures injected through its seam.
#include "Exceptions.h"
#include "FrameFileName.h"
#include "RecordingFrameFiles.h"
#include "SaveFramesTest.h"
#include "UniqueHandles.h"

#include <gmock/gmock.h>

#include <ostream>

namespace {

using ::testing::Each;
using ::testing::ElementsAreArray;

// A single fixed clock reading, so that every expected file name can be built in advance.
const SYSTEMTIME START = UtcTime(2024, 1, 5, 9, 30, 7);

// The name frame `frame` gets when saving starts at START, built with FrameFileName.
std::wstring NameOf(int frame)
{
    return FrameFileName(START, frame).GetString();
}

class SaveFramesThroughTheSeam : public SaveFramesTest {
protected:
    // Frames 0 to last - 1 are complete files, and no file exists after `last`.
    void ExpectFilesUpTo(int last) const
    {
        // Frame `last` itself is not checked, since whether its file exists or is complete depends
        // on the failure.
        for (int k = 0; k < last; ++k)
            EXPECT_TRUE(HoldsFrame(NameOf(k), k));
        for (int k = last + 1; k < FRAME_COUNT; ++k)
            EXPECT_FALSE(Exists(NameOf(k))) << k;
    }
};

TEST_F(SaveFramesThroughTheSeam, NamesEveryFileFromTheOneClockReading)
{
    // Counts run 0 to 16 in a 16-byte buffer: frames 0, 17 and 34 are empty, and frames 16, 33 and
    // 49 fill their buffer.
    FillBurst(16, [](int frame) { return static_cast<UINT32>(frame % 17); });
    // A clock that moves on by a second at every reading, across midnight and the year's end.
    std::vector<SYSTEMTIME> times;
    // Reading 0 is 23:59:59 on the year's last day and later readings fall in the new year, so a
    // name built from any reading after the first would carry a different date.
    for (WORD second = 0; second < 60; ++second)
        times.push_back(second == 0 ? UtcTime(2023, 12, 31, 23, 59, 59) : UtcTime(2024, 1, 1, 0, 0, second));
    RecordingFrameFiles files(times);

    ASSERT_EQ(S_OK, SaveFrames(files, m_frames.buffers, m_frames.byteCounts, &m_step));
    EXPECT_EQ(999, m_step);
    // One reading proves every name comes from the same start time.
    EXPECT_EQ(1, files.ClockReads());
    std::vector<std::wstring> expected;
    for (int k = 0; k < FRAME_COUNT; ++k) {
        wchar_t name[40];
        swprintf(name, 40, L"Velkor_20231231_235959_%03d.raw", k);
        expected.push_back(name);
        EXPECT_TRUE(HoldsFrame(name, k));
    }
    EXPECT_THAT(files.Names(), ElementsAreArray(expected));
    EXPECT_THAT(m_dir->Files(L"*"), ElementsAreArray(expected));
    EXPECT_EQ("", files.UnbalancedCloses());
}

TEST_F(SaveFramesThroughTheSeam, WritesAnEmptyFrameWithOneCallOfZeroBytes)
{
    FillBurst(16, [](int frame) { return frame == 3 ? 0u : 16u; });
    RecordingFrameFiles files({START});

    ASSERT_EQ(S_OK, SaveFrames(files, m_frames.buffers, m_frames.byteCounts, &m_step));
    // One Write per frame, including a zero-byte call for the empty frame.
    ASSERT_EQ(static_cast<size_t>(FRAME_COUNT), files.WriteCounts().size());
    EXPECT_EQ(0u, files.WriteCounts()[3]);
    // The empty frame still gets a file, and it holds no bytes.
    EXPECT_EQ(std::vector<BYTE>{}, ReadWholeFile(NameOf(3)));
    EXPECT_TRUE(HoldsFrame(NameOf(4), 4));
}

// One row of the fault table. The expected step is 1000 times the failing stage plus the frame
// index.
struct FaultCase {
    const char* name;
    FileFaults faults;
    HRESULT status;
    StepCode step;
    int lastFrameTouched;  // the frame whose file the failure concerns
    // True only for close failures, where the whole frame was written before Close reported
    // failure.
    bool lastFrameComplete;
};

// Lets gtest print a row by its name rather than as raw bytes.
void PrintTo(const FaultCase& row, std::ostream* out)
{
    *out << row.name;
}

// Each helper sets one fault and leaves every other field at -1, so no other operation fails.
FileFaults CreateFails(int frame, DWORD error)
{
    FileFaults faults;
    faults.failCreateAt = frame;
    faults.createError = error;
    return faults;
}

FileFaults WriteFails(int frame, DWORD error)
{
    FileFaults faults;
    faults.failWriteAt = frame;
    faults.writeError = error;
    return faults;
}

FileFaults WriteFallsShort(int frame)
{
    FileFaults faults;
    faults.shortWriteAt = frame;
    return faults;
}

FileFaults CloseFails(int frame, DWORD error)
{
    FileFaults faults;
    faults.failCloseAt = frame;
    faults.closeError = error;
    return faults;
}

// A failure must never read as success, even without an error code to show.
constexpr HRESULT SUBSTITUTE = HRESULT_FROM_WIN32(ERROR_GEN_FAILURE);

// Create failures give step 2000 + frame, write failures 3000, short writes 4000 and close
// failures 5000, so CreateFails(9) gives 2009. A short write leaves no Windows error, so E_FAIL is
// expected. The ERROR_SUCCESS rows expect SUBSTITUTE.
const FaultCase FAULT_CASES[] = {
    {"CreateFailsAtFrame9", CreateFails(9, ERROR_ACCESS_DENIED),
        HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), 2009, 9, false},
    {"WriteFailsAtFrame0", WriteFails(0, ERROR_DISK_FULL), HRESULT_FROM_WIN32(ERROR_DISK_FULL),
        3000, 0, false},
    {"WriteFailsAtFrame3", WriteFails(3, ERROR_DISK_FULL), HRESULT_FROM_WIN32(ERROR_DISK_FULL),
        3003, 3, false},
    {"WriteFailsAtFrame49", WriteFails(49, ERROR_WRITE_FAULT),
        HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), 3049, 49, false},
    {"WriteFallsShortAtFrame0", WriteFallsShort(0), E_FAIL, 4000, 0, false},
    {"WriteFallsShortAtFrame17", WriteFallsShort(17), E_FAIL, 4017, 17, false},
    {"CloseFailsAtFrame0", CloseFails(0, ERROR_ACCESS_DENIED),
        HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), 5000, 0, true},
    {"CloseFailsAtFrame17", CloseFails(17, ERROR_DISK_FULL), HRESULT_FROM_WIN32(ERROR_DISK_FULL),
        5017, 17, true},
    {"CloseFailsAtTheLastFrame", CloseFails(49, ERROR_ACCESS_DENIED),
        HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), 5049, 49, true},
    {"CreateFailsWithoutAnErrorCode", CreateFails(2, ERROR_SUCCESS), SUBSTITUTE, 2002, 2, false},
    {"WriteFailsWithoutAnErrorCode", WriteFails(2, ERROR_SUCCESS), SUBSTITUTE, 3002, 2, false},
    {"CloseFailsWithoutAnErrorCode", CloseFails(2, ERROR_SUCCESS), SUBSTITUTE, 5002, 2, true},
};

class FailingFileOperation : public SaveFramesThroughTheSeam,
                             public ::testing::WithParamInterface<FaultCase> {};

TEST_P(FailingFileOperation, EndsTheSaveThereWithItsStepAndStatus)
{
    const FaultCase& row = GetParam();
    // Every frame fills its whole 24-byte buffer.
    FillBurst(24, [](int) { return 24u; });
    RecordingFrameFiles files({START}, row.faults);

    // The write's own error is returned, not what the closing after it leaves.
    EXPECT_EQ(row.status, SaveFrames(files, m_frames.buffers, m_frames.byteCounts, &m_step));
    EXPECT_EQ(row.step, m_step);
    EXPECT_EQ("", files.UnbalancedCloses());
    // Names are recorded up to and including the failing frame, and none after it.
    EXPECT_EQ(static_cast<size_t>(row.lastFrameTouched) + 1, files.Names().size());
    ExpectFilesUpTo(row.lastFrameTouched);
    if (row.lastFrameComplete) {
        EXPECT_TRUE(HoldsFrame(NameOf(row.lastFrameTouched), row.lastFrameTouched));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FailingFileOperation, ::testing::ValuesIn(FAULT_CASES),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

TEST_F(SaveFramesThroughTheSeam, AShortWriteLeavesTheBytesWrittenInTheClosedFile)
{
    FillBurst(24, [](int) { return 24u; });
    RecordingFrameFiles files({START}, WriteFallsShort(17));

    EXPECT_EQ(E_FAIL, SaveFrames(files, m_frames.buffers, m_frames.byteCounts, &m_step));
    // The short write at frame 17 leaves 23 of the 24 bytes.
    const std::vector<BYTE> written(m_frames.buffers[17], m_frames.buffers[17] + 23);
    EXPECT_EQ(written, ReadWholeFile(NameOf(17)));
    EXPECT_TRUE(IsClosed(NameOf(17)));
}

class ExistingFileWithAFixedClock : public SaveFramesThroughTheSeam,
                                    public ::testing::WithParamInterface<int> {};

TEST_P(ExistingFileWithAFixedClock, IsNeitherOverwrittenNorFollowedByLaterFrames)
{
    const int existing = GetParam();
    FillBurst(24, [](int) { return 24u; });
    {
        const UniqueFileHandle planted(CreateFileW(NameOf(existing).c_str(), GENERIC_WRITE, 0,
            nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_NE(INVALID_HANDLE_VALUE, planted.Get());
        DWORD written = 0;
        WriteFile(planted.Get(), "kept", 4, &written, nullptr);
    }
    RecordingFrameFiles files({START});

    // CREATE_NEW fails on the planted name. The table in HresultTest maps ERROR_FILE_EXISTS to
    // this value.
    EXPECT_EQ(static_cast<HRESULT>(0x80070050),
        SaveFrames(files, m_frames.buffers, m_frames.byteCounts, &m_step));
    EXPECT_EQ(2000 + existing, m_step);
    EXPECT_EQ((std::vector<BYTE>{'k', 'e', 'p', 't'}), ReadWholeFile(NameOf(existing)));
    ExpectFilesUpTo(existing);
    EXPECT_EQ("", files.UnbalancedCloses());
}

// The first, a middle and the last frame.
INSTANTIATE_TEST_SUITE_P(AtFrame, ExistingFileWithAFixedClock, ::testing::Values(0, 17, 49));

class FailingFileName : public SaveFramesThroughTheSeam, public ::testing::WithParamInterface<int> {};

TEST_P(FailingFileName, PassesTheMemoryExceptionOnWithEveryFileClosed)
{
    const int frame = GetParam();
    FillBurst(24, [](int) { return 24u; });
    ScopedAllocationFaults allocations;
    FileFaults faults;
    faults.nameFailsAt = frame;
    RecordingFrameFiles files({START}, faults, &allocations);

    EXPECT_THROW(SaveFrames(files, m_frames.buffers, m_frames.byteCounts, &m_step), CMemoryException);
    // The armed allocation was consumed, so the exception came from the injected fault.
    EXPECT_FALSE(allocations.NextAllocationStillArmed());
    // Frame 0's name fails right after the clock reading, at step 1000. For a later frame, the
    // last step reached is the previous frame's close: frame 17 gives 5016.
    EXPECT_EQ(frame == 0 ? 1000 : 5000 + frame - 1, m_step);
    // The failing frame never reaches CreateNew, so only the earlier frames have names.
    EXPECT_EQ(static_cast<size_t>(frame), files.Names().size());
    EXPECT_EQ("", files.UnbalancedCloses());
    ExpectFilesUpTo(frame);
    EXPECT_FALSE(Exists(NameOf(frame)));
}

INSTANTIATE_TEST_SUITE_P(AtFrame, FailingFileName, ::testing::Values(0, 17, 49));

}  // namespace
