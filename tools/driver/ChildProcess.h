// The program under test, started with its own working directory and environment.
#pragma once

#include "UniqueHandles.h"

#include <windows.h>
#include <string>
#include <vector>

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // A driver that gives up must not leave the program running behind it.
    ~ChildProcess();

    // overrides: "NAME=VALUE" entries that replace or extend the driver's own environment.
    // Returns the Windows error code, 0 on success.
    DWORD Start(const std::wstring& program, const std::wstring& workingDirectory,
        const std::vector<std::wstring>& overrides);

    DWORD Id() const { return m_processId; }
    bool HasEnded() const;
    bool WaitForEnd(DWORD milliseconds) const;
    DWORD ExitCode() const;

private:
    UniqueHandle m_process;
    DWORD m_processId = 0;
};
