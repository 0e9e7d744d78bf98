// The class layer's wide string, with printf-style formatting.
#pragma once

#include <string>

class CString {
public:
    CString() = default;
    CString(const wchar_t* text);

    // Raises CMemoryException when memory runs out; the old contents are then kept.
    void Format(const wchar_t* format, ...);

    int GetLength() const { return static_cast<int>(m_text.size()); }
    const wchar_t* GetString() const { return m_text.c_str(); }
    operator const wchar_t*() const { return m_text.c_str(); }

    bool operator==(const CString& other) const { return m_text == other.m_text; }
    bool operator!=(const CString& other) const { return m_text != other.m_text; }

private:
    std::wstring m_text;
};
