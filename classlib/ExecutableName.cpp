// Reads the executable's path once per call; the names are cut from it.
#include "ExecutableName.h"

#include <windows.h>

namespace {

std::wstring ExecutablePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::wstring();
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);  // truncated: try a larger buffer
    }
}

// Where the file name starts, after the last separator.
size_t FileNameStart(const std::wstring& path)
{
    const size_t separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? 0 : separator + 1;
}

std::wstring WithoutExtension(const std::wstring& path)
{
    const size_t dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || dot < FileNameStart(path))
        return path;
    return path.substr(0, dot);
}

}  // namespace

std::wstring ExecutablePathWithoutExtension()
{
    return WithoutExtension(ExecutablePath());
}

std::wstring ExecutableStem()
{
    const std::wstring path = ExecutablePathWithoutExtension();
    return path.substr(FileNameStart(path));
}
