// A scratch working directory: made unique, entered, and removed with its files.
#include "TempWorkingDirectory.h"

#include "UniqueHandles.h"

#include <algorithm>

namespace {

std::wstring CurrentDirectory()
{
    // MAX_PATH wide characters are reserved; GetCurrentDirectoryW returns the copied length
    // without the terminator, or the needed size (at least the buffer size) when the path is
    // longer, or 0 on failure.
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(path.size()), &path[0]);
    // Only a length that fit is kept, so a longer path or a failed call gives an empty string.
    path.resize(length < path.size() ? length : 0);
    return path;
}

}  // namespace

TempWorkingDirectory::TempWorkingDirectory(const std::wstring& parent)
    : m_previous(CurrentDirectory())
{
    // Shared by every instance in the process, so each attempt takes a new number, as in
    // "morvane-4242-1", then "morvane-4242-2".
    static unsigned sequence = 0;
    std::wstring base = parent;
    if (!base.empty() && base.back() != L'\\')
        base += L'\\';
    // Unique across test programs run at once and across the tests of one program.
    for (int attempt = 0; attempt < 100 && !m_created; ++attempt) {
        m_path = base + L"morvane-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
            std::to_wstring(++sequence);
        m_created = CreateDirectoryW(m_path.c_str(), nullptr) != FALSE;
    }
    // The directory is entered only if it was created; IsCurrent() reports the result.
    m_isCurrent = m_created && SetCurrentDirectoryW(m_path.c_str()) != FALSE;
}

TempWorkingDirectory::~TempWorkingDirectory()
{
    // The previous directory is restored first, so the scratch directory is no longer current when
    // it is removed.
    if (m_isCurrent)
        SetCurrentDirectoryW(m_previous.c_str());
    if (!m_created)
        return;
    for (const std::wstring& name : Files(L"*"))
        DeleteFileW((m_path + L"\\" + name).c_str());
    // RemoveDirectoryW needs an empty directory, hence the file deletion before it.
    RemoveDirectoryW(m_path.c_str());
}

std::wstring TempWorkingDirectory::SystemTemp()
{
    wchar_t path[MAX_PATH + 1];
    // GetTempPathW returns a path ending in a backslash, or a size above MAX_PATH if it did not
    // fit, or 0 on failure; both of the last two give an empty string.
    const DWORD length = GetTempPathW(MAX_PATH + 1, path);
    return std::wstring(path, length <= MAX_PATH ? length : 0);
}

std::vector<std::wstring> TempWorkingDirectory::Files(const wchar_t* pattern) const
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const UniqueFindHandle search(FindFirstFileW((m_path + L"\\" + pattern).c_str(), &found));
    if (!search)
        return names;
    do {
        // Subdirectories, including "." and "..", are skipped.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            names.push_back(found.cFileName);
    } while (FindNextFileW(search.Get(), &found));
    // Ordering is by wchar_t value, so "B.txt" sorts before "a.txt".
    std::sort(names.begin(), names.end());
    return names;
}
