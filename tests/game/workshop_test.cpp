// The workshop as the player meets it: the whole program, headless, under the virtual clock,
// driven by mouse clicks through the real window procedures from the robot choice on.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx3d/gfx_objects.h"
#include "platform/gdi/colour.h"
#include "platform/system/clock.h"
#include "screen_golden.h"
#include "shell/application.h"
#include "shell/gfx/view_layer.h"
#include "shell/shell_state.h"
#include "support/platform_harness.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"
#include "workshop/assembly_fitting.h"
#include "workshop/assembly_scene.h"
#include "workshop/assembly_window.h"
#include "workshop/part_inventory.h"
#include "workshop/part_tray.h"
#include "workshop/parts_database.h"
#include "workshop/parts_shelf.h"
#include "workshop/robot_choice.h"
#include "workshop/stage_picture.h"
#include "workshop/tool_box.h"
#include "workshop/workshop_calls.h"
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
constexpr POINT TOOL_TURN_X = {348 + 28, 5 + 57};
constexpr POINT TOOL_MOVE = {348 + 57, 5 + 28};
constexpr POINT TOOL_RESET_POINT = {348 + 28, 5 + 115};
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

// Whether some pixel of the clock's box has about this colour (the text is antialiased).
bool ClockShows(const PlatformHarness& h, COLORREF colour) {
    for (int32_t y = 67; y < 102; ++y)
        for (int32_t x = 472; x < 625; ++x) {
            const COLORREF c = h.Pixel(x, y);
            if (std::abs(GetRValue(c) - GetRValue(colour)) < 24 &&
                std::abs(GetGValue(c) - GetGValue(colour)) < 24 &&
                std::abs(GetBValue(c) - GetBValue(colour)) < 24)
                return true;
        }
    return false;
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
    explicit Workshop(int32_t width = 640, int32_t height = 480) : harness(width, height) {}
    PlatformHarness harness;
    std::string savedFolder = GetCurrentFolder();

    void SetUp() override {
        ResetWorkshopFrameState();
        autoPlace = 0;
    }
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
    int Run(std::vector<PlatformHarness::Step> steps,
            const std::string& folder = testing_support::TestDataDir()) {
        std::vector<PlatformHarness::Step> all{[] {
            DestroyWindow(FindWindow("LogoWnd", nullptr));
            CreateGbbWnd(GetProgramInstance(), GetMainWindow());
        }};
        all.insert(all.end(), steps.begin(), steps.end());
        all.push_back([] { QuitProgram(GetAssWnd() ? GetAssWnd() : FindWindow("GbbWnd", nullptr)); });
        all.push_back([] { ADD_FAILURE() << "the program did not quit"; });
        harness.Script(all);
        EXPECT_TRUE(SetCurrentFolder(folder.c_str()));
        return WinMain(GetProgramInstance(), nullptr, "", SW_SHOWNORMAL);
    }

    // A step that lets ms of virtual time pass in steps of 10 ms, so that every timer comes.
    PlatformHarness::Step Pass(uint32_t ms) {
        auto start = std::make_shared<std::optional<uint32_t>>();
        return harness.Until(
            [start, ms] {
                if (!*start) *start = GetTickCount();
                return GetTickCount() - **start >= ms;
            },
            ms + 1000);
    }

    // Steps that scroll the tray until entry j is shown, one click at a time (two quick clicks on
    // a scroll button would make a double click).
    void ShowTrayEntry(std::vector<PlatformHarness::Step>& steps, const std::shared_ptr<int16_t>& j) {
        for (int i = 0; i < 8; ++i) {
            steps.push_back([this, j] {
                if (*j < partTray.firstVisible) harness.Click(TRAY_UP.x, TRAY_UP.y);
                if (*j >= partTray.firstVisible + PART_TRAY_SLOTS) harness.Click(TRAY_DOWN.x, TRAY_DOWN.y);
            });
            steps.push_back(harness.Wait(600));
        }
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
        harness.Click(NEXT_BUTTON.x, NEXT_BUTTON.y);
    });
    // The robot choice opens again with the first robot shown, whichever was chosen before.
    steps.push_back([&] {
        EXPECT_NE(FindWindow("GbbWnd", nullptr), nullptr);
        EXPECT_EQ(GetRobotIndex(), 0);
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
        // The thumb, at the bottom of its track, dragged to the top, out sideways and back.
        harness.MouseDown(444, 177 + TrayTrackHeight() + 11);
    });
    steps.push_back([&] {
        EXPECT_EQ(partTray.thumbDrag, 1);
        harness.MouseMove(444, 188);
    });
    steps.push_back([&] {
        EXPECT_EQ(partTray.firstVisible, 0);
        RECT thumb{};
        GetWindowRect(GetDlgItem(GetAssWnd(), ID_TRAY_THUMB), &thumb);
        EXPECT_EQ(thumb.top, 188 - 11);
        harness.MouseMove(300, 188);
    });
    steps.push_back([&] {
        EXPECT_EQ(partTray.thumbDrag, -1);
        EXPECT_EQ(partTray.firstVisible, 1);
        harness.MouseMove(444, 170);  // within the slack above the track
    });
    steps.push_back([&] {
        EXPECT_EQ(partTray.firstVisible, 0);
        harness.MouseUp(444, 170);
    });
    steps.push_back([&] {
        EXPECT_EQ(partTray.thumbDrag, 0);
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(GetFocus(), GetPartsWindow());
        harness.Click(TRAY_DOWN.x, TRAY_DOWN.y);
    });
    steps.push_back(harness.Wait(600));
    steps.push_back([&] {
        EXPECT_EQ(partTray.firstVisible, 1);
        harness.Click(TRAY_UP.x, TRAY_UP.y);
    });
    steps.push_back(harness.Wait(600));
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

namespace {

TEST_F(Workshop, TheClockTurnsYellowThenRedAtTheRobotsLimit) {
    auto steps = Enter(0);
    steps.push_back(harness.Wait(479 * 1000));
    steps.push_back([&] {
        EXPECT_EQ(workshopFrame.elapsedSeconds, 479u);
        EXPECT_TRUE(ClockShows(harness, RGB(0, 255, 255)));
        EXPECT_FALSE(ClockShows(harness, RGB(255, 255, 0)));
    });
    steps.push_back(harness.Wait(1000));
    steps.push_back([&] { EXPECT_TRUE(ClockShows(harness, RGB(255, 255, 0))); });
    steps.push_back(harness.Wait(120 * 1000));
    steps.push_back([&] {
        EXPECT_EQ(workshopFrame.elapsedSeconds, 600u);
        EXPECT_TRUE(ClockShows(harness, RGB(255, 0, 0)));
        EXPECT_FALSE(ClockShows(harness, RGB(255, 255, 0)));
    });
    EXPECT_EQ(Run(steps), 0);
}

TEST_F(Workshop, TheClockKeepsThePartOfASecondItHasNotCounted) {
    auto steps = Enter(0);
    // Ticks that come late by a quarter of a second lose nothing: after 10 late ticks the
    // clock has counted every whole second that passed.
    steps.push_back([&] { workshopFrame.lastTick = GetTickCount(); });
    for (int i = 0; i < 10; ++i)
        steps.push_back(harness.Wait(1250));
    steps.push_back([&] { EXPECT_EQ(workshopFrame.elapsedSeconds, 12u); });
    EXPECT_EQ(Run(steps), 0);
}

TEST_F(Workshop, CompletingByPlayPaysTheBonusCountedUpAndKeepsTheViewDisabledMeanwhile) {
    auto steps = Enter(0);
    steps.push_back(harness.Wait(300 * 1000));
    steps.push_back([&] {
        EXPECT_EQ(workshopFrame.elapsedSeconds, 300u);
        // What placement posts for the last part fitted by the player.
        PostMessage(GetAssWnd(), MSG_ADD_SCORE, 0, 0);
        PostMessage(GetAssWnd(), MSG_ADD_SCORE, 1, 0);
    });
    steps.push_back([&] {
        EXPECT_EQ(workshopMode, WORKSHOP_COMPLETE);
        EXPECT_EQ(workshopFrame.workshopScore, 200);
        EXPECT_EQ(workshopFrame.timeBonus, 30);
        EXPECT_EQ(workshopFrame.countUpTarget, 3200u);
        EXPECT_FALSE(IsWindowEnabled(GetAssemblyWindow()));
        EXPECT_TRUE(IsWindowVisible(GetAssemblyWindow()));
    });
    steps.push_back(Pass(1000));
    steps.push_back([&] {
        EXPECT_EQ(workshopFrame.workshopScore, 400);  // 20 points every 100 ms
        EXPECT_TRUE(workshopFrame.countUpRunning);
    });
    steps.push_back(Pass(14 * 1000));
    steps.push_back([&] {
        EXPECT_EQ(workshopFrame.workshopScore, 3200);
        EXPECT_FALSE(workshopFrame.countUpRunning);
        EXPECT_TRUE(IsWindowEnabled(GetAssemblyWindow()));
        // The mode button leads on to the robot's movie.
        harness.Click(MODE_BUTTON.x, MODE_BUTTON.y);
    });
    // The robot's movie plays for two seconds and then leads on by itself: look while it plays.
    steps.push_back(harness.Until([] { return FindWindow("IntroWnd", nullptr) != nullptr; }, 3000));
    steps.push_back([&] {
        EXPECT_EQ(GetAssWnd(), nullptr);
        HWND intro = FindWindow("IntroWnd", nullptr);
        ASSERT_NE(intro, nullptr);
        EXPECT_TRUE(GfxState().objects.empty());
        DestroyWindow(intro);
        CreateGbbWnd(GetProgramInstance(), GetMainWindow());
    });
    EXPECT_EQ(Run(steps), 0);
    EXPECT_TRUE(harness.boxes.empty());
    EXPECT_EQ(GetWorkshopScore(), 3200);
}

TEST_F(Workshop, AKeyDuringTheCountUpPaysTheRestAtOnce) {
    auto steps = Enter(1);
    steps.push_back([&] {
        PostMessage(GetAssWnd(), MSG_ADD_SCORE, 0, 0);
        PostMessage(GetAssWnd(), MSG_ADD_SCORE, 1, 0);
    });
    steps.push_back(harness.Wait(500));
    steps.push_back([&] {
        EXPECT_EQ(GetFocus(), GetAssWnd());
        EXPECT_LT(workshopFrame.workshopScore, 9200);
        harness.Key(VK_SPACE);
    });
    steps.push_back(harness.Wait(200));
    steps.push_back([&] {
        EXPECT_EQ(workshopFrame.workshopScore, 200 + 100 * 90);
        EXPECT_FALSE(workshopFrame.countUpRunning);
    });
    EXPECT_EQ(Run(steps), 0);
}

TEST_F(Workshop, CompletingLateOrByAutomaticPlacementPaysNoBonus) {
    // An earlier completion of the run left a high target behind.
    workshopFrame.countUpTarget = 50000;
    auto steps = Enter(0);
    // The shelf keeps a matrix stack level per part type and one more; the next workshop, on a
    // library opened afresh, takes its own and no more.
    size_t levelsBesideTheShelf = 0;
    steps.push_back([&] { levelsBesideTheShelf = GfxState().stack.size() - (GetPartTypeCount() + 1); });
    steps.push_back(harness.Wait(601 * 1000));
    steps.push_back([&] {
        PostMessage(GetAssWnd(), MSG_ADD_SCORE, 0, 0);
        PostMessage(GetAssWnd(), MSG_ADD_SCORE, 1, 0);
    });
    steps.push_back(harness.Wait(500));
    steps.push_back([&] {
        EXPECT_EQ(workshopFrame.timeBonus, 0);
        EXPECT_EQ(workshopFrame.workshopScore, 200);
        EXPECT_FALSE(workshopFrame.countUpRunning);
        EXPECT_TRUE(IsWindowEnabled(GetAssemblyWindow()));
        harness.Click(NEXT_BUTTON.x, NEXT_BUTTON.y);
    });
    // Next leaves for the robot choice; the score stays for the next workshop.
    steps.push_back([&] {
        EXPECT_EQ(GetAssWnd(), nullptr);
        EXPECT_NE(FindWindow("GbbWnd", nullptr), nullptr);
        EXPECT_EQ(GetRobotIndex(), 0);
        EXPECT_TRUE(GfxState().objects.empty());
    });
    for (auto& s : Enter(2))
        steps.push_back(s);
    steps.push_back([&] {
        EXPECT_EQ(workshopFrame.workshopScore, 200);
        EXPECT_EQ(workshopFrame.elapsedSeconds, 0u);
        EXPECT_EQ(GfxState().stack.size(), levelsBesideTheShelf + GetPartTypeCount() + 1);
        // What placement sends when the hidden auto-place key finishes the robot.
        SendMessage(GetAssWnd(), MSG_ADD_SCORE, 1, 1);
        EXPECT_EQ(workshopMode, WORKSHOP_COMPLETE);
        EXPECT_EQ(workshopFrame.workshopScore, 200);
        EXPECT_FALSE(workshopFrame.countUpRunning);
        EXPECT_TRUE(IsWindowEnabled(GetAssemblyWindow()));
    });
    // The mode button blinks: its picture changes every sixth tick of 100 ms.
    steps.push_back(harness.Wait(50));
    steps.push_back([&] {
        workshopFrame.fightPicture = 0;
        workshopFrame.blinkCounter = 0;
    });
    steps.push_back(Pass(600));
    steps.push_back([&] { EXPECT_EQ(workshopFrame.fightPicture, 1); });
    steps.push_back(Pass(600));
    steps.push_back([&] { EXPECT_EQ(workshopFrame.fightPicture, 0); });
    EXPECT_EQ(Run(steps), 0);
    EXPECT_TRUE(harness.boxes.empty());
}

TEST_F(Workshop, ToolBoxChoosesToolsAndOnlyResetsWhileTheShelfIsShown) {
    auto steps = Enter(0);
    // A click chooses a tool, a second click on it puts it down.
    struct ToolClick {
        POINT at;
        uint16_t chosen;
    };
    const ToolClick clicks[] = {{TOOL_TURN_X, 2}, {TOOL_TURN_X, TOOL_BOX_NONE}, {TOOL_MOVE, 0}};
    for (const ToolClick& c : clicks) {
        steps.push_back([this, c] { harness.Click(c.at.x, c.at.y); });
        steps.push_back([c] { EXPECT_EQ(toolBox.selectedTool, c.chosen); });
    }
    steps.push_back([&] {
        // The reset shows while held and gives the tool back on release.
        harness.MouseDown(TOOL_RESET_POINT.x, TOOL_RESET_POINT.y);
    });
    steps.push_back([&] {
        EXPECT_EQ(toolBox.selectedTool, TOOL_BOX_RESET);
        harness.MouseUp(TOOL_RESET_POINT.x, TOOL_RESET_POINT.y);
    });
    steps.push_back([&] {
        EXPECT_EQ(toolBox.selectedTool, 0);
        harness.Click(MODE_BUTTON.x, MODE_BUTTON.y);
    });
    steps.push_back([&] {
        ASSERT_EQ(workshopMode, WORKSHOP_SHELF);
        harness.Click(TOOL_TURN_X.x, TOOL_TURN_X.y);
    });
    steps.push_back([&] {
        EXPECT_EQ(toolBox.selectedTool, 0);  // nothing happens
        // A right drag of 10 pixels to the right turns the part under the pointer by 10 degrees
        // about the camera's up axis, after its 45-degree turn.
        harness.MouseDown(SHELF_FIRST.x, SHELF_FIRST.y, MouseButton::Right);
        harness.MouseMove(SHELF_FIRST.x + 10, SHELF_FIRST.y);
    });
    steps.push_back([&] {
        GfxModel part = partsShelf.selectedShelfPart;
        ASSERT_TRUE(part);
        GfxMatrix expected = GfxCreateMatrix(), turn = GfxCreateMatrix(), joint = GfxCreateMatrix();
        GfxRotateMatrix(expected, GFX_ONE, 0, GFX_ONE, 45 * GFX_ONE, GFX_REPLACE);
        GfxRotateMatrix(turn, 0, GFX_ONE, 0, 10 * GFX_ONE, GFX_REPLACE);
        GfxMultiplyMatrix(expected, turn, GFX_AFTER);
        GfxGetModelJointMatrix(part, joint);
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t column = 0; column < 3; ++column)
                EXPECT_NEAR(GfxGetMatrixElement(joint, row, column),
                            GfxGetMatrixElement(expected, row, column), 64)
                    << row << "," << column;
        GfxDestroyMatrix(expected);
        GfxDestroyMatrix(turn);
        GfxDestroyMatrix(joint);
        harness.MouseUp(SHELF_FIRST.x + 10, SHELF_FIRST.y, MouseButton::Right);
    });
    steps.push_back([&] {
        EXPECT_FALSE(partsShelf.selectedShelfPart);
        // Move the shelf away, then reset it.
        harness.MouseDown(SHELF_FIRST.x, SHELF_FIRST.y);
        harness.MouseMove(SHELF_FIRST.x, SHELF_FIRST.y + 10);
        harness.MouseUp(SHELF_FIRST.x, SHELF_FIRST.y + 10);
    });
    steps.push_back([&] {
        GfxMatrix m = GfxCreateMatrix();
        GfxGetModelMatrix(partsShelf.shelfRoot, m);
        // 10 pixels down moved the shelf 2 units along the view, away from the camera.
        EXPECT_NEAR(GfxGetMatrixElement(m, 3, 2), -310164 - 2 * 65536, 8);
        harness.Click(TOOL_RESET_POINT.x, TOOL_RESET_POINT.y);
        GfxDestroyMatrix(m);
    });
    steps.push_back([&] {
        GfxMatrix m = GfxCreateMatrix();
        GfxGetModelMatrix(partsShelf.shelfRoot, m);
        EXPECT_EQ(GfxGetMatrixElement(m, 3, 2), -310164);
        GfxDestroyMatrix(m);
        // The stage picture follows what placement reports.
        SendMessage(GetStagesWindow(), MSG_SHOW_STAGE, 2, 0);
        EXPECT_EQ(stagePicture.pictureStage, 2);
    });
    EXPECT_EQ(Run(steps), 0);
}

TEST_F(Workshop, TheWorkshopAtTheStartLooksAsItShould) {
    auto steps = Enter(0);
    steps.push_back(harness.Wait(1000));
    steps.push_back([&] {
        const std::string diff = testing_support::CompareScreenWithGolden(harness, "workshop_start");
        EXPECT_TRUE(diff.empty()) << diff;
    });
    EXPECT_EQ(Run(steps), 0);
}

}  // namespace

namespace {

// The held part moved so that its box lies on the slot's, as a player's drag would leave it.
void LayHeldPartOnSlot(int16_t tag) {
    GfxVector slotMin, slotMax, partMin, partMax;
    GfxGetModelBounds(GfxFindChildModel(GetRobotModel(), tag), &slotMin, &slotMax);
    GfxGetModelBounds(assemblyView.looseModel, &partMin, &partMax);
    GfxMatrix step = GfxCreateMatrix();
    GfxTranslateMatrix(step, (slotMin.x + slotMax.x) / 2 - (partMin.x + partMax.x) / 2,
                       (slotMin.y + slotMax.y) / 2 - (partMin.y + partMax.y) / 2,
                       (slotMin.z + slotMax.z) / 2 - (partMin.z + partMax.z) / 2, GFX_REPLACE);
    GfxTransformModel(assemblyView.looseModel, step, GFX_AFTER);
    GfxDestroyMatrix(step);
}

TEST_F(Workshop, TheSmallestRobotBuiltByPlayEarnsItsPointsAndTheBonus) {
    auto steps = Enter(0);
    int16_t parts = 0;
    steps.push_back([&] {
        parts = TotalStock();
        ASSERT_EQ(GetPartSlotCount() - 1, parts);
        harness.Click(MODE_BUTTON.x, MODE_BUTTON.y);
    });
    for (int i = 0; i < 8; ++i) {
        steps.push_back([&] { DoubleClick(SHELF_FIRST); });
        steps.push_back(harness.Wait(2000));
    }
    steps.push_back([&] {
        EXPECT_EQ(partTray.count, parts);
        EXPECT_EQ(ShownShelfParts(), 0);
        harness.Click(MODE_BUTTON.x, MODE_BUTTON.y);
    });
    // Each slot in turn: its part found in the tray, taken into the view, laid on the slot and
    // nudged with an arrow key, which snaps it in.
    auto entry = std::make_shared<int16_t>(0);
    auto tag = std::make_shared<int16_t>(0);
    for (int i = 0; i < 8; ++i) {
        steps.push_back([entry, tag] {
            ASSERT_EQ(workshopMode, WORKSHOP_ASSEMBLY);
            *tag = FindSlot(1);
            ASSERT_GT(*tag, 0);
            const int16_t type = GetSlotPartType(*tag);
            *entry = -1;
            for (int16_t j = 0; j < partTray.count && *entry < 0; ++j)
                if (partTray.entries[j] == type) *entry = j;
            ASSERT_GE(*entry, 0);
        });
        ShowTrayEntry(steps, entry);
        steps.push_back([this, entry] { DoubleClick(TraySlot(*entry - partTray.firstVisible)); });
        steps.push_back(harness.Wait(2000));
        steps.push_back([this, tag] {
            ASSERT_TRUE(assemblyView.holding);
            LayHeldPartOnSlot(*tag);
            harness.Key(VK_LEFT);
        });
        steps.push_back(harness.Wait(2000));
        steps.push_back(
            [tag] { EXPECT_EQ(GfxGetModelState(GfxFindChildModel(GetRobotModel(), *tag)), GFX_SHOWN); });
    }
    steps.push_back([&] {
        EXPECT_EQ(FindSlot(1), 0);
        EXPECT_EQ(partTray.count, 0);
        EXPECT_EQ(workshopMode, WORKSHOP_COMPLETE);
        // 100 points a part, 100 more for the robot, and the bonus counted up to its end.
        const uint32_t seconds = workshopFrame.elapsedSeconds;
        const int32_t bonus = CompletionTimeBonus(seconds, 0);
        EXPECT_GT(bonus, 0);
        EXPECT_EQ(workshopFrame.countUpTarget, static_cast<uint32_t>(100 * parts + 100 + 100 * bonus));
        EXPECT_TRUE(workshopFrame.countUpRunning);
    });
    steps.push_back(Pass(40 * 1000));
    steps.push_back([&] {
        EXPECT_FALSE(workshopFrame.countUpRunning);
        EXPECT_EQ(static_cast<uint32_t>(workshopFrame.workshopScore), workshopFrame.countUpTarget);
        EXPECT_TRUE(IsWindowEnabled(GetAssemblyWindow()));
    });
    EXPECT_EQ(Run(steps), 0);
    EXPECT_TRUE(harness.boxes.empty());
    EXPECT_TRUE(GfxState().objects.empty());
}

TEST_F(Workshop, TheLargestRobotBuiltWithTheAutoPlaceCodeEarnsNothing) {
    auto steps = Enter(2);
    steps.push_back([&] { harness.Key(VK_CODE_ENTRY); });
    steps.push_back([&] {
        HWND dialog = FindWindow("#32770", nullptr);
        ASSERT_NE(dialog, nullptr);
        SetWindowText(GetDlgItem(dialog, 1014), AUTO_PLACE_CODE);
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    steps.push_back([&] {
        ASSERT_EQ(autoPlace, 1);
        for (int16_t i = 1; i < GetPartSlotCount(); ++i)
            harness.Key(VK_AUTO_PLACE);
    });
    steps.push_back(
        harness.Until([] { return workshopMode == WORKSHOP_COMPLETE && !assemblyView.dancing; }, 60000));
    steps.push_back([&] {
        EXPECT_EQ(FindSlot(1), 0);
        EXPECT_EQ(workshopFrame.workshopScore, 0);
        EXPECT_FALSE(workshopFrame.countUpRunning);
        EXPECT_TRUE(IsWindowEnabled(GetAssemblyWindow()));
        EXPECT_EQ(ShownShelfParts(), 0);
        workshopFrame.fightPicture = 0;
        InvalidateRect(GetDlgItem(GetAssWnd(), ID_ASS_MODE), nullptr, false);
    });
    steps.push_back(harness.Wait(10));
    steps.push_back([&] {
        const std::string diff = testing_support::CompareScreenWithGolden(harness, "workshop_complete");
        EXPECT_TRUE(diff.empty()) << diff;
    });
    EXPECT_EQ(Run(steps), 0);
    EXPECT_TRUE(harness.boxes.empty());
    EXPECT_TRUE(GfxState().objects.empty());
}

}  // namespace

namespace {

// A load has read a workshop save: the robot choice makes way for the restored workshop.
void Restore(int16_t robot, std::vector<int16_t> tags, int32_t score, uint32_t seconds) {
    workshopState = WorkshopState{};
    workshopState.robot = robot;
    workshopState.score = score;
    workshopState.elapsedSeconds = seconds;
    workshopState.filledCount = static_cast<int16_t>(tags.size());
    for (size_t i = 0; i < tags.size(); ++i)
        workshopState.filledTags[i] = tags[i];
    DestroyWindow(FindWindow("GbbWnd", nullptr));
    CreateWorkshop(GetProgramInstance(), GetMainWindow(), 1);
}

bool Filled(int16_t tag) {
    return GfxGetModelState(GfxFindChildModel(GetRobotModel(), tag)) == GFX_SHOWN;
}

TEST_F(Workshop, ARestoredWorkshopPlacesTheSavedPartsWithoutPointsAndGoesOnFromTheSavedClock) {
    workshopFrame.workshopScore = 99;  // what the run had before the load
    std::vector<PlatformHarness::Step> steps{
        [] {
            Restore(1, {2, 3}, 500, 100);
        },
        [&] {
            ASSERT_NE(GetAssWnd(), nullptr);
            EXPECT_EQ(GetRobotIndex(), 1);
            EXPECT_TRUE(Filled(2));
            EXPECT_TRUE(Filled(3));
            EXPECT_FALSE(Filled(4));
            EXPECT_EQ(workshopFrame.workshopScore, 500);
            EXPECT_EQ(workshopMode, WORKSHOP_ASSEMBLY);
            EXPECT_EQ(partTray.count, 0);
            EXPECT_EQ(ShownShelfParts(), TotalStock() - 2);
        },
        harness.Wait(5000),
        [&] { EXPECT_EQ(workshopFrame.elapsedSeconds, 105u); },
    };
    EXPECT_EQ(Run(steps), 0);
    EXPECT_TRUE(harness.boxes.empty());
}

TEST_F(Workshop, ARestoredCompleteRobotComesUpCompleteAndASaveOfNoRobotKeepsTheChosenOne) {
    std::vector<PlatformHarness::Step> steps{
        [] {
            std::vector<int16_t> all;
            for (int16_t tag = 2; tag <= 9; ++tag)
                all.push_back(tag);
            Restore(7, all, 1200, 30);
        },
        harness.Until([] { return !assemblyView.dancing; }, 60000),
        [&] {
            EXPECT_EQ(GetRobotIndex(), 0);
            ASSERT_EQ(GetPartSlotCount(), 9);
            EXPECT_EQ(FindSlot(1), 0);
            EXPECT_EQ(workshopMode, WORKSHOP_COMPLETE);
            EXPECT_EQ(workshopFrame.workshopScore, 1200);
            EXPECT_FALSE(workshopFrame.countUpRunning);
        },
    };
    EXPECT_EQ(Run(steps), 0);
    EXPECT_TRUE(harness.boxes.empty());
}

// The bonus is earned when the robot is completed; the count-up only shows it being paid. A
// workshop left before the count-up ends (Next, the robot's movie, a load) keeps the whole bonus,
// and no count-up runs on into the next workshop, where it would pay the old bonus again or pull
// a loaded score down to the old target.
TEST_F(Workshop, LeavingDuringTheCountUpPaysTheRestAndTheNextWorkshopKeepsItsOwnScore) {
    auto steps = Enter(0);
    steps.push_back(harness.Wait(300 * 1000));
    steps.push_back([&] {
        PostMessage(GetAssWnd(), MSG_ADD_SCORE, 0, 0);
        PostMessage(GetAssWnd(), MSG_ADD_SCORE, 1, 0);
    });
    steps.push_back(harness.Wait(500));
    steps.push_back([&] {
        EXPECT_TRUE(workshopFrame.countUpRunning);
        EXPECT_LT(workshopFrame.workshopScore, 3200);
        harness.Click(NEXT_BUTTON.x, NEXT_BUTTON.y);
    });
    steps.push_back([&] {
        EXPECT_EQ(GetAssWnd(), nullptr);
        EXPECT_EQ(workshopFrame.workshopScore, 3200);
        EXPECT_FALSE(workshopFrame.countUpRunning);
        // A save of a complete robot with a higher score than the old target is loaded.
        std::vector<int16_t> all;
        for (int16_t tag = 2; tag <= 9; ++tag)
            all.push_back(tag);
        Restore(0, all, 5000, 30);
    });
    steps.push_back(harness.Until([] { return !assemblyView.dancing; }, 60000));
    steps.push_back(Pass(3000));
    steps.push_back([&] {
        EXPECT_EQ(workshopMode, WORKSHOP_COMPLETE);
        EXPECT_EQ(workshopFrame.workshopScore, 5000);
        EXPECT_TRUE(IsWindowEnabled(GetAssemblyWindow()));
    });
    EXPECT_EQ(Run(steps), 0);
    EXPECT_TRUE(harness.boxes.empty());
}

}  // namespace

namespace {

TEST_F(Workshop, AViewThatCannotBeBuiltEndsTheProgramWithFailureAndTheWorkshopGoesNoFurther) {
    // An installation whose first robot has no model.
    testing_support::TempFolder t;
    const std::string data = testing_support::TestDataDir();
    for (const char* folder : {"RESOURCE", "SOUNDS", "FLOORS", "MOVIES", "SAVELOAD"})
        std::filesystem::create_directory_symlink(data + "/" + folder, t / folder);
    std::filesystem::copy(data + "/TEXTURES", t / "TEXTURES");
    std::filesystem::remove(t / "TEXTURES/r1.rwx");
    t.Write("zandrel.ini",
            "[Installation]\nFullInstallation=1\nCDPath=" + t.Path() + "\nHDPath=" + t.Path() + "\n");
    auto steps = Enter(0);
    EXPECT_EQ(Run(steps, t.Path()), 1);
    ASSERT_EQ(harness.boxes.size(), 1u);
    EXPECT_EQ(harness.boxes[0].caption, "DEBUG");
    EXPECT_EQ(GetAssWnd(), nullptr);
    EXPECT_EQ(FindWindow("PartsWindow", nullptr), nullptr);
    EXPECT_NE(GetScreenMode(), SCREEN_WORKSHOP);
    EXPECT_TRUE(GfxState().objects.empty());
}

// A parts database that is missing or damaged would give a workshop with no parts, where the
// robot can never be built: the file is named in a box and on standard error, and the program
// ends, with status 1, without a workshop.
TEST_F(Workshop, AMissingOrDamagedPartsDatabaseIsNamedAndNoWorkshopOpens) {
    const auto writeInt32 = [](const std::string& path, long offset, int32_t value) {
        std::FILE* f = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(f, nullptr);
        const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                                  static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
        std::fseek(f, offset, SEEK_SET);
        std::fwrite(bytes, 1, 4, f);
        std::fclose(f);
    };
    const struct {
        const char* what;
        std::function<void(const std::string&)> damage;
        const char* line;  // on standard error, after the path
    } cases[] = {
        {"cut short inside the first robot's section",
         [](const std::string& file) { std::filesystem::resize_file(file, 40); }, " is damaged: "},
        {"a section offset past the end", [&](const std::string& file) { writeInt32(file, 0, 0x7FFFFFFF); },
         " is damaged: "},
        {"a part type count out of range",
         [&](const std::string& file) {
             std::FILE* f = std::fopen(file.c_str(), "rb");
             ASSERT_NE(f, nullptr);
             uint8_t offset[4] = {};
             ASSERT_EQ(std::fread(offset, 1, 4, f), 4u);
             std::fclose(f);
             writeInt32(file, offset[0] | offset[1] << 8 | offset[2] << 16 | offset[3] << 24, 0x7FFF7FFF);
         },
         " is damaged: "},
        {"empty", [](const std::string& file) { std::filesystem::resize_file(file, 0); }, " is damaged: "},
        {"missing", [](const std::string& file) { std::filesystem::remove(file); },
         ": No such file or directory"},
        // Opened, a pipe would wait for a writer that never comes.
        {"a pipe in its place",
         [](const std::string& file) {
             std::filesystem::remove(file);
             ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
         },
         ": not a regular file"},
    };
    const std::string data = testing_support::TestDataDir();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::TempFolder t;
        for (const char* folder : {"SOUNDS", "FLOORS", "MOVIES", "SAVELOAD", "TEXTURES"})
            std::filesystem::create_directory_symlink(data + "/" + folder, t / folder);
        std::filesystem::copy(data + "/RESOURCE", t / "RESOURCE");
        const std::string file = t / "RESOURCE/resource.002";
        c.damage(file);
        t.Write("zandrel.ini",
                "[Installation]\nFullInstallation=1\nCDPath=" + t.Path() + "\nHDPath=" + t.Path() + "\n");
        harness.boxes.clear();
        ::testing::internal::CaptureStderr();
        // The run ends on the failure: its status says so.
        EXPECT_EQ(Run(Enter(0), t.Path()), 1);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("velkor: "), std::string::npos) << err;
        EXPECT_NE(err.find(file + c.line), std::string::npos) << err;
        ASSERT_EQ(harness.boxes.size(), 1u);
        // The path is shown with one kind of separator.
        EXPECT_EQ(harness.boxes[0].text, "Missing or damaged file: " + file);
        EXPECT_EQ(harness.boxes[0].caption, "ERROR");
        EXPECT_EQ(harness.boxes[0].flags, MB_OK | MB_ICONERROR);
        EXPECT_EQ(GetAssWnd(), nullptr);
        EXPECT_EQ(FindWindow("PartsWindow", nullptr), nullptr);
        EXPECT_NE(GetScreenMode(), SCREEN_WORKSHOP);
        EXPECT_EQ(GetPartTypeCount(), 0);
        EXPECT_TRUE(GfxState().objects.empty());
        ResetShellState();
        ResetWorkshopFrameState();
    }
}

}  // namespace

namespace {

struct LargeWorkshop : Workshop {
    LargeWorkshop() : Workshop(800, 600) {}
};

TEST_F(LargeWorkshop, OnALargerScreenEverythingIsPlacedByTheScreensSize) {
    std::vector<PlatformHarness::Step> steps{
        // The robot choice at (25, 57) with a border; its OK button at (120, 395), 193 x 46.
        [&] { harness.Click(25 + 1 + 120 + 96, 57 + 1 + 395 + 23); },
        [&] {
            ASSERT_NE(GetAssWnd(), nullptr);
            RECT r{};
            GetWindowRect(GetDlgItem(GetAssWnd(), ID_ASS_MODE), &r);
            EXPECT_EQ(r.left, 453 * 800 / 640);
            EXPECT_EQ(r.top, 400 * 600 / 480);
            GetWindowRect(GetPartsWindow(), &r);
            EXPECT_EQ(r.left, 14 * 800 / 640);
            EXPECT_EQ(r.right - r.left, 325 * 800 / 640);
            EXPECT_EQ(partTray.trackRect.top, 188 * 600 / 480);
            EXPECT_EQ(partTray.trackRect.bottom, 440 * 600 / 480);
            ComputeToolHotSpots();
            // The turn X diamond's centre, in the tool box's pixels.
            EXPECT_EQ(HitToolBox(28 * 800 / 640, 57 * 600 / 480), 2);
            EXPECT_EQ(ShownShelfParts(), TotalStock());
        },
    };
    EXPECT_EQ(Run(steps), 0);
    EXPECT_TRUE(harness.boxes.empty());
}

}  // namespace

namespace {

TEST_F(Workshop, APopUpDisablingTheFrameDisablesBothViewsAndTheFocusComesBackToTheShownOne) {
    auto steps = Enter(0);
    steps.push_back([&] { harness.Click(MODE_BUTTON.x, MODE_BUTTON.y); });
    steps.push_back([&] {
        ASSERT_EQ(workshopMode, WORKSHOP_SHELF);
        EnableWindow(GetAssWnd(), false);  // what a pop-up owned by the frame does
        EXPECT_FALSE(IsWindowEnabled(GetAssemblyWindow()));
        EXPECT_FALSE(IsWindowEnabled(GetPartsWindow()));
        // Coming back to the program repaints the frame and the shown view and leaves the frame
        // as the pop-up wants it.
        SendMessage(GetAssWnd(), WM_ACTIVATEAPP, 1, 0);
        EXPECT_FALSE(IsWindowEnabled(GetAssWnd()));
        EnableWindow(GetAssWnd(), true);
        EXPECT_TRUE(IsWindowEnabled(GetAssemblyWindow()));
        EXPECT_TRUE(IsWindowEnabled(GetPartsWindow()));
        EXPECT_EQ(GetFocus(), GetPartsWindow());
    });
    steps.push_back(Pass(3000));
    steps.push_back([&] { EXPECT_EQ(workshopFrame.elapsedSeconds, 3u); });  // the clock ran on
    EXPECT_EQ(Run(steps), 0);
}

}  // namespace
