// The Windows handles the project owns, each an alias of UniqueAny with its close function.
#pragma once

#include "UniqueAny.h"

#include <windows.h>

namespace HandleTraits {

// Process, thread and event handles: null when there is none.
struct Kernel {
    using Type = HANDLE;
    static Type Empty() { return nullptr; }
    static void Close(Type handle) { CloseHandle(handle); }
};

// What CreateFileW returns: INVALID_HANDLE_VALUE when there is none.
struct File {
    using Type = HANDLE;
    static Type Empty() { return INVALID_HANDLE_VALUE; }
    static void Close(Type handle) { CloseHandle(handle); }
};

struct RegKey {
    using Type = HKEY;
    static Type Empty() { return nullptr; }
    static void Close(Type key) { RegCloseKey(key); }
};

struct Module {
    using Type = HMODULE;
    static Type Empty() { return nullptr; }
    static void Close(Type module) { FreeLibrary(module); }
};

// What FindFirstFileW returns.
struct Find {
    using Type = HANDLE;
    static Type Empty() { return INVALID_HANDLE_VALUE; }
    static void Close(Type search) { FindClose(search); }
};

}  // namespace HandleTraits

using UniqueHandle = UniqueAny<HandleTraits::Kernel>;
using UniqueFileHandle = UniqueAny<HandleTraits::File>;
using UniqueRegKey = UniqueAny<HandleTraits::RegKey>;
using UniqueModule = UniqueAny<HandleTraits::Module>;
using UniqueFindHandle = UniqueAny<HandleTraits::Find>;
