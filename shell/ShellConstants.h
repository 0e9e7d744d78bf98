// The texts and fixed values that the tool shows or hands to the class layer.
#pragma once

#include <windows.h>

constexpr wchar_t MORVANE_TITLE[] = L"Morvane";
constexpr wchar_t ALL_RIGHT_TEXT[] = L"All right";
constexpr wchar_t CAPTURE_ERROR_FORMAT[] = L"Capture error on step #%d, hres=0x%X";
constexpr wchar_t SAVE_ERROR_FORMAT[] = L"Save error on step #%d, hres=0x%X";
constexpr UINT FAILURE_BOX_FLAGS = MB_OK | MB_ICONWARNING;
constexpr UINT SUCCESS_BOX_FLAGS = MB_OK;

// After a successful save the wait cursor stays this long before the box.
constexpr DWORD SUCCESS_PAUSE_MS = 1000;

// The class layer's registry key name for the application's settings (none are kept).
constexpr wchar_t REGISTRY_KEY_NAME[] = L"Local AppWizard-Generated Applications";
