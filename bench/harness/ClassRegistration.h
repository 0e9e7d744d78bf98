// One class object registered for this process, revoked when it goes out of scope.
#pragma once

#include <windows.h>
#include <objbase.h>

class ClassRegistration {
public:
    ClassRegistration() = default;
    ClassRegistration(const ClassRegistration&) = delete;
    ClassRegistration& operator=(const ClassRegistration&) = delete;
    ~ClassRegistration()
    {
        if (m_registered)
            CoRevokeClassObject(m_cookie);
    }

    HRESULT Register(REFCLSID classId, IUnknown* classObject)
    {
        const HRESULT hr = CoRegisterClassObject(
            classId, classObject, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie);
        m_registered = hr == S_OK;
        return hr;
    }

private:
    DWORD m_cookie = 0;
    bool m_registered = false;
};
