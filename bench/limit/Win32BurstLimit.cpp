// The limit for one burst under the same Wine as ours: the same file calls with nothing around
// them. Fifty distinct committed buffers, then fifty new files (CreateFileW with CREATE_NEW, one
// WriteFile, CloseHandle), begun at the process age at which our harness began its save.
#include "FrameFileName.h"
#include "FrameSet.h"
#include "PerfClock.h"
#include "ProcessAge.h"
#include "UniqueHandles.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <memory>
#include <new>

namespace {

// Writes every frame to a new file of its own in the current directory, under our writer's
// names; false, with a message, on any failure.
bool WriteBurst(const std::unique_ptr<BYTE[]>* buffers, DWORD bytes)
{
    SYSTEMTIME utc;
    GetSystemTime(&utc);
    for (int k = 0; k < FRAME_COUNT; ++k) {
        const CString name = FrameFileName(utc, k);
        UniqueFileHandle file(CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
            FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            std::printf("FAIL create %d error=%lu\n", k, GetLastError());
            return false;
        }
        DWORD written = 0;
        const BOOL wrote = WriteFile(file.Get(), buffers[k].get(), bytes, &written, nullptr);
        if (!wrote || written != bytes) {
            std::printf("FAIL write %d error=%lu\n", k, GetLastError());
            return false;
        }
        // The close whose result counts, as in our writer.
        if (!CloseHandle(file.Detach())) {
            std::printf("FAIL close %d error=%lu\n", k, GetLastError());
            return false;
        }
    }
    return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const ProcessAge age;
    if (argc != 3) {
        std::printf("usage: Win32BurstLimit <frame bytes> <save at, seconds of process age>"
                    "  (run in a fresh directory)\n");
        return 2;
    }
    const DWORD frameBytes = static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10));
    const double saveAt = std::wcstod(argv[2], nullptr);
    if (!age.IsKnown()) {
        std::printf("FAIL process times error=%lu\n", GetLastError());
        return 1;
    }

    // Committed as ours are, zeroed when allocated.
    std::unique_ptr<BYTE[]> buffers[FRAME_COUNT];
    for (std::unique_ptr<BYTE[]>& buffer : buffers) {
        buffer.reset(new (std::nothrow) BYTE[frameBytes]());
        if (!buffer) {
            std::printf("FAIL out of memory\n");
            return 1;
        }
    }

    // Filled one by one at a steady pace up to the save, as the device fills ours, and busy in
    // between as our capture is: the memory this process leaves to the next run is then as
    // recently used as what ours leaves.
    const double loopStart = age.Seconds();
    for (int k = 0; k < FRAME_COUNT; ++k) {
        std::memset(buffers[k].get(), (k & 0x7F) | 1, frameBytes);
        const double due = loopStart + (saveAt - loopStart) * (k + 1) / FRAME_COUNT;
        while (age.Seconds() < due) {
        }
    }

    const double savedAt = age.Seconds();
    const LONGLONG writeStart = PerfClock::Now();
    if (!WriteBurst(buffers, frameBytes))
        return 1;
    const double writeSeconds = PerfClock::Seconds(writeStart, PerfClock::Now());

    std::printf("RESULT frame_bytes=%lu save_at_s=%.9f write_s=%.9f\n",
        static_cast<unsigned long>(frameBytes), savedAt, writeSeconds);
    return 0;
}
