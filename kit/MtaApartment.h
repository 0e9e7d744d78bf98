// Membership of COM's multithreaded apartment for the length of a scope, where the tool, its
// tests and the bench run the capture. Left only if entering succeeded.
#pragma once

#include <objbase.h>

class MtaApartment {
public:
    MtaApartment() : m_status(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
    MtaApartment(const MtaApartment&) = delete;
    MtaApartment& operator=(const MtaApartment&) = delete;
    ~MtaApartment()
    {
        if (Entered())
            CoUninitialize();
    }

    // S_FALSE (the thread was a member already) counts: it too must be balanced.
    bool Entered() const { return SUCCEEDED(m_status); }
    HRESULT Status() const { return m_status; }

private:
    HRESULT m_status;
};
