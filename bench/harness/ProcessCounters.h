// The Wine process's own kernel counters (minor faults, peak resident size) read from /proc.
#pragma once

#include "UniqueHandles.h"

#include <windows.h>

#include <string>

// Wine opens files in the wineserver, where /proc/self is the server: the Linux pid of this
// process has to be given explicitly.
class ProcessCounters {
public:
    explicit ProcessCounters(DWORD unixPid);

    bool IsOpen() const { return m_stat && m_status; }
    // Field 10 of /proc/<pid>/stat; 0 when unreadable.
    ULONGLONG MinorFaults();
    // VmHWM of /proc/<pid>/status, in bytes; 0 when unreadable.
    ULONGLONG PeakResidentBytes();
    // The command name in /proc/<pid>/stat, to confirm that the pid is this process.
    std::string CommandName();

private:
    // Rereads the whole file from offset 0, which makes the kernel regenerate it.
    std::string Reread(HANDLE file);

    UniqueFileHandle m_stat;
    UniqueFileHandle m_status;
    char m_buffer[4096];
};
