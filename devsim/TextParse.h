// Strict parsing of the configuration texts: anything unexpected is refused, never guessed.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// Without leading and trailing spaces and tabs.
std::wstring_view Trim(std::wstring_view text);

// The pieces between separators, trimmed; an empty text gives one empty piece.
std::vector<std::wstring_view> Split(std::wstring_view text, wchar_t separator);

// The trimmed pieces before and after the only separator, or nothing if there is not exactly one.
std::optional<std::pair<std::wstring_view, std::wstring_view>> SplitPair(
    std::wstring_view text, wchar_t separator);

// Decimal digits, or 0x followed by hex digits, no larger than maximum.
std::optional<UINT64> ParseUnsigned(std::wstring_view text, UINT64 maximum);

// As ParseUnsigned, with an optional leading minus, within the signed 32-bit range.
std::optional<INT32> ParseInt32(std::wstring_view text);
