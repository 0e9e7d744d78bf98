// Where the minimised dialog draws its icon: centred, the odd pixel first.
#include "IconPlacement.h"

#include <gtest/gtest.h>

namespace {

TEST(CentredIconOffset, TruncatesTowardZeroAndPutsTheOddPixelFirst)
{
    struct Row {
        int client;
        int expected;
    };
    const Row rows[] = {{0, -15}, {29, -1}, {30, 0}, {32, 0}, {33, 1}, {34, 1}, {35, 2}};
    for (const Row& row : rows)
        EXPECT_EQ(row.expected, CentredIconOffset(row.client, 32)) << "client " << row.client;
}

}  // namespace
