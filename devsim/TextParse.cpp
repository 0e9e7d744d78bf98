// Strict parsing of the configuration texts.
#include "TextParse.h"

namespace {

// Only spaces and tabs count as blanks, so a newline survives Trim and then fails as a digit.
bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t';
}

// The value of one digit in the given base, or -1.
int DigitValue(wchar_t c, unsigned base)
{
    // Letters in either case are read, then checked against the base: 'a' gives 10, which base 10
    // refuses.
    int value = -1;
    if (c >= L'0' && c <= L'9')
        value = c - L'0';
    else if (c >= L'a' && c <= L'f')
        value = c - L'a' + 10;
    else if (c >= L'A' && c <= L'F')
        value = c - L'A' + 10;
    return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

}  // namespace

std::wstring_view Trim(std::wstring_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Each piece is trimmed, and empty pieces are kept: "a,,b," gives "a", "", "b", "".
std::vector<std::wstring_view> Split(std::wstring_view text, wchar_t separator)
{
    std::vector<std::wstring_view> pieces;
    for (;;) {
        const size_t at = text.find(separator);
        pieces.push_back(Trim(text.substr(0, at)));
        if (at == std::wstring_view::npos)
            return pieces;
        text.remove_prefix(at + 1);
    }
}

std::optional<std::pair<std::wstring_view, std::wstring_view>> SplitPair(
    std::wstring_view text, wchar_t separator)
{
    const size_t at = text.find(separator);
    // "a=b=c" and "a" are both refused rather than split at the first separator.
    if (at == std::wstring_view::npos || text.find(separator, at + 1) != std::wstring_view::npos)
        return std::nullopt;
    return std::make_pair(Trim(text.substr(0, at)), Trim(text.substr(at + 1)));
}

std::optional<UINT64> ParseUnsigned(std::wstring_view text, UINT64 maximum)
{
    text = Trim(text);
    unsigned base = 10;
    // The size must exceed 2, so a bare "0x" stays in base 10 and fails on the 'x'.
    if (text.size() > 2 && text[0] == L'0' && (text[1] == L'x' || text[1] == L'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;

    UINT64 value = 0;
    for (wchar_t c : text) {
        const int digit = DigitValue(c, base);
        if (digit < 0)
            return std::nullopt;
        const UINT64 digitValue = static_cast<UINT64>(digit);
        // This tests value*base+digit <= maximum without overflowing. For maximum 0xFFFFFFFF and
        // "4294967296", the last digit meets value 429496729 and (4294967295-6)/10 = 429496728, so
        // the text is refused. The first test keeps the subtraction from wrapping when the maximum
        // is below a digit.
        if (digitValue > maximum || value > (maximum - digitValue) / base)
            return std::nullopt;  // would pass the maximum
        value = value * base + digitValue;
    }
    return value;
}

std::optional<INT32> ParseInt32(std::wstring_view text)
{
    text = Trim(text);
    const bool negative = !text.empty() && text.front() == L'-';
    if (negative) {
        text.remove_prefix(1);
        // "- 5" is refused here, and "--5" fails later on the second '-'.
        if (text.empty() || IsBlank(text.front()))
            return std::nullopt;  // the sign belongs to the digits
    }
    // The magnitude of the most negative value is one more than the largest positive one.
    const UINT64 limit = negative ? 0x80000000ull : 0x7FFFFFFFull;
    const std::optional<UINT64> magnitude = ParseUnsigned(text, limit);
    if (!magnitude)
        return std::nullopt;
    // The magnitude is at most 0x80000000, so the negated INT64 (at least -2147483648) always fits
    // INT32; "-0" gives 0.
    const INT64 value = negative ? -static_cast<INT64>(*magnitude) : static_cast<INT64>(*magnitude);
    return static_cast<INT32>(value);
}
