// The Windows-error conversion that the writer relies on, against its published rule.
#include <gtest/gtest.h>

#include <windows.h>

namespace {

struct Conversion {
    DWORD error;
    HRESULT expected;
};

// Positive codes keep their low 16 bits under facility 7 with the failure bit set, so 0x12345
// becomes 0x80072345. Zero stays S_OK, and values already negative as an HRESULT, such as
// 0xFFFFFFFF, pass through unchanged.
TEST(HresultFromWin32, FollowsTheConversionRule)
{
    const Conversion table[] = {
        {5, static_cast<HRESULT>(0x80070005)},
        {ERROR_FILE_EXISTS, static_cast<HRESULT>(0x80070050)},
        {112, static_cast<HRESULT>(0x80070070)},
        {0x12345, static_cast<HRESULT>(0x80072345)},
        {0, S_OK},
        {0x80070005, static_cast<HRESULT>(0x80070005)},
        {0xFFFFFFFF, static_cast<HRESULT>(0xFFFFFFFF)},
    };
    for (const Conversion& row : table)
        EXPECT_EQ(row.expected, HRESULT_FROM_WIN32(row.error)) << "error " << row.error;
}

}  // namespace
