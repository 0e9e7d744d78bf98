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

// Counts the calls of one kind on one object, for the rules' positions: the first call is 0.
// The objects are "Both"-threaded, so the count is interlocked.
class CallCounter {
public:
    UINT64 Next() { return static_cast<UINT64>(InterlockedIncrement(&m_calls) - 1); }

private:
    LONG m_calls = 0;
};

class FailureRules {
public:
    // "Call[@N]=STATUS" rules separated by commas; nothing when any rule is malformed.
    static std::optional<FailureRules> Parse(std::wstring_view text);

    // The status of the first rule for the call that covers the position (see the README for
    // what the position of each call is).
    std::optional<HRESULT> Find(SimCall call, UINT64 position) const;

    // For the calls whose rule stands for a failure of their own: an injected failure is the
    // answer, and the work is not done; otherwise the work is done, and an injected success
    // status takes the place of its S_OK.
    template <class Work>
    HRESULT Answer(SimCall call, UINT64 position, Work work) const
    {
        const std::optional<HRESULT> injected = Find(call, position);
        if (injected && FAILED(*injected))
            return *injected;
        const HRESULT hr = work();
        return hr == S_OK && injected ? *injected : hr;
    }

private:
    struct Rule {
        SimCall call;
        std::optional<UINT64> position;  // none: every position
        HRESULT status;
    };

    std::vector<Rule> m_rules;
};
