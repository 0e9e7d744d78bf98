// The frame file writer on real files with the real clock, through the entry the tool uses.
#include "FrameFileName.h"
#include "SaveFramesTest.h"
#include "UniqueHandles.h"

#include <gmock/gmock.h>

#include <string>

namespace {

using ::testing::SizeIs;

// Combines the two halves into one 64-bit count of 100 ns units, so that times can be compared
// with <=.
ULONGLONG FileTimeOf(const SYSTEMTIME& time)
{
    FILETIME file;
    SystemTimeToFileTime(&time, &file);
    return (static_cast<ULONGLONG>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

constexpr ULONGLONG ONE_SECOND = 10'000'000;  // in FILETIME units

// The UTC time `seconds` from now, truncated to its second.
SYSTEMTIME SecondsFromNow(int seconds)
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULONGLONG ticks = (static_cast<ULONGLONG>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    // A negative product added to the unsigned tick count wraps modulo 2^64, which subtracts it,
    // so -1 moves one second back.
    ticks += static_cast<LONGLONG>(seconds) * static_cast<LONGLONG>(ONE_SECOND);
    now.dwLowDateTime = static_cast<DWORD>(ticks);
    now.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    SYSTEMTIME time;
    FileTimeToSystemTime(&now, &time);
    time.wMilliseconds = 0;
    return time;
}

// Frame 0 is empty and frame 1 fills its whole buffer.
UINT32 VariedCount(int frame)
{
    // frame * 13 % 65 lies in 0..64: frame 0 gives 0 and frame 2 gives 26. Frame 1 would give 13,
    // so it is forced to the full 64.
    return frame == 1 ? 64 : static_cast<UINT32>(frame * 13 % 65);
}

using SaveFramesOnDisk = SaveFramesTest;

TEST_F(SaveFramesOnDisk, WritesEveryFrameByteForByteUnderTheStemOfItsStartTime)
{
    FillBurst(64, VariedCount);
    SYSTEMTIME before;
    GetSystemTime(&before);

    ASSERT_EQ(S_OK, SaveFrames(m_frames.buffers, m_frames.byteCounts, &m_step));
    SYSTEMTIME after;
    GetSystemTime(&after);
    EXPECT_EQ(999, m_step);

    const std::vector<std::wstring> names = m_dir->Files(L"Velkor_*");
    ASSERT_THAT(names, SizeIs(FRAME_COUNT));
    ASSERT_EQ(30u, names[0].size());
    // The stem "Velkor_YYYYMMDD_HHMMSS_" has 7 + 8 + 1 + 6 + 1 = 23 characters.
    const std::wstring stem = names[0].substr(0, 23);
    for (int k = 0; k < FRAME_COUNT; ++k) {
        wchar_t tail[16];
        swprintf(tail, 16, L"%03d.raw", k);
        EXPECT_EQ(stem + tail, names[static_cast<size_t>(k)]);
        EXPECT_TRUE(HoldsFrame(names[static_cast<size_t>(k)], k));
        EXPECT_TRUE(IsClosed(names[static_cast<size_t>(k)])) << k;
    }
    // The stem is the UTC time at which saving began.
    SYSTEMTIME start = {};
    // All six fields must parse into the WORD members for the stem to count as a time.
    ASSERT_EQ(6,
        swscanf(stem.c_str(), L"Velkor_%4hu%2hu%2hu_%2hu%2hu%2hu_", &start.wYear, &start.wMonth,
            &start.wDay, &start.wHour, &start.wMinute, &start.wSecond));
    // The stem holds whole seconds only, so `before` is truncated too. Otherwise 09:30:07.400
    // would come after a start parsed as 09:30:07.
    before.wMilliseconds = 0;
    EXPECT_LE(FileTimeOf(before), FileTimeOf(start));
    EXPECT_LE(FileTimeOf(start), FileTimeOf(after));
}

TEST_F(SaveFramesOnDisk, LeavesTheBurstInMemoryAsItWas)
{
    FillBurst(64, VariedCount);
    BYTE* buffers[FRAME_COUNT];
    UINT32 counts[FRAME_COUNT];
    // The pointers and counts are copied first, so the test can tell whether the save moved, freed
    // or changed any of them.
    std::copy(std::begin(m_frames.buffers), std::end(m_frames.buffers), buffers);
    std::copy(std::begin(m_frames.byteCounts), std::end(m_frames.byteCounts), counts);

    ASSERT_EQ(S_OK, SaveFrames(m_frames.buffers, m_frames.byteCounts, &m_step));
    for (int k = 0; k < FRAME_COUNT; ++k) {
        EXPECT_EQ(buffers[k], m_frames.buffers[k]) << k;
        EXPECT_EQ(counts[k], m_frames.byteCounts[k]) << k;
        // All 64 bytes are checked, not only the counted ones.
        for (UINT32 i = 0; i < 64; ++i)
            ASSERT_EQ(Pattern(k, i), m_frames.buffers[k][i]) << k << ":" << i;
    }
}

class ExistingFrameFile : public SaveFramesTest, public ::testing::WithParamInterface<int> {};

TEST_P(ExistingFrameFile, StopsTheSaveThereAndIsLeftUnchanged)
{
    const int existing = GetParam();
    FillBurst(32, [](int) { return 32u; });
    // The save may start in any of the next seconds: that frame's name exists for each of them.
    const std::vector<BYTE> kept = {'k', 'e', 'p', 't'};
    std::vector<std::wstring> planted;
    // Eight planted copies cover start seconds from one before now to six after, so the frame's
    // name exists whichever second the save begins in.
    for (int second = -1; second <= 6; ++second) {
        planted.push_back(FrameFileName(SecondsFromNow(second), existing).GetString());
        const UniqueFileHandle file(CreateFileW(planted.back().c_str(), GENERIC_WRITE, 0, nullptr,
            CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_NE(INVALID_HANDLE_VALUE, file.Get());
        DWORD written = 0;
        WriteFile(file.Get(), kept.data(), static_cast<DWORD>(kept.size()), &written, nullptr);
    }

    EXPECT_EQ(HRESULT_FROM_WIN32(ERROR_FILE_EXISTS),
        SaveFrames(m_frames.buffers, m_frames.byteCounts, &m_step));
    EXPECT_EQ(2000 + existing, m_step);

    for (const std::wstring& name : planted)
        EXPECT_EQ(kept, ReadWholeFile(name));
    const std::vector<std::wstring> all = m_dir->Files(L"Velkor_*");
    // The planted files plus the frames before `existing` should be the only files, so no later
    // frame was written.
    ASSERT_EQ(planted.size() + static_cast<size_t>(existing), all.size());
    // With existing 0 no frame was saved and every planted file ends in _000, so there is no stem
    // to find.
    if (existing == 0)
        return;
    // Only the save's own frame 0 ends in _000, since the planted files end in the existing
    // frame's index.
    const std::vector<std::wstring> first = m_dir->Files(L"Velkor_*_000.raw");
    ASSERT_THAT(first, SizeIs(1));
    const std::wstring stem = first[0].substr(0, 23);
    for (int k = 0; k < FRAME_COUNT; ++k) {
        wchar_t tail[16];
        swprintf(tail, 16, L"%03d.raw", k);
        const std::wstring name = stem + tail;
        if (k < existing) {
            EXPECT_TRUE(HoldsFrame(name, k));
            EXPECT_TRUE(IsClosed(name)) << k;
        } else if (k > existing) {
            EXPECT_FALSE(Exists(name)) << k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AtFrame, ExistingFrameFile, ::testing::Values(0, 17));

}  // namespace
