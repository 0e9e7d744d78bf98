// The frame file name: the UTC start time's fields and the frame index, in the fixed format.
#include "FrameFileName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
    SYSTEMTIME time;  // year, month, day of week, day, hour, minute, second, milliseconds
    int frame;
    const wchar_t* expected;
};

TEST(FrameFileName, FollowsTheFormatForEachRow)
{
    const NameCase table[] = {
        {{2024, 1, 5, 5, 9, 30, 7, 0}, 0, L"Velkor_20240105_093007_000.raw"},
        {{2024, 1, 5, 5, 9, 30, 7, 0}, 49, L"Velkor_20240105_093007_049.raw"},
        // The day of the week and the milliseconds take no part.
        {{2024, 2, 6, 29, 23, 59, 58, 999}, 9, L"Velkor_20240229_235958_009.raw"},
        {{999, 12, 0, 31, 23, 59, 59, 0}, 7, L"Velkor_9991231_235959_007.raw"},
        {{5, 3, 0, 4, 0, 0, 0, 0}, 10, L"Velkor_50304_000000_010.raw"},
        {{10000, 1, 0, 1, 0, 0, 0, 0}, 17, L"Velkor_100000101_000000_017.raw"},
        {{65535, 12, 0, 31, 0, 0, 1, 0}, 48, L"Velkor_655351231_000001_048.raw"},
    };
    for (size_t row = 0; row < sizeof table / sizeof table[0]; ++row) {
        const CString name = FrameFileName(table[row].time, table[row].frame);
        EXPECT_EQ(table[row].expected, std::wstring(name.GetString())) << "row " << row;
    }
}

TEST(FrameFileName, IsThirtyCharactersLongWithAFourDigitYear)
{
    EXPECT_EQ(30, FrameFileName(SYSTEMTIME{2024, 1, 5, 5, 9, 30, 7, 0}, 0).GetLength());
}

}  // namespace
