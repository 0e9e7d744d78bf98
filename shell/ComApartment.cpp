// Enters and leaves a COM apartment; S_FALSE (already a member) counts as entered.
#include "ComApartment.h"

#include <objbase.h>

ComApartment::ComApartment(DWORD concurrencyModel)
    : m_entered(SUCCEEDED(CoInitializeEx(nullptr, concurrencyModel)))
{
}

ComApartment::~ComApartment()
{
    if (m_entered)
        CoUninitialize();
}
