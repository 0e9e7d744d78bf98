// A fresh, empty directory made the current one while in scope; removed with its files after.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class TempWorkingDirectory {
public:
    explicit TempWorkingDirectory(const std::wstring& parent);
    TempWorkingDirectory(const TempWorkingDirectory&) = delete;
    TempWorkingDirectory& operator=(const TempWorkingDirectory&) = delete;
    ~TempWorkingDirectory();

    // The system's temporary directory.
    static std::wstring SystemTemp();

    bool IsCurrent() const { return m_isCurrent; }
    const std::wstring& Path() const { return m_path; }
    // The names in the directory that match the pattern, sorted.
    std::vector<std::wstring> Files(const wchar_t* pattern) const;

private:
    std::wstring m_previous;
    std::wstring m_path;
    bool m_created = false;
    bool m_isCurrent = false;
};
