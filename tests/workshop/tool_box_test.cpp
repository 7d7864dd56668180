// The tool box's six diamond hot spots and which of them work in each workshop mode.
#include <gtest/gtest.h>

#include "workshop/tool_box.h"
#include "workshop/workshop_frame.h"

namespace {

struct HotSpot {
    int32_t left, top, right, bottom;
};

// Worked out by hand from the tools' segments on a 640 x 480 screen.
constexpr HotSpot ORACLE[TOOL_BOX_TOOLS] = {
    {0, 40, 40, 79},  {-40, 81, 0, 120},  {-40, 40, 0, 79},
    {0, 81, 40, 120}, {-40, 122, 0, 161}, {-81, 81, -41, 120},
};

TEST(ToolBox, HotSpotsAreTheTurnedSegments) {
    ComputeToolHotSpots();
    for (uint16_t k = 0; k < TOOL_BOX_TOOLS; ++k) {
        const auto& r = toolBox.toolHotSpots[k];
        EXPECT_EQ(r.left, ORACLE[k].left) << "tool " << k;
        EXPECT_EQ(r.top, ORACLE[k].top) << "tool " << k;
        EXPECT_EQ(r.right, ORACLE[k].right) << "tool " << k;
        EXPECT_EQ(r.bottom, ORACLE[k].bottom) << "tool " << k;
    }
}

TEST(ToolBox, EachDiamondCentreHitsItsToolAndCornersHitNothing) {
    ComputeToolHotSpots();
    struct Case {
        int32_t x, y;
        int16_t tool;
    };
    const Case cases[] = {
        {57, 28, 0},
        {57, 86, 1},
        {28, 57, 2},
        {86, 57, 3},
        {86, 115, 4},
        {28, 115, 5},
        {2, 2, -1},
        {112, 2, -1},
        {2, 140, -1},
        {112, 140, -1},
        // The tips of the move diamond's horizontal diagonal.
        {31, 28, 0},
        {83, 28, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HitToolBox(c.x, c.y), c.tool) << c.x << "," << c.y;
}

TEST(ToolBox, APointOnTheEdgeOfTwoDiamondsGoesToTheFirst) {
    ComputeToolHotSpots();
    // Diamonds 0 (move) and 2 (turn X) share the edge x = y, where the turned u is 0: the edge
    // belongs to hot spot 0's half-open range and not to 2's.
    for (int32_t x = 30; x <= 54; ++x) {
        ASSERT_EQ(TurnToolBoxPoint(x, x).x, 0);
        EXPECT_EQ(HitToolBox(x, x), 0) << x;
        EXPECT_EQ(HitToolBox(x, x + 2), 2) << x;  // u = -1.41, truncated to -1
    }
}

TEST(ToolBox, OnlyTheResetWorksWhileTheShelfIsShown) {
    for (int16_t mode : {WORKSHOP_ASSEMBLY, WORKSHOP_SHELF, WORKSHOP_COMPLETE}) {
        workshopMode = mode;
        for (int16_t tool = 0; tool < static_cast<int16_t>(TOOL_BOX_TOOLS); ++tool)
            EXPECT_EQ(IsToolActive(tool), mode != WORKSHOP_SHELF || tool == TOOL_BOX_RESET)
                << mode << " " << tool;
    }
    workshopMode = WORKSHOP_ASSEMBLY;
}

}  // namespace
