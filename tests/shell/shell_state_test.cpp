#include "shell/shell_state.h"

#include <gtest/gtest.h>

namespace {

struct Scaling {
    LayoutFrame frame;
    int32_t x, y;           // a design point
    int32_t px, py;         // where it lands
    int32_t width, height;  // a bitmap's size
    int32_t sw, sh;         // its stretched size
};

// Positions scale by the frame's extent, bitmaps by one pixel more per 640 design units.
TEST(Layout, DesignPointsAndBitmapsScaleByTheirOwnRules) {
    const Scaling cases[] = {
        {{0, 0, 1024, 768}, 149, 127, 238, 203, 640, 480, 1025, 769},
        {{0, 0, 640, 480}, 149, 127, 149, 127, 640, 480, 641, 481},
        {{0, 0, 639, 479}, 640, 480, 639, 479, 640, 480, 640, 480},
        {{100, 50, 740, 530}, 320, 240, 320, 240, 377, 392, 377, 392},
        {{0, 0, 800, 600}, 1, 1, 1, 1, 3, 3, 3, 3},
    };
    for (const Scaling& c : cases) {
        GetLayoutFrame() = c.frame;
        EXPECT_EQ(DesignToPixelsX(c.x), c.px);
        EXPECT_EQ(DesignToPixelsY(c.y), c.py);
        EXPECT_EQ(StretchedBitmapWidth(c.width), c.sw);
        EXPECT_EQ(StretchedBitmapHeight(c.height), c.sh);
    }
    ResetShellState();
}

TEST(ShellState, StartsAtTheMainMenuWithRobotZeroAndKeepsWhatIsSet) {
    ResetShellState();
    EXPECT_EQ(GetScreenMode(), SCREEN_MAIN_MENU);
    EXPECT_EQ(GetRobotIndex(), 0);
    EXPECT_EQ(GetCurrentPalette(), nullptr);
    SetScreenMode(SCREEN_QUEST);
    SetRobotIndex(2);
    LayoutFrame saved = GetLayoutFrame();
    GetLayoutFrame() = LayoutFrame{0, 0, 639, 479};  // a pop-up's frame, put back later
    EXPECT_EQ(GetLayoutFrame().right, 639);
    GetLayoutFrame() = saved;
    EXPECT_EQ(GetScreenMode(), SCREEN_QUEST);
    EXPECT_EQ(GetRobotIndex(), 2);
    ResetShellState();
}

}  // namespace
