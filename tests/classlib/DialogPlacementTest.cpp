// The pure arithmetic of a dialog's placement: the template's position, the rule, the centring.
#include "DialogPlacement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Lays out the start of a dialog template. The extended form begins with version 1 and the 0xFFFF
// signature, with style at byte 12 and x and y at 18 and 20. The plain form has style at 0 and x
// and y at 10 and 12. All other bytes stay zero.
std::vector<BYTE> TemplateBytes(bool extended, DWORD style, short x, short y)
{
    std::vector<BYTE> bytes(32, 0);
    auto put = [&](size_t offset, const void* value, size_t size) {
        std::memcpy(bytes.data() + offset, value, size);
    };
    if (extended) {
        const WORD head[2] = {1, 0xFFFF};
        put(0, head, sizeof head);
        put(12, &style, sizeof style);
        put(18, &x, sizeof x);
        put(20, &y, sizeof y);
    } else {
        put(0, &style, sizeof style);
        put(10, &x, sizeof x);
        put(12, &y, sizeof y);
    }
    return bytes;
}

TEST(ReadTemplatePlacement, ReadsBothTemplateForms)
{
    // One template of each form holds the same values and must read back alike. The -3 checks that
    // x is read as signed.
    for (bool extended : {true, false}) {
        const std::vector<BYTE> bytes = TemplateBytes(extended, 0x90C800C8, -3, 40);
        const TemplatePlacement placement = ReadTemplatePlacement(bytes.data());
        EXPECT_EQ(0x90C800C8u, placement.style) << "extended " << extended;
        EXPECT_EQ(-3, placement.x) << "extended " << extended;
        EXPECT_EQ(40, placement.y) << "extended " << extended;
    }
}

TEST(ShouldCentre, OnlyAnUnplacedHiddenTopLevelDialogWithoutAnEnabledOwner)
{
    // With nothing set, the dialog has an open position, is not a child, stays hidden, is not
    // moved and has no enabled owner. Each row below changes one of these and must turn centring
    // off.
    const InitialisedDialog mainDialog = {{0x90C800C8, 0, 0}, false, false, false, false, false};
    EXPECT_TRUE(ShouldCentre(mainDialog));

    struct Row {
        const char* name;
        void (*change)(InitialisedDialog& dialog);
    };
    const Row rows[] = {
        {"DS_CENTER", [](InitialisedDialog& d) { d.placement.style |= DS_CENTER; }},
        {"DS_CENTERMOUSE", [](InitialisedDialog& d) { d.placement.style |= DS_CENTERMOUSE; }},
        {"DS_ABSALIGN", [](InitialisedDialog& d) { d.placement.style |= DS_ABSALIGN; }},
        {"x not 0", [](InitialisedDialog& d) { d.placement.x = 1; }},
        {"y not 0", [](InitialisedDialog& d) { d.placement.y = -1; }},
        {"child", [](InitialisedDialog& d) { d.child = true; }},
        {"visible before", [](InitialisedDialog& d) { d.visibleBeforeInit = true; }},
        {"visible after", [](InitialisedDialog& d) { d.visibleAfterInit = true; }},
        {"moved", [](InitialisedDialog& d) { d.movedDuringInit = true; }},
        {"enabled owner", [](InitialisedDialog& d) { d.hasEnabledOwner = true; }},
    };
    for (const Row& row : rows) {
        InitialisedDialog dialog = mainDialog;
        row.change(dialog);
        EXPECT_FALSE(ShouldCentre(dialog)) << row.name;
    }
}

TEST(CentredOrigin, CentresOverTheAreaAndStaysInsideTheWorkArea)
{
    struct Row {
        const char* name;
        RECT window;
        RECT area;
        POINT expected;
    };
    const RECT work = {0, 0, 1280, 994};
    // Worked through: 1280-487 = 793 halves to 396, and 994-122 = 872 halves to 436. A surplus of
    // 1 halves to 0. Over the owner, 100+(700-200)/2 = 350 and 80+(500-100)/2 = 280. Near the
    // right edge, 1100+(300-400)/2 = 1050 would overrun 1280, so x is pulled back to 1280-400 =
    // 880. Above the top, -450 is raised to 0.
    const Row rows[] = {
        {"work area", {0, 0, 487, 122}, work, {396, 436}},
        {"odd surplus truncates", {0, 0, 480, 121}, {0, 0, 481, 122}, {0, 0}},
        {"over an owner", {0, 0, 200, 100}, {100, 80, 800, 580}, {350, 280}},
        {"owner near the right edge", {0, 0, 400, 100}, {1100, 0, 1400, 100}, {880, 0}},
        {"owner above the top", {0, 0, 200, 300}, {0, -400, 200, -200}, {0, 0}},
    };
    for (const Row& row : rows) {
        const POINT origin = CentredOrigin(row.window, row.area, work);
        EXPECT_EQ(row.expected.x, origin.x) << row.name;
        EXPECT_EQ(row.expected.y, origin.y) << row.name;
    }
}

}  // namespace
