// The workshop clock's text and colours against each robot's limit, the completion bonus, and
// the robot choice's zones.
#include <gtest/gtest.h>

#include "platform/gdi/colour.h"
#include "shell/shell_state.h"
#include "workshop/parts_shelf.h"
#include "workshop/robot_choice.h"
#include "workshop/workshop_frame.h"

namespace {

using plat::PALETTERGB;

// The cases sit on field boundaries: 3661 = 1 h + 1 min + 1 s, and 360000 s = 100 h, which shows
// the hour field widening past two digits rather than wrapping.
TEST(WorkshopClock, TextShowsHoursMinutesAndSeconds) {
    struct Case {
        uint32_t seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "00:00:00"}, {59, "00:00:59"}, {600, "00:10:00"}, {3661, "01:01:01"}, {360000, "100:00:00"}};
    for (const Case& c : cases) {
        char text[32];
        FormatWorkshopClock(c.seconds, text, sizeof text);
        EXPECT_STREQ(text, c.text);
    }
}

// For each robot's limit L, the colour is cyan up to L − 121, yellow from L − 120 to L − 1, and
// red from L. The last two checks put robot 0's yellow edge at 480.
TEST(WorkshopClock, TurnsYellowTwoMinutesBeforeTheLimitAndRedAtIt) {
    for (int16_t robot = 0; robot < 3; ++robot) {
        const uint32_t limit = static_cast<uint32_t>(ROBOT_TIME_LIMITS[robot]);
        EXPECT_EQ(WorkshopClockColour(limit - 121, robot), PALETTERGB(0, 255, 255));
        EXPECT_EQ(WorkshopClockColour(limit - 120, robot), PALETTERGB(255, 255, 0));
        EXPECT_EQ(WorkshopClockColour(limit - 1, robot), PALETTERGB(255, 255, 0));
        EXPECT_EQ(WorkshopClockColour(limit, robot), PALETTERGB(255, 0, 0));
    }
    EXPECT_EQ(WorkshopClockColour(479, 0), PALETTERGB(0, 255, 255));
    EXPECT_EQ(WorkshopClockColour(480, 0), PALETTERGB(255, 255, 0));
}

TEST(WorkshopClock, TheBonusIsATenthOfTheSecondsLeft) {
    // The cases show the division truncating (591 and 589 leave 9 and 11 seconds, giving 0 and 1)
    // and the bonus being 0 at or past the limit.
    EXPECT_EQ(CompletionTimeBonus(300, 0), 30);
    EXPECT_EQ(CompletionTimeBonus(0, 2), 120);
    EXPECT_EQ(CompletionTimeBonus(591, 0), 0);
    EXPECT_EQ(CompletionTimeBonus(589, 0), 1);
    EXPECT_EQ(CompletionTimeBonus(600, 0), 0);
    EXPECT_EQ(CompletionTimeBonus(5000, 1), 0);
}

TEST(RobotChoice, ZonesAreTriedInOrderPassingOverTheChosenRobot) {
    // The zones are computed from a 640 × 480 layout before the shell state is reset.
    GetLayoutFrame() = LayoutFrame{0, 0, 640, 480};
    plat::RECT zones[3];
    ComputeRobotZones(zones);
    ResetShellState();
    struct Case {
        int32_t x, y;
        int16_t current, chosen;
    };
    // Where zones overlap, the first zone that is not the current robot wins; a point outside
    // every zone, or in the current robot's zone only, keeps the current robot.
    const Case cases[] = {
        {100, 80, 1, 0},  {100, 80, 0, 0},   // zone 0 only; already chosen: nothing
        {100, 107, 2, 0}, {100, 107, 0, 1},  // the strip of zones 0 and 1 alternates
        {100, 107, 1, 0}, {100, 200, 0, 1}, {100, 250, 0, 2}, {300, 250, 1, 1},  // outside all
        {286, 80, 1, 1},  {285, 80, 1, 0},                                       // the right edge is outside
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseRobotAt(zones, c.x, c.y, c.current), c.chosen)
            << c.x << "," << c.y << " from " << c.current;
}

TEST(PartsShelf, TheTenthPartStartsTheSecondLayerFortyDeeper) {
    const ShelfCell first = ShelfCellOf(0);
    const ShelfCell tenth = ShelfCellOf(9);
    // Index 9 repeats index 0's x and y one layer deeper, so each layer holds nine cells.
    EXPECT_EQ(tenth.x, first.x);
    EXPECT_EQ(tenth.y, first.y);
    EXPECT_EQ(tenth.depth, -40.0f);
    EXPECT_EQ(ShelfCellOf(8).x, 0.8f);
    EXPECT_EQ(ShelfCellOf(19).depth, -20.0f - 80.0f);
    // The expected tags are the part index times 100 plus the copy number plus one.
    EXPECT_EQ(ShelfCopyTag(3, 0), 301);
    EXPECT_EQ(ShelfCopyTag(12, 1), 1202);
}

}  // namespace
