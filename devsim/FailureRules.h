// The calls that DEVSIM_FAIL makes answer with a given status instead of their own.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>
#include <vector>

// The calls a rule can name; the text names are these identifiers.
enum class SimCall {
    CreateInstance,
    GetDeviceCount,
    GetDeviceInfo,
    CreateDevice,
    QueryInterface,
    GetFrameFormat,
    GetStartPosition,
    ReadFrame,
};

class FailureRules {
public:
    // "Call[@N]=STATUS" rules separated by commas; nothing when any rule is malformed.
    static std::optional<FailureRules> Parse(std::wstring_view text);

    // The status of the first rule for the call that covers the position (see the README for
    // what the position of each call is).
    std::optional<HRESULT> Find(SimCall call, UINT64 position) const;

private:
    struct Rule {
        SimCall call;
        std::optional<UINT64> position;  // none: every position
        HRESULT status;
    };

    std::vector<Rule> m_rules;
};
