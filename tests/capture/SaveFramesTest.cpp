// The writer fixture: a patterned burst, a fresh working directory, and reading the files back.
#include "SaveFramesTest.h"

#include "UniqueHandles.h"

void SaveFramesTest::SetUp()
{
    // Each test gets a new working directory under Parent(). It must be current so that relative
    // file names land in it.
    m_dir = std::make_unique<TempWorkingDirectory>(Parent());
    ASSERT_TRUE(m_dir->IsCurrent());
}

void SaveFramesTest::FillBurst(UINT32 bufferSize, const std::function<UINT32(int frame)>& countOf)
{
    for (int k = 0; k < FRAME_COUNT; ++k) {
        m_frames.buffers[k] = new BYTE[bufferSize];
        for (UINT32 i = 0; i < bufferSize; ++i)
            m_frames.buffers[k][i] = Pattern(k, i);
        // The count may be less than the buffer size. Only the first count bytes are the frame's
        // data.
        m_frames.byteCounts[k] = countOf(k);
    }
}

::testing::AssertionResult SaveFramesTest::HoldsFrame(const std::wstring& name, int frame) const
{
    const std::optional<std::vector<BYTE>> contents = ReadWholeFile(name);
    if (!contents)
        return ::testing::AssertionFailure() << "frame " << frame << ": no file";
    // The file must equal the frame's first byteCounts bytes, no more and no fewer.
    const std::vector<BYTE> expected(
        m_frames.buffers[frame], m_frames.buffers[frame] + m_frames.byteCounts[frame]);
    if (*contents != expected) {
        return ::testing::AssertionFailure() << "frame " << frame << ": " << contents->size()
                                             << " bytes, expected " << expected.size();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SaveFramesTest::IsClosed(const std::wstring& name)
{
    // Share mode 0 fails with a sharing violation while any other handle is still open, so success
    // means the file was closed.
    const UniqueFileHandle file(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return ::testing::AssertionFailure() << "cannot open alone, error " << GetLastError();
    return ::testing::AssertionSuccess();
}

std::optional<std::vector<BYTE>> SaveFramesTest::ReadWholeFile(const std::wstring& name)
{
    // Returns nullopt when the file cannot be opened. Reading stops at end of file, where ReadFile
    // gives 0 bytes, or on failure.
    const UniqueFileHandle file(CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return std::nullopt;
    std::vector<BYTE> contents;
    BYTE chunk[4096];
    DWORD read = 0;
    while (ReadFile(file.Get(), chunk, sizeof chunk, &read, nullptr) && read > 0)
        contents.insert(contents.end(), chunk, chunk + read);
    return contents;
}

bool SaveFramesTest::Exists(const std::wstring& name)
{
    // Any attributes at all mean something with that name exists.
    return GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
}
