// The application object: the process's main thread, its resources and its settings' names.
#pragma once

#include "CommandIds.h"
#include "CString.h"
#include "ModuleState.h"
#include "UniqueHandles.h"
#include "WinThread.h"

class CWinApp : public CWinThread {
public:
    // Enters itself as the process's application object.
    CWinApp();
    ~CWinApp() override;

    // Takes the resources from a satellite module for the user's language, if there is one.
    BOOL InitInstance() override;
    // Frees the satellite module.
    int ExitInstance() override;

    // The help command's default handler.
    void OnHelp();

    // The names that settings would be kept under (HKCU\Software\<key>\<profile>).
    const CString& GetRegistryKey() const { return m_registryKey; }
    const CString& GetProfileName() const { return m_profileName; }

protected:
    // Records the key, and the executable's name less its extension as the application's
    // own subkey. Nothing is read or written in the registry.
    void SetRegistryKey(LPCWSTR key);

    // What a help request does. The tool has no help content: it only beeps.
    virtual void ShowHelp();

    DECLARE_MESSAGE_MAP()

private:
    UniqueModule m_satellite;
    CString m_registryKey;
    CString m_profileName;
};
