// The workshop as the player meets it: the whole program, headless, under the virtual clock,
// driven by mouse clicks through the real window procedures from the robot choice on.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gfx3d/gfx_objects.h"
#include "platform/gdi/colour.h"
#include "platform/system/clock.h"
#include "shell/application.h"
#include "shell/gfx/view_layer.h"
#include "shell/shell_state.h"
#include "support/platform_harness.h"
#include "support/test_paths.h"
#include "workshop/part_inventory.h"
#include "workshop/part_tray.h"
#include "workshop/parts_database.h"
#include "workshop/parts_shelf.h"
#include "workshop/robot_choice.h"
#include "workshop/stage_picture.h"
#include "workshop/tool_box.h"
#include "workshop/workshop_frame.h"
#include "workshop/workshop_messages.h"

using namespace plat;
using testing_support::PlatformHarness;

namespace {

// Screen points (the design units of a 640 x 480 desktop are pixels).
constexpr POINT MODE_BUTTON = {545, 437};
constexpr POINT NEXT_BUTTON = {292, 49};
// Cell 0 of the shelf's first layer, which the first part shown always takes.
constexpr POINT SHELF_FIRST = {14 + 162 - 54, 76 + 195 - 54};
constexpr POINT TRAY_UP = {444, 165};
constexpr POINT TRAY_DOWN = {444, 463};
constexpr POINT GBB_OK = {20 + 1 + 173, 46 + 1 + 334};
POINT TraySlot(int k) {
    return POINT{395, 198 + 77 * k};
}
// A point of each robot's zone in the robot choice, outside the others.
constexpr POINT ROBOT_ZONES[3] = {
    {20 + 1 + 170, 46 + 1 + 70}, {20 + 1 + 170, 46 + 1 + 160}, {20 + 1 + 170, 46 + 1 + 260}};

int16_t TotalStock() {
    int16_t total = 0;
    for (int16_t t = 1; t <= GetPartTypeCount(); ++t)
        total = static_cast<int16_t>(total + partsDatabase.tables.initialStock[t]);
    return total;
}

int16_t ShownShelfParts() {
    int16_t shown = 0;
    for (int16_t t = 1; t <= GetPartTypeCount(); ++t)
        for (int16_t c = 0; c < partsDatabase.tables.initialStock[t]; ++c) {
            GfxModel m = GfxFindChildModel(partsShelf.shelfRoot, ShelfCopyTag(t, c));
            if (m && GfxGetModelState(m) == GFX_SHOWN) ++shown;
        }
    return shown;
}

struct Workshop : ::testing::Test {
    PlatformHarness harness;
    std::string savedFolder = GetCurrentFolder();

    void SetUp() override { ResetWorkshopFrameState(); }
    void TearDown() override {
        SetCurrentFolder(savedFolder.c_str());
        ResetShellState();
        ResetWorkshopFrameState();
    }

    void DoubleClick(POINT p) {
        harness.Click(p.x, p.y);
        harness.Click(p.x, p.y);
    }

    // Runs the program on the sample data: the logo screen gives way to the robot choice, then
    // the steps, then the program is ended from the screen it is on.
    int Run(std::vector<PlatformHarness::Step> steps) {
        std::vector<PlatformHarness::Step> all{[] {
            DestroyWindow(FindWindow("LogoWnd", nullptr));
            CreateGbbWnd(GetProgramInstance(), GetMainWindow());
        }};
        all.insert(all.end(), steps.begin(), steps.end());
        all.push_back([] { QuitProgram(GetAssWnd() ? GetAssWnd() : FindWindow("GbbWnd", nullptr)); });
        all.push_back([] { ADD_FAILURE() << "the program did not quit"; });
        harness.Script(all);
        EXPECT_TRUE(SetCurrentFolder(testing_support::TestDataDir().c_str()));
        return WinMain(GetProgramInstance(), nullptr, "", SW_SHOWNORMAL);
    }

    // Steps that choose the robot and enter its workshop.
    std::vector<PlatformHarness::Step> Enter(int16_t robot) {
        return {[=, this] {
                    if (robot > 0) harness.Click(ROBOT_ZONES[robot].x, ROBOT_ZONES[robot].y);
                },
                [=, this] {
                    EXPECT_EQ(GetRobotIndex(), robot);
                    harness.Click(GBB_OK.x, GBB_OK.y);
                },
                harness.Wait(10)};
    }
};

class EachRobot : public Workshop, public ::testing::WithParamInterface<int16_t> {};

TEST_P(EachRobot, ChoosingARobotOpensItsWorkshopWithTheShelfFullAndTheTrayEmpty) {
    const int16_t robot = GetParam();
    auto steps = Enter(robot);
    steps.push_back([&] {
        ASSERT_NE(GetAssWnd(), nullptr);
        EXPECT_EQ(FindWindow("GbbWnd", nullptr), nullptr);
        EXPECT_EQ(GetRobotIndex(), robot);
        EXPECT_EQ(GetScreenMode(), SCREEN_WORKSHOP);
        EXPECT_EQ(workshopMode, WORKSHOP_ASSEMBLY);
        EXPECT_TRUE(IsWindowVisible(GetAssemblyWindow()));
        EXPECT_FALSE(IsWindowVisible(GetPartsWindow()));
        EXPECT_GT(GetPartTypeCount(), 0);
        EXPECT_EQ(ShownShelfParts(), TotalStock());
        EXPECT_EQ(partTray.count, 0);
        EXPECT_EQ(workshopFrame.elapsedSeconds, 0u);
        EXPECT_EQ(stagePicture.pictureStage, 0);
    });
    steps.push_back(harness.Wait(ROBOT_TIME_LIMITS[robot] * 1000u));
    steps.push_back([&] {
        EXPECT_EQ(workshopFrame.elapsedSeconds, static_cast<uint32_t>(ROBOT_TIME_LIMITS[robot]));
        EXPECT_EQ(WorkshopClockColour(workshopFrame.elapsedSeconds, robot), PALETTERGB(255, 0, 0));
    });
    EXPECT_EQ(Run(steps), 0);
    EXPECT_TRUE(harness.boxes.empty());  // no leak report
    EXPECT_TRUE(GfxState().objects.empty());
}

INSTANTIATE_TEST_SUITE_P(ThreeRobots, EachRobot, ::testing::Values(0, 1, 2));

TEST_F(Workshop, PartsGoFromTheShelfIntoTheTrayScrollAndComeBack) {
    auto steps = Enter(0);
    const int16_t total = 8;
    steps.push_back([&] { harness.Click(MODE_BUTTON.x, MODE_BUTTON.y); });
    steps.push_back([&] {
        ASSERT_EQ(workshopMode, WORKSHOP_SHELF);
        EXPECT_TRUE(IsWindowVisible(GetPartsWindow()));
        EXPECT_FALSE(IsWindowVisible(GetAssemblyWindow()));
        ASSERT_EQ(TotalStock(), total);
    });
    // Five parts, one at a time from the shelf's first cell.
    for (int i = 0; i < 5; ++i) {
        steps.push_back([&] { DoubleClick(SHELF_FIRST); });
        steps.push_back(harness.Wait(2000));
    }
    steps.push_back([&] {
        EXPECT_EQ(partTray.count, 5);
        EXPECT_EQ(ShownShelfParts(), total - 5);
        // The fifth part scrolled the tray to its end, the thumb to the bottom.
        EXPECT_EQ(partTray.firstVisible, 1);
        EXPECT_EQ(partTray.thumbOffset, TrayTrackHeight());
        int16_t inTray = 0;
        for (int16_t t = 1; t <= GetPartTypeCount(); ++t)
            inTray = static_cast<int16_t>(inTray + partInventory.trayCount[t]);
        EXPECT_EQ(inTray, 5);
        harness.Click(TRAY_UP.x, TRAY_UP.y);
    });
    steps.push_back([&] {
        EXPECT_EQ(partTray.firstVisible, 0);
        EXPECT_EQ(partTray.thumbOffset, 0);
        harness.Click(TRAY_UP.x, TRAY_UP.y);  // at the top already
    });
    steps.push_back([&] {
        EXPECT_EQ(partTray.firstVisible, 0);
        harness.Click(TRAY_DOWN.x, TRAY_DOWN.y);
    });
    steps.push_back([&] {
        EXPECT_EQ(partTray.firstVisible, 1);
        // A double click on the first slot sends its part back onto the shown shelf.
        DoubleClick(TraySlot(0));
    });
    steps.push_back(harness.Wait(2000));
    steps.push_back([&] {
        EXPECT_EQ(partTray.count, 4);
        EXPECT_EQ(partTray.firstVisible, 0);
        EXPECT_EQ(ShownShelfParts(), total - 4);
    });
    EXPECT_EQ(Run(steps), 0);
    EXPECT_TRUE(harness.boxes.empty());
}

}  // namespace
