// Finds the satellite resource module of the executable for the user's language.
#pragma once

#include <windows.h>

// Loads, as resources only, the first of <executable without extension><LLL>.dll that exists,
// where LLL is the three-letter abbreviation of the user's and then of the system's UI
// language. Null when neither loads; the caller frees what it returns.
HMODULE LoadSatelliteResources();
