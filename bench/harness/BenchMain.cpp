// The burst benchmark's harness: one capture and one save on the simulated device, timed in
// process, printed as one line of key=value pairs for bench/run.sh.
#include "CaptureDevice.h"
#include "CaptureFrames.h"
#include "MtaApartment.h"
#include "ScopedClassRegistration.h"
#include "DeviceServer.h"
#include "FrameSet.h"
#include "LoopProbe.h"
#include "PerfClock.h"
#include "ProcessAge.h"
#include "ProbeFactory.h"
#include "ProcessCounters.h"
#include "SaveFrames.h"

#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// Set by the launching shell to its own pid, which Wine keeps through exec.
DWORD UnixPidFromEnvironment()
{
    wchar_t text[32] = {};
    if (GetEnvironmentVariableW(L"BENCH_UNIX_PID", text, 32) == 0)
        return 0;
    return static_cast<DWORD>(std::wcstoul(text, nullptr, 10));
}

// A lookup of a name that does not exist: it shows in an strace of the process as a
// boundary between the phases, and costs nothing inside them.
void TraceMark(const wchar_t* name)
{
    const std::wstring path = std::wstring(L"Z:\\tmp\\morvane-bench-mark-") + name;
    GetFileAttributesW(path.c_str());
}

int Fail(const char* what, StepCode step, HRESULT hr)
{
    std::printf("FAIL %s step=%d hr=0x%08lX\n", what, static_cast<int>(step),
        static_cast<unsigned long>(hr));
    return 1;
}

// Pages committed and then touched one by one: proves that the fault counter sees this process.
LONGLONG FaultsOfTouching(ProcessCounters& counters, SIZE_T bytes)
{
    BYTE* block = static_cast<BYTE*>(VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE,
        PAGE_READWRITE));
    if (block == nullptr)
        return -1;
    const ULONGLONG before = counters.MinorFaults();
    for (SIZE_T at = 0; at < bytes; at += 4096)
        block[at] = 1;
    const ULONGLONG after = counters.MinorFaults();
    VirtualFree(block, 0, MEM_RELEASE);
    return static_cast<LONGLONG>(after - before);
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const ProcessAge age;
    if (argc != 2) {
        std::printf("usage: MorvaneBench <device server dll>  (run in a fresh directory)\n");
        return 2;
    }

    ProcessCounters counters(UnixPidFromEnvironment());
    MtaApartment apartment;
    if (FAILED(apartment.Status()))
        return Fail("apartment", 0, apartment.Status());

    DeviceServer server;
    HRESULT hr = server.Load(argv[1]);
    if (hr != S_OK)
        return Fail("load", 0, hr);

    LoopProbe probe(counters);
    ComPtr<IClassFactory> factory;
    factory.Attach(new ProbeFactory(server.Factory(), probe));
    const ScopedClassRegistration registration(CLSID_DeviceEnumerator, factory.Get());
    if (registration.Status() != S_OK)
        return Fail("register", 0, registration.Status());

    // What one read of the fault counter costs, and whether it faults itself.
    const LONGLONG sampleStart = PerfClock::Now();
    const ULONGLONG sampleFaults0 = counters.MinorFaults();
    const ULONGLONG sampleFaults1 = counters.MinorFaults();
    const double sampleSeconds = PerfClock::Seconds(sampleStart, PerfClock::Now()) / 2;

    FrameSet frames;
    StepCode step = 0;
    TraceMark(L"capture-begin");
    const ULONGLONG captureFaults0 = counters.MinorFaults();
    const LONGLONG captureStart = PerfClock::Now();
    hr = CaptureFrames(frames.buffers, frames.byteCounts, &step);
    const LONGLONG captureEnd = PerfClock::Now();
    const ULONGLONG captureFaults1 = counters.MinorFaults();
    TraceMark(L"capture-end");
    if (hr != S_OK)
        return Fail("capture", step, hr);

    step = 0;
    TraceMark(L"save-begin");
    const ULONGLONG saveFaults0 = counters.MinorFaults();
    const double saveAt = age.IsKnown() ? age.Seconds() : -1.0;
    const LONGLONG saveStart = PerfClock::Now();
    hr = SaveFrames(frames.buffers, frames.byteCounts, &step);
    const LONGLONG saveEnd = PerfClock::Now();
    const ULONGLONG saveFaults1 = counters.MinorFaults();
    TraceMark(L"save-end");
    if (hr != S_OK)
        return Fail("save", step, hr);

    // The writer's cost per file without data, in a directory of its own.
    double emptySeconds = -1;
    if (CreateDirectoryW(L"empty", nullptr) && SetCurrentDirectoryW(L"empty")) {
        const UINT32 noBytes[FRAME_COUNT] = {};
        step = 0;
        TraceMark(L"empty-begin");
        const LONGLONG emptyStart = PerfClock::Now();
        hr = SaveFrames(frames.buffers, noBytes, &step);
        const LONGLONG emptyEnd = PerfClock::Now();
        TraceMark(L"empty-end");
        if (hr != S_OK)
            return Fail("empty save", step, hr);
        emptySeconds = PerfClock::Seconds(emptyStart, emptyEnd);
    }

    // Peaks while the burst is still held, before anything is freed.
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    K32GetProcessMemoryInfo(GetCurrentProcess(),
        reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
    const ULONGLONG peakResident = counters.PeakResidentBytes();

    ULONGLONG burstBytes = 0;
    for (UINT32 count : frames.byteCounts)
        burstBytes += count;
    frames.FreeBuffers();

    std::printf("RESULT frame_bytes=%lu burst_bytes=%llu", static_cast<unsigned long>(frames.byteCounts[0]),
        burstBytes);
    std::printf(" capture_s=%.9f save_at_s=%.9f save_s=%.9f empty_save_s=%.9f",
        PerfClock::Seconds(captureStart, captureEnd), saveAt,
        PerfClock::Seconds(saveStart, saveEnd), emptySeconds);
    const bool probed = probe.Reached(LoopProbe::LAST_FRAME_RETURNED);
    std::printf(" probed=%d alloc_s=%.9f alloc_faults=%lld loop_s=%.9f loop_faults=%lld",
        probed ? 1 : 0, probed ? probe.Seconds(LoopProbe::FORMAT_RETURNED, LoopProbe::START_ASKED) : -1.0,
        probed ? probe.Faults(LoopProbe::FORMAT_RETURNED, LoopProbe::START_ASKED) : -1LL,
        probed ? probe.Seconds(LoopProbe::START_RETURNED, LoopProbe::LAST_FRAME_RETURNED) : -1.0,
        probed ? probe.Faults(LoopProbe::START_RETURNED, LoopProbe::LAST_FRAME_RETURNED) : -1LL);
    std::printf(" capture_faults=%lld save_faults=%lld sample_s=%.9f sample_faults=%lld",
        static_cast<LONGLONG>(captureFaults1 - captureFaults0),
        static_cast<LONGLONG>(saveFaults1 - saveFaults0), sampleSeconds,
        static_cast<LONGLONG>(sampleFaults1 - sampleFaults0));
    std::printf(" vm_hwm=%llu peak_working_set=%llu peak_pagefile=%llu private=%llu win_faults=%lu",
        peakResident, static_cast<ULONGLONG>(memory.PeakWorkingSetSize),
        static_cast<ULONGLONG>(memory.PeakPagefileUsage), static_cast<ULONGLONG>(memory.PrivateUsage),
        static_cast<unsigned long>(memory.PageFaultCount));
    std::printf(" check_faults_1mib=%lld comm=%s\n", FaultsOfTouching(counters, 1 << 20),
        counters.IsOpen() ? counters.CommandName().c_str() : "-");
    return 0;
}
