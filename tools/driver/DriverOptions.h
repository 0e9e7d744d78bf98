// The driver's command line.
#pragma once

#include <windows.h>
#include <string>
#include <vector>

struct DriverOptions {
    std::wstring program;
    std::wstring workingDirectory;
    std::vector<std::wstring> environment;  // NAME=VALUE
    int presses = 1;
    DWORD timeoutMs = 60000;                // for each single wait
    std::wstring holdFile;                  // while a box shows, wait until this file exists
    std::wstring outputFile;
};

// Returns an empty string on success, else what is wrong with the command line.
std::wstring ParseDriverOptions(int argc, wchar_t** argv, DriverOptions& options);

extern const wchar_t DRIVER_USAGE[];
