// The running executable's path and name, from which the class layer derives its own names.
#pragma once

#include <string>

// The full path of the executable without its extension ("C:\\Tools\\Morvane").
std::wstring ExecutablePathWithoutExtension();

// The executable's file name without its extension ("Morvane").
std::wstring ExecutableStem();
