// This thread's COM apartment for the length of a scope; the tool uses the multithreaded one.
#pragma once

#include <windows.h>
#include <objbase.h>

class ComApartment {
public:
    ComApartment() : m_status(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment()
    {
        if (SUCCEEDED(m_status))
            CoUninitialize();
    }

    HRESULT Status() const { return m_status; }

private:
    HRESULT m_status;
};
