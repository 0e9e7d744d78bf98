// The program under test, started with its own working directory and environment.
#include "ChildProcess.h"

#include <memory>

namespace {

// Lets unique_ptr hand the block from GetEnvironmentStringsW back to the system.
struct EnvironmentStringsFree {
    void operator()(wchar_t* block) const { FreeEnvironmentStringsW(block); }
};

// The name part of "NAME=VALUE"; a leading '=' belongs to the name (per-drive entries).
std::wstring NameOf(const std::wstring& entry)
{
    // The search starts at index 1, so "=C:=C:\work" yields "=C:"; an entry without '=' is all
    // name.
    size_t equals = entry.find(L'=', 1);
    return entry.substr(0, equals);
}

bool SameName(const std::wstring& a, const std::wstring& b)
{
    // A case-insensitive ordinal match, so "Path" and "PATH" name the same variable.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
               static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The driver's environment with the overrides applied, as a CreateProcessW block.
std::vector<wchar_t> BuildEnvironment(const std::vector<std::wstring>& overrides)
{
    std::vector<std::wstring> entries;
    std::unique_ptr<wchar_t, EnvironmentStringsFree> current(GetEnvironmentStringsW());
    // The block is a run of null-terminated strings ended by an empty one; a null block yields no
    // entries.
    for (const wchar_t* p = current.get(); p != nullptr && *p != L'\0'; p += wcslen(p) + 1)
        entries.emplace_back(p);

    for (const std::wstring& change : overrides) {
        bool replaced = false;
        // Every entry with the name is replaced, duplicates included; an unmatched override is
        // appended.
        for (std::wstring& entry : entries) {
            if (SameName(NameOf(entry), NameOf(change))) {
                entry = change;
                replaced = true;
            }
        }
        if (!replaced)
            entries.push_back(change);
    }

    std::vector<wchar_t> block;
    for (const std::wstring& entry : entries) {
        block.insert(block.end(), entry.begin(), entry.end());
        block.push_back(L'\0');
    }
    // The second null ends the block.
    block.push_back(L'\0');
    return block;
}

}  // namespace

ChildProcess::~ChildProcess()
{
    // A process never started has no handle and is left alone; otherwise the wait lets it finish
    // ending before the handle is closed.
    if (m_process && !HasEnded()) {
        TerminateProcess(m_process.Get(), 1);
        WaitForSingleObject(m_process.Get(), 5000);
    }
}

DWORD ChildProcess::Start(const std::wstring& program, const std::wstring& workingDirectory,
    const std::vector<std::wstring>& overrides)
{
    // Only the quoted program path is passed as the command line; CreateProcessW needs a writable
    // buffer.
    std::wstring commandLine = L"\"" + program + L"\"";
    std::vector<wchar_t> environment = BuildEnvironment(overrides);

    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    // CREATE_UNICODE_ENVIRONMENT is required because the block holds wchar_t; an empty working
    // directory makes the child inherit the driver's.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
            CREATE_UNICODE_ENVIRONMENT, environment.data(),
            workingDirectory.empty() ? nullptr : workingDirectory.c_str(), &startup, &info))
        return GetLastError();

    // Only the process handle is kept; the thread handle closes when this scope ends.
    UniqueHandle thread(info.hThread);
    m_process.Reset(info.hProcess);
    m_processId = info.dwProcessId;
    return 0;
}

bool ChildProcess::HasEnded() const
{
    return WaitForEnd(0);
}

bool ChildProcess::WaitForEnd(DWORD milliseconds) const
{
    return WaitForSingleObject(m_process.Get(), milliseconds) == WAIT_OBJECT_0;
}

DWORD ChildProcess::ExitCode() const
{
    DWORD code = 0;
    // While the child runs this yields STILL_ACTIVE; on failure the error code is returned in
    // place of an exit code.
    if (!GetExitCodeProcess(m_process.Get(), &code))
        return GetLastError();
    return code;
}
