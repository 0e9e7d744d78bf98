// Reads /proc/<pid>/stat and /proc/<pid>/status through handles kept open for the whole run.
#include "ProcessCounters.h"

#include <cstdlib>
#include <cstring>

namespace {

UniqueFileHandle OpenProcFile(DWORD unixPid, const wchar_t* leaf)
{
    const std::wstring path = L"Z:\\proc\\" + std::to_wstring(unixPid) + L"\\" + leaf;
    return UniqueFileHandle(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

}  // namespace

ProcessCounters::ProcessCounters(DWORD unixPid)
    : m_stat(OpenProcFile(unixPid, L"stat")), m_status(OpenProcFile(unixPid, L"status"))
{
}

std::string ProcessCounters::Reread(HANDLE file)
{
    // A positioned read: the kernel regenerates a /proc file read from offset 0.
    OVERLAPPED at{};
    DWORD got = 0;
    if (!ReadFile(file, m_buffer, sizeof m_buffer - 1, &got, &at))
        return {};
    return std::string(m_buffer, got);
}

ULONGLONG ProcessCounters::MinorFaults()
{
    if (!m_stat)
        return 0;
    const std::string stat = Reread(m_stat.Get());
    // The command name may hold spaces and parentheses: count fields after the last ')'.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    const char* p = stat.c_str() + close + 1;
    // state ppid pgrp session tty_nr tpgid flags minflt: minflt is the eighth.
    for (int field = 0; field < 7; ++field) {
        while (*p == ' ')
            ++p;
        while (*p != ' ' && *p != '\0')
            ++p;
    }
    return std::strtoull(p, nullptr, 10);
}

ULONGLONG ProcessCounters::PeakResidentBytes()
{
    if (!m_status)
        return 0;
    const std::string status = Reread(m_status.Get());
    const size_t at = status.find("VmHWM:");
    if (at == std::string::npos)
        return 0;
    return std::strtoull(status.c_str() + at + 6, nullptr, 10) * 1024;  // reported in kB
}

std::string ProcessCounters::CommandName()
{
    if (!m_stat)
        return {};
    const std::string stat = Reread(m_stat.Get());
    const size_t open = stat.find('(');
    const size_t close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return {};
    return stat.substr(open + 1, close - open - 1);
}
