// The frame file writer on a disk that fills up: a small file system that the test wrapper
// mounts and names in MORVANE_SMALL_DISK.
#include "SaveFramesTest.h"

#include <string>

namespace {

std::wstring SmallDisk()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"MORVANE_SMALL_DISK", path, MAX_PATH);
    // GetEnvironmentVariableW returns 0 when the variable is unset, and the needed size, at least
    // MAX_PATH, when the value does not fit. Either case gives an empty path.
    return length > 0 && length < MAX_PATH ? std::wstring(path, length) : std::wstring();
}

class SaveFramesOnAFullDisk : public SaveFramesTest {
protected:
    void SetUp() override
    {
        // Skips before the base SetUp, so no working directory is made on the default parent.
        if (SmallDisk().empty())
            GTEST_SKIP() << "MORVANE_SMALL_DISK is not set: no small file system was mounted";
        SaveFramesTest::SetUp();
    }
    // The working directory is created on the small file system.
    std::wstring Parent() const override { return SmallDisk(); }
};

TEST_F(SaveFramesOnAFullDisk, FailsAtTheFrameThatNoLongerFitsAndNeverReportsSuccess)
{
    // 50 frames of 64 KiB cannot fit in 1 MiB.
    FillBurst(65536, [](int) { return 65536u; });

    const HRESULT status = SaveFrames(m_frames.buffers, m_frames.byteCounts, &m_step);
    EXPECT_TRUE(FAILED(status)) << std::hex << status;
    // The step splits into stage and frame: 3017 means stage 3 at frame 17.
    const int step = m_step / 1000;
    const int frame = m_step % 1000;
    // A full disk may show up as a failed write (stage 3) or as a short one (stage 4).
    EXPECT_TRUE(step == 3 || step == 4) << "step " << m_step;
    EXPECT_GT(frame, 0) << "the first frame fits";
    if (step == 3) {
        EXPECT_EQ(FACILITY_WIN32, HRESULT_FACILITY(status)) << std::hex << status;
    } else {
        EXPECT_EQ(E_FAIL, status);
    }
    const std::vector<std::wstring> names = m_dir->Files(L"Velkor_*");
    // The failing frame's file exists too, possibly partial, but no later one does.
    ASSERT_EQ(static_cast<size_t>(frame) + 1, names.size());
    for (int k = 0; k < frame; ++k)
        EXPECT_TRUE(HoldsFrame(names[static_cast<size_t>(k)], k));
    for (const std::wstring& name : names)
        EXPECT_TRUE(IsClosed(name)) << std::string(name.begin(), name.end());
}

}  // namespace
