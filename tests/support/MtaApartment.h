// Keeps the calling thread in COM's multithreaded apartment, as the application does.
#pragma once

#include <objbase.h>

class MtaApartment {
public:
    MtaApartment() : m_status(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    MtaApartment(const MtaApartment&) = delete;
    MtaApartment& operator=(const MtaApartment&) = delete;
    ~MtaApartment()
    {
        if (SUCCEEDED(m_status))
            CoUninitialize();
    }

    HRESULT Status() const { return m_status; }

private:
    HRESULT m_status;
};
