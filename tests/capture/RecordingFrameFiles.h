// The writer's file operations on real files, recorded, with failures injected where asked.
#pragma once

#include "AllocationFaults.h"
#include "SaveFrames.h"

#include <map>
#include <string>
#include <vector>

// Frame indices at which an operation fails, with the Windows error it then leaves; -1: never.
struct FileFaults {
    int failCreateAt = -1;
    DWORD createError = 0;
    int failWriteAt = -1;
    DWORD writeError = 0;
    int shortWriteAt = -1;  // one byte fewer is written, and reported, than asked for
    int failCloseAt = -1;   // the file is closed, but the call reports failure
    DWORD closeError = 0;
    int nameFailsAt = -1;   // the allocation for this frame's file name fails
};

class RecordingFrameFiles final : public FrameFileApi {
public:
    // What every successful Close leaves in GetLastError, to show who read it when.
    static constexpr DWORD CLOSE_LEAVES_ERROR = ERROR_NOT_SUPPORTED;

    // Call n of GetSystemTime answers times[n]; the last repeats.
    RecordingFrameFiles(std::vector<SYSTEMTIME> times, FileFaults faults = {},
        ScopedAllocationFaults* allocations = nullptr);

    void GetSystemTime(SYSTEMTIME* utc) override;
    HANDLE CreateNew(const wchar_t* name) override;
    BOOL Write(HANDLE file, const BYTE* data, DWORD byteCount, DWORD* written) override;
    BOOL Close(HANDLE file) override;

    int ClockReads() const { return m_clockReads; }
    const std::vector<std::wstring>& Names() const { return m_names; }
    const std::vector<DWORD>& WriteCounts() const { return m_writeCounts; }
    // Empty when every file that was created has been closed exactly once, and nothing else.
    std::string UnbalancedCloses() const;

private:
    int FrameOf(HANDLE file) const;  // -1 when the handle is not open

    std::vector<SYSTEMTIME> m_times;
    FileFaults m_faults;
    ScopedAllocationFaults* m_allocations;
    int m_clockReads = 0;
    std::vector<std::wstring> m_names;
    // Keyed by the open handle, as Windows reuses the value of a closed one.
    std::map<HANDLE, int> m_openFrames;
    std::vector<int> m_closes;  // by frame; -1 where no file was created
    int m_strayCloses = 0;
    std::vector<DWORD> m_writeCounts;
};

SYSTEMTIME UtcTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second);
