// The writer's file operations on real files, every call recorded, failures injected where asked.
#include "RecordingFrameFiles.h"

#include <algorithm>
#include <utility>

RecordingFrameFiles::RecordingFrameFiles(
    std::vector<SYSTEMTIME> times, FileFaults faults, ScopedAllocationFaults* allocations)
    : m_times(std::move(times)), m_faults(faults), m_allocations(allocations)
{
}

// The read index is clamped to the last entry, so a one-element list answers the same time to
// every reading, while m_clockReads still counts each call.
void RecordingFrameFiles::GetSystemTime(SYSTEMTIME* utc)
{
    *utc = m_times[std::min(static_cast<size_t>(m_clockReads++), m_times.size() - 1)];
    // Frame 0 has no earlier Close to arm its name fault, so the clock reading arms it.
    if (m_faults.nameFailsAt == 0 && m_allocations != nullptr)
        m_allocations->FailNextAllocation();  // the next allocation is frame 0's name
}

HANDLE RecordingFrameFiles::CreateNew(const wchar_t* name)
{
    // The index is the count of names so far, so every call takes the next frame, whether or not
    // it succeeds, and the name is kept even on failure.
    const int frame = static_cast<int>(m_names.size());
    m_names.push_back(name);
    HANDLE file = INVALID_HANDLE_VALUE;
    // An injected failure never touches the disk. A createError of ERROR_SUCCESS leaves the writer
    // with no code to report.
    if (frame == m_faults.failCreateAt) {
        SetLastError(m_faults.createError);
    } else {
        file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
            nullptr);
        // The error is saved before the map insertion and set again afterwards, so the writer sees
        // CreateFileW's own error and not whatever the bookkeeping leaves.
        const DWORD error = GetLastError();
        if (file != INVALID_HANDLE_VALUE)
            m_openFrames[file] = frame;
        SetLastError(error);
    }
    // 0 starts the close count of a created file. -1 marks a frame with no file, which
    // UnbalancedCloses then skips.
    m_closes.push_back(file != INVALID_HANDLE_VALUE ? 0 : -1);
    return file;
}

BOOL RecordingFrameFiles::Write(HANDLE file, const BYTE* data, DWORD byteCount, DWORD* written)
{
    // The count is recorded before any fault, so WriteCounts holds one entry per call, failing
    // ones included.
    m_writeCounts.push_back(byteCount);
    const int frame = FrameOf(file);
    if (frame == m_faults.failWriteAt) {
        *written = 0;
        SetLastError(m_faults.writeError);
        return FALSE;
    }
    // WriteFile reports success with one byte fewer, so only a comparison of written against
    // byteCount can catch it. The byteCount > 0 guard keeps 0 - 1 from wrapping.
    if (frame == m_faults.shortWriteAt && byteCount > 0)
        return WriteFile(file, data, byteCount - 1, written, nullptr);
    return WriteFile(file, data, byteCount, written, nullptr);
}

BOOL RecordingFrameFiles::Close(HANDLE file)
{
    const int frame = FrameOf(file);
    // A handle that is not open, including one already closed, is counted and refused without
    // closing anything.
    if (frame < 0) {
        ++m_strayCloses;
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ++m_closes[static_cast<size_t>(frame)];
    // The entry is dropped so that a later file given the same handle value maps to its own frame.
    m_openFrames.erase(file);
    const BOOL closed = CloseHandle(file);
    BOOL result = closed;
    // The file is really closed here; only the result and the error say otherwise.
    if (frame == m_faults.failCloseAt) {
        SetLastError(m_faults.closeError);
        result = FALSE;
    } else if (closed) {
        SetLastError(CLOSE_LEAVES_ERROR);
    }
    // After frame n closes, the next allocation is frame n+1's name, so this arms nameFailsAt =
    // n+1.
    if (m_faults.nameFailsAt == frame + 1 && m_allocations != nullptr)
        m_allocations->FailNextAllocation();  // the next allocation is the next frame's name
    return result;
}

std::string RecordingFrameFiles::UnbalancedCloses() const
{
    std::string problems;
    for (size_t frame = 0; frame < m_closes.size(); ++frame) {
        const int closes = m_closes[frame];
        // Frames marked -1 are skipped. A created file closed twice gives "frame 3 closed 2 times;
        // ".
        if (closes >= 0 && closes != 1)
            problems += "frame " + std::to_string(frame) + " closed " + std::to_string(closes) + " times; ";
    }
    if (m_strayCloses != 0)
        problems += std::to_string(m_strayCloses) + " closes of unknown handles; ";
    return problems;
}

int RecordingFrameFiles::FrameOf(HANDLE file) const
{
    auto found = m_openFrames.find(file);
    return found == m_openFrames.end() ? -1 : found->second;
}

SYSTEMTIME UtcTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    // Zero-initialised, so the day of the week and the milliseconds stay 0.
    SYSTEMTIME time = {};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    return time;
}
