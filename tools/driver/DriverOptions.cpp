// The driver's command line.
#include "DriverOptions.h"

#include <cwchar>

// Printed after the problem when parsing fails.
const wchar_t DRIVER_USAGE[] =
    L"usage: MorvaneDriver [--cwd DIR] [--env NAME=VALUE]... [--presses N] [--timeout SECONDS]\n"
    L"                     [--hold FILE] [--out FILE] PROGRAM\n"
    L"Starts PROGRAM, presses START N times (default 1, may be 0), reads and dismisses each\n"
    L"message box, closes the main window with its close box and waits for the program to end.\n"
    L"Every wait gives up after the timeout (default 60 s). Prints one line per event:\n"
    L"  DIALOG<TAB>title<TAB>button text\n"
    L"  BOX<TAB>title<TAB>icon|noicon<TAB>modal|modeless<TAB>text\n"
    L"  EXIT<TAB>exit code\n"
    L"  ERROR<TAB>what went wrong (exit status 2)\n";

namespace {

bool ParseNumber(const wchar_t* text, long minimum, long maximum, long& value)
{
    wchar_t* end = nullptr;
    value = wcstol(text, &end, 10);
    // Empty text, trailing characters such as "12x", and values outside the range are rejected;
    // wcstol does accept leading spaces and a sign.
    return end != text && *end == L'\0' && value >= minimum && value <= maximum;
}

}  // namespace

std::wstring ParseDriverOptions(int argc, wchar_t** argv, DriverOptions& options)
{
    // Options and the program may come in any order; repeated options overwrite, except --env,
    // which accumulates.
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i];
        // An option given last, without its value, falls through to the "unknown or incomplete
        // option" branch.
        bool hasValue = i + 1 < argc;
        long number = 0;
        if (arg == L"--cwd" && hasValue) {
            options.workingDirectory = argv[++i];
        } else if (arg == L"--env" && hasValue) {
            std::wstring entry = argv[++i];
            // The '=' must follow at least one character, so "=X" is refused and "A=" accepted,
            // matching how the driver splits names.
            if (entry.find(L'=', 1) == std::wstring::npos)
                return L"--env needs NAME=VALUE: " + entry;
            options.environment.push_back(entry);
        } else if (arg == L"--presses" && hasValue) {
            if (!ParseNumber(argv[++i], 0, 1000, number))
                return L"--presses needs a count from 0 to 1000";
            options.presses = static_cast<int>(number);
        } else if (arg == L"--timeout" && hasValue) {
            if (!ParseNumber(argv[++i], 1, 3600, number))
                return L"--timeout needs seconds from 1 to 3600";
            // 3600 seconds gives 3,600,000 ms, well within a DWORD.
            options.timeoutMs = static_cast<DWORD>(number) * 1000;
        } else if (arg == L"--hold" && hasValue) {
            options.holdFile = argv[++i];
        } else if (arg == L"--out" && hasValue) {
            options.outputFile = argv[++i];
        } else if (arg.rfind(L"--", 0) == 0) {
            return L"unknown or incomplete option: " + arg;
        } else if (options.program.empty()) {
            options.program = arg;
        } else {
            return L"more than one program: " + arg;
        }
    }
    if (options.program.empty())
        return L"no program given";
    // An empty string means success.
    return {};
}
