// Reads the DEVSIM_ environment variables into the simulated device's behaviour.
#include "DevSimConfig.h"

#include "TextParse.h"

#include <string>

namespace {

// The variable's value, or nothing when it is not set.
std::optional<std::wstring> ReadVariable(const wchar_t* name)
{
    // The buffer starts at 64 characters and grows to whatever size the system reports.
    std::wstring value(64, L'\0');
    for (;;) {
        // Clearing the error first tells the two zero returns apart: ERROR_ENVVAR_NOT_FOUND means
        // the variable is unset, anything else means it is set but empty.
        SetLastError(ERROR_SUCCESS);
        const DWORD length =
            GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (length == 0) {
            if (GetLastError() == ERROR_ENVVAR_NOT_FOUND)
                return std::nullopt;
            return std::wstring();  // set, but empty
        }
        // When the buffer was large enough, the length excludes the terminator. For example,
        // "1280" gives 4 and the value is cut to four characters.
        if (length < value.size()) {
            value.resize(length);
            return value;
        }
        // A value of 100 characters returns 101, so the buffer grows to 101 and the variable is
        // read again. A value that grew between reads takes another pass.
        value.resize(length);  // the size needed, terminator included
    }
}

std::optional<std::vector<SimDevice>> ParseDevices(std::wstring_view text)
{
    std::vector<SimDevice> devices;
    // A blank value or "none" gives an empty list. Because Apply stores any parsed result, this
    // replaces the default single device.
    text = Trim(text);
    if (text.empty() || text == L"none")
        return devices;
    // One malformed piece rejects the whole variable, so "5:1,x" leaves the default list.
    // "5:1,5:0" gives two devices of kind 5, the second with availability 0.
    for (std::wstring_view piece : Split(text, L',')) {
        const auto kindAndAvailability = SplitPair(piece, L':');
        if (!kindAndAvailability)
            return std::nullopt;
        const std::optional<INT32> kind = ParseInt32(kindAndAvailability->first);
        const std::optional<INT32> availability = ParseInt32(kindAndAvailability->second);
        if (!kind || !availability)
            return std::nullopt;
        devices.push_back({*kind, *availability});
    }
    return devices;
}

// "INDEX:VALUE" pairs separated by commas; a later pair for the same index wins.
std::optional<std::map<UINT64, UINT32>> ParseIndexMap(std::wstring_view text)
{
    std::map<UINT64, UINT32> values;
    if (Trim(text).empty())
        return values;
    for (std::wstring_view piece : Split(text, L',')) {
        const auto indexAndValue = SplitPair(piece, L':');
        if (!indexAndValue)
            return std::nullopt;
        // Indexes are parsed against the full 64-bit range and values against 0xFFFFFFFF, so the
        // UINT32 cast below keeps the parsed number. For example, "3:0,7:512" maps frame 3 to 0
        // and frame 7 to 512.
        const std::optional<UINT64> index = ParseUnsigned(indexAndValue->first, ~0ull);
        const std::optional<UINT64> value = ParseUnsigned(indexAndValue->second, 0xFFFFFFFFull);
        if (!index || !value)
            return std::nullopt;
        values.insert_or_assign(*index, static_cast<UINT32>(*value));
    }
    return values;
}

// Only "1" or "0", after trimming, count as a flag. Text such as "true" leaves the default.
std::optional<bool> ParseFlag(std::wstring_view text)
{
    text = Trim(text);
    if (text == L"1")
        return true;
    if (text == L"0")
        return false;
    return std::nullopt;
}

// Applies the variable when it is set and its value parses; otherwise leaves target alone.
template <class T, class Parser>
void Apply(const wchar_t* name, T& target, Parser parse)
{
    // An unset variable returns here. A set but empty one still reaches the parser, which decides
    // whether empty text is valid.
    const std::optional<std::wstring> text = ReadVariable(name);
    if (!text)
        return;
    if (auto value = parse(*text))
        target = std::move(*value);
}

std::optional<UINT32> ParseUInt32(std::wstring_view text)
{
    const std::optional<UINT64> value = ParseUnsigned(text, 0xFFFFFFFFull);
    if (!value)
        return std::nullopt;
    return static_cast<UINT32>(*value);
}

std::optional<UINT64> ParseUInt64(std::wstring_view text)
{
    return ParseUnsigned(text, ~0ull);
}

}  // namespace

std::shared_ptr<const DevSimConfig> DevSimConfig::FromEnvironment()
{
    auto config = std::make_shared<DevSimConfig>();
    Apply(L"DEVSIM_DEVICES", config->devices, ParseDevices);

    // Width and height go through locals so their product can be checked before either is stored.
    // 65536 by 65536 is 2^32, which fails, so both stay at 1280 by 1024. 65535 by 65537 is 2^32 -
    // 1, which passes.
    UINT32 width = config->width;
    UINT32 height = config->height;
    Apply(L"DEVSIM_WIDTH", width, ParseUInt32);
    Apply(L"DEVSIM_HEIGHT", height, ParseUInt32);
    // A frame size past 32 bits cannot be reported: both keep their defaults then.
    if (static_cast<UINT64>(width) * height <= 0xFFFFFFFFull) {
        config->width = width;
        config->height = height;
    }

    // A parsed DEVSIM_SKIP_AT fills the optional, which is what turns the skip on.
    Apply(L"DEVSIM_START", config->startNumber, ParseUInt64);
    Apply(L"DEVSIM_BYTE_COUNTS", config->byteCounts, ParseIndexMap);
    Apply(L"DEVSIM_NOT_READY", config->notReadyTimes, ParseIndexMap);
    Apply(L"DEVSIM_SKIP_AT", config->skipAt, ParseUInt64);
    Apply(L"DEVSIM_START_NEVER_READY", config->startNeverReady, ParseFlag);
    Apply(L"DEVSIM_FRAME_DELAY_MS", config->frameDelayMs, ParseUInt32);
    Apply(L"DEVSIM_FAIL", config->failures, FailureRules::Parse);
    return config;
}

UINT32 DevSimConfig::ByteCount(UINT64 frameIndex) const
{
    // A frame without an entry reports the full frame size: 1310720 bytes with the default 1280 by
    // 1024.
    const auto found = byteCounts.find(frameIndex);
    return found != byteCounts.end() ? found->second : FrameSize();
}

UINT32 DevSimConfig::NotReadyTimes(UINT64 frameIndex) const
{
    // A frame without an entry is never answered S_FALSE, so it is ready at once.
    const auto found = notReadyTimes.find(frameIndex);
    return found != notReadyTimes.end() ? found->second : 0;
}

UINT64 DevSimConfig::FrameNumber(UINT64 frameIndex) const
{
    // Unsigned arithmetic: past the largest number the count wraps to 0, as the tool's does.
    const UINT64 skipped = skipAt && frameIndex >= *skipAt ? 1 : 0;
    // With startNumber 1000 and skipAt 5, index 4 gives 1004 and index 5 gives 1006.
    return startNumber + frameIndex + skipped;
}
