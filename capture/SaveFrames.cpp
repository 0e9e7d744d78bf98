// The frame file writer: one new raw file per frame, named from the UTC time saving began.
#include "SaveFrames.h"

#include "FrameFileName.h"
#include "UniqueAny.h"

namespace {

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

// Closes through the writer's file operations on the paths that fail; the normal path detaches
// the handle for the close whose result it checks.
struct FrameFileTraits {
    using Type = HANDLE;
    static Type Empty() { return INVALID_HANDLE_VALUE; }
    void Close(Type file) const { files->Close(file); }

    FrameFileApi* files;
};
using UniqueFrameFile = UniqueAny<FrameFileTraits>;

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

        UniqueFrameFile file(files.CreateNew(name), FrameFileTraits{&files});
        *stepCode = STEP_CREATE_FILE + k;
        if (!file)
            return LastErrorStatus();

        *stepCode = STEP_WRITE_FILE + k;
        DWORD written = 0;
        // The error is read before the scoped close can overwrite it.
        if (!files.Write(file.Get(), buffers[k], byteCounts[k], &written))
            return LastErrorStatus();

        *stepCode = STEP_CHECK_WRITTEN + k;
        if (written < byteCounts[k])
            return E_FAIL;  // a partial write is not continued

        *stepCode = STEP_CLOSE_FILE + k;
        if (!files.Close(file.Detach()))
            return LastErrorStatus();
    }

    *stepCode = STEP_COMPLETED;
    return S_OK;
}
