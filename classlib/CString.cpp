// The string class: construction and formatting; running out of memory raises CMemoryException.
#include "CString.h"

#include "Exceptions.h"

#include <cstdarg>
#include <cstdio>
#include <new>

// A null text is stored as an empty string.
CString::CString(const wchar_t* text)
{
    try {
        m_text = text != nullptr ? text : L"";
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
}

void CString::Format(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    // Measured on a copy, because the arguments must be walked again for the write. The count
    // excludes the terminator.
    va_copy(measure, args);
    const int length = _vscwprintf(format, measure);
    va_end(measure);

    std::wstring text;
    bool outOfMemory = false;
    try {
        // A negative count from a bad format gives an empty string.
        text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    if (!outOfMemory && length > 0)
        _vsnwprintf(&text[0], text.size(), format, args);
    // The arguments are closed before any throw, and m_text changes only at the swap after it.
    va_end(args);

    if (outOfMemory)
        AfxThrowMemoryException();
    m_text.swap(text);
}
