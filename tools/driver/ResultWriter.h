// Writes the driver's results as tab-separated lines, to stdout and optionally to a file.
#pragma once

#include "UniqueHandles.h"

#include <initializer_list>
#include <string>

class ResultWriter {
public:
    // An empty path writes to stdout only. Returns the Windows error code, 0 on success.
    DWORD Open(const std::wstring& path);
    // Tabs, newlines and backslashes inside a field are escaped, so each result is one line.
    void Line(std::initializer_list<std::wstring> fields);

private:
    UniqueFileHandle m_file;
};
