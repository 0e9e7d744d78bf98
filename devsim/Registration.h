// Writes and removes the server's registry entries for regsvr32.
#pragma once

#include <windows.h>

// Under HKEY_LOCAL_MACHINE\Software\Classes: COM resolves classes from the machine-wide ones.
HRESULT RegisterServer();
// Removes the values it wrote, then every key of them that is left empty; absent ones are fine.
HRESULT UnregisterServer();
