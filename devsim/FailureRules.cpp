// Parsing and lookup of the DEVSIM_FAIL rules.
#include "FailureRules.h"

#include "TextParse.h"

namespace {

// One row of the name table; hasPosition false means the call takes no "@N", so Parse refuses a
// text such as "CreateInstance@2=0x80004005".
struct CallName {
    const wchar_t* name;
    SimCall call;
    bool hasPosition;
};

constexpr CallName CALL_NAMES[] = {
    {L"CreateInstance", SimCall::CreateInstance, false},
    {L"GetDeviceCount", SimCall::GetDeviceCount, true},
    {L"GetDeviceInfo", SimCall::GetDeviceInfo, true},
    {L"CreateDevice", SimCall::CreateDevice, true},
    {L"QueryInterface", SimCall::QueryInterface, true},
    {L"GetFrameFormat", SimCall::GetFrameFormat, true},
    {L"GetStartPosition", SimCall::GetStartPosition, true},
    {L"ReadFrame", SimCall::ReadFrame, true},
};

// An exact, case-sensitive match against each row in turn, so "readframe" finds nothing and makes
// the whole text fail to parse.
const CallName* FindCall(std::wstring_view name)
{
    for (const CallName& entry : CALL_NAMES) {
        if (name == entry.name)
            return &entry;
    }
    return nullptr;
}

}  // namespace

std::optional<FailureRules> FailureRules::Parse(std::wstring_view text)
{
    FailureRules rules;
    // Only a blank text gives an empty rule set; "," is not blank, and its first empty piece has
    // no '=', so it fails.
    if (Trim(text).empty())
        return rules;

    for (std::wstring_view piece : Split(text, L',')) {
        const auto callAndStatus = SplitPair(piece, L'=');
        if (!callAndStatus)
            return std::nullopt;

        std::wstring_view callText = callAndStatus->first;
        std::optional<UINT64> position;
        // For "ReadFrame@3=0x80004005", '=' gives "ReadFrame@3" and "0x80004005", then '@' gives
        // the name "ReadFrame" and position 3, with any 64-bit value allowed.
        if (callText.find(L'@') != std::wstring_view::npos) {
            const auto nameAndPosition = SplitPair(callText, L'@');
            if (!nameAndPosition)
                return std::nullopt;
            callText = nameAndPosition->first;
            position = ParseUnsigned(nameAndPosition->second, ~0ull);
            if (!position)
                return std::nullopt;
        }

        const CallName* call = FindCall(callText);
        if (call == nullptr || (position && !call->hasPosition))
            return std::nullopt;

        // S_OK is no status to inject: it would make the call report work it never did.
        const std::optional<UINT64> status = ParseUnsigned(callAndStatus->second, 0xFFFFFFFFull);
        if (!status || *status == 0)
            return std::nullopt;

        // Rules keep their text order, and Find takes the first match, so in
        // "ReadFrame=0x1,ReadFrame@0=0x80004005" the rule without a position wins at every
        // position.
        rules.m_rules.push_back(
            {call->call, position, static_cast<HRESULT>(static_cast<UINT32>(*status))});
    }
    return rules;
}

std::optional<HRESULT> FailureRules::Find(SimCall call, UINT64 position) const
{
    for (const Rule& rule : m_rules) {
        if (rule.call == call && (!rule.position || *rule.position == position))
            return rule.status;
    }
    return std::nullopt;
}
