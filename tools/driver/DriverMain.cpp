// Drives Morvane.exe as a user would, for the end-to-end tests and the headless run.
#include "DriverOptions.h"
#include "DriverSession.h"
#include "ResultWriter.h"

#include <cstdio>

int wmain(int argc, wchar_t** argv)
{
    DriverOptions options;
    std::wstring problem = ParseDriverOptions(argc, argv, options);
    if (!problem.empty()) {
        fwprintf(stderr, L"MorvaneDriver: %ls\n%ls", problem.c_str(), DRIVER_USAGE);
        return 1;
    }

    ResultWriter results;
    if (DWORD error = results.Open(options.outputFile)) {
        fwprintf(stderr, L"MorvaneDriver: cannot create %ls: Windows error %lu\n",
            options.outputFile.c_str(), error);
        return 1;
    }
    return DriverSession(options, results).Run();
}
