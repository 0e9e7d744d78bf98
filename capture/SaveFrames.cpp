// The frame file writer: one new raw file per frame, named from the UTC time saving began.
#include "SaveFrames.h"

#include "FrameFileName.h"

namespace {

constexpr StepCode STEP_SAVE_BEGUN = 1000;
constexpr StepCode STEP_CREATE = 2000;
constexpr StepCode STEP_WRITE = 3000;
constexpr StepCode STEP_CHECK = 4000;
constexpr StepCode STEP_CLOSE = 5000;

class Win32FrameFiles final : public FrameFileApi {
public:
    void GetSystemTime(SYSTEMTIME* utc) override { ::GetSystemTime(utc); }
    HANDLE CreateNew(const wchar_t* name) override
    {
        // CREATE_NEW: an existing file is never overwritten.
        return CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
            nullptr);
    }
    BOOL Write(HANDLE file, const BYTE* data, DWORD byteCount, DWORD* written) override
    {
        return WriteFile(file, data, byteCount, written, nullptr);
    }
    BOOL Close(HANDLE file) override { return CloseHandle(file); }
};

// Read right after the failed call. A failure that left no code must not convert to S_OK.
HRESULT LastErrorStatus()
{
    const DWORD error = GetLastError();
    return HRESULT_FROM_WIN32(error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE);
}

// Closes the file on every path; Close() is the checked close of the normal path.
class ScopedFrameFile {
public:
    ScopedFrameFile(FrameFileApi& files, HANDLE handle) : m_files(files), m_handle(handle) {}
    ScopedFrameFile(const ScopedFrameFile&) = delete;
    ScopedFrameFile& operator=(const ScopedFrameFile&) = delete;
    ~ScopedFrameFile()
    {
        if (IsOpen())
            m_files.Close(m_handle);
    }

    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return m_handle; }
    BOOL Close()
    {
        HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return m_files.Close(handle);
    }

private:
    FrameFileApi& m_files;
    HANDLE m_handle;
};

}  // namespace

HRESULT SaveFrames(BYTE* const* buffers, const UINT32* byteCounts, StepCode* stepCode)
{
    Win32FrameFiles files;
    return SaveFrames(files, buffers, byteCounts, stepCode);
}

HRESULT SaveFrames(FrameFileApi& files, BYTE* const* buffers, const UINT32* byteCounts,
    StepCode* stepCode)
{
    *stepCode = STEP_SAVE_BEGUN;
    // Read once: every file of the burst shares the stem.
    SYSTEMTIME startUtc;
    files.GetSystemTime(&startUtc);

    for (int k = 0; k < FRAME_COUNT; ++k) {
        const CString name = FrameFileName(startUtc, k);

        ScopedFrameFile file(files, files.CreateNew(name));
        *stepCode = STEP_CREATE + k;
        if (!file.IsOpen())
            return LastErrorStatus();

        *stepCode = STEP_WRITE + k;
        DWORD written = 0;
        // The error is read before the scoped close can overwrite it.
        if (!files.Write(file.Get(), buffers[k], byteCounts[k], &written))
            return LastErrorStatus();

        *stepCode = STEP_CHECK + k;
        if (written < byteCounts[k])
            return E_FAIL;  // a partial write is not continued

        *stepCode = STEP_CLOSE + k;
        if (!file.Close())
            return LastErrorStatus();
    }

    *stepCode = STEP_COMPLETED;
    return S_OK;
}
