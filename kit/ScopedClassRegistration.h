// Registers a class object for this process while in scope (CoRegisterClassObject).
#pragma once

#include <objbase.h>

// Registers classObject under clsid for in-process, multiple-use activation while in scope, and
// revokes it at destruction only if registering succeeded. m_cookie is declared before m_status,
// so its zero initialisation comes before CoRegisterClassObject writes through &m_cookie.
class ScopedClassRegistration {
public:
    ScopedClassRegistration(REFCLSID clsid, IUnknown* classObject)
        : m_status(CoRegisterClassObject(
              clsid, classObject, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie))
    {
    }
    ScopedClassRegistration(const ScopedClassRegistration&) = delete;
    ScopedClassRegistration& operator=(const ScopedClassRegistration&) = delete;
    ~ScopedClassRegistration()
    {
        if (SUCCEEDED(m_status))
            CoRevokeClassObject(m_cookie);
    }

    HRESULT Status() const { return m_status; }

private:
    DWORD m_cookie = 0;
    HRESULT m_status;
};
