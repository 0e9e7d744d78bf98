// Membership of a COM apartment for the length of a scope; left only if entering succeeded.
#pragma once

#include <windows.h>

class ComApartment {
public:
    explicit ComApartment(DWORD concurrencyModel);
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment();

    bool Entered() const { return m_entered; }

private:
    bool m_entered;
};
