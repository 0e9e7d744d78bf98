// Writes the driver's results as tab-separated lines, to stdout and optionally to a file.
#include "ResultWriter.h"

#include <cstdio>

namespace {

// Backslash is doubled too, so a real tab ("\t") and a backslash followed by t ("\\t") stay
// distinguishable.
std::wstring Escape(const std::wstring& field)
{
    std::wstring escaped;
    for (wchar_t c : field) {
        switch (c) {
        case L'\\': escaped += L"\\\\"; break;
        case L'\t': escaped += L"\\t"; break;
        case L'\n': escaped += L"\\n"; break;
        case L'\r': escaped += L"\\r"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

std::string ToUtf8(const std::wstring& text)
{
    // Converting zero characters would make WideCharToMultiByte fail, so empty text returns early.
    if (text.empty())
        return {};
    // The first call only measures the UTF-8 size; the second fills a string of that size.
    int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
        nullptr, nullptr);
    std::string utf8(size > 0 ? size : 0, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
        nullptr, nullptr);
    return utf8;
}

}  // namespace

DWORD ResultWriter::Open(const std::wstring& path)
{
    if (path.empty())
        return 0;
    // CREATE_ALWAYS truncates an existing file; FILE_SHARE_READ lets a watcher read it while it is
    // being written.
    m_file.Reset(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return m_file ? 0 : GetLastError();
}

void ResultWriter::Line(std::initializer_list<std::wstring> fields)
{
    std::wstring line;
    for (const std::wstring& field : fields) {
        if (!line.empty())
            line += L'\t';
        line += Escape(field);
    }
    // Each line ends with a bare LF.
    std::string bytes = ToUtf8(line) + "\n";

    // Flushed line by line: a watcher acts on each line while the driver waits.
    fwrite(bytes.data(), 1, bytes.size(), stdout);
    fflush(stdout);
    // The file gets the same bytes as stdout when Open succeeded with a path.
    if (m_file) {
        DWORD written = 0;
        WriteFile(m_file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    }
}
