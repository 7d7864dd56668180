// The whole game in one run, headless under the virtual clock: the logos, a new game through
// the introduction to the robot choice, the workshop with the robot built by the auto-place
// code, a save and a load of it, the robot's movie, the level choice, the quest floor by floor
// (floor codes skip the walking), the final door's ending movie, back at the menu, and quit
// through the credits with status 0 and no leak report.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "program_run.h"
#include "quest/floor_file.h"
#include "quest/floor_records.h"
#include "quest/level_choice.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_view.h"
#include "screens/main_menu.h"
#include "screens/quit_window.h"
#include "screens/save_slots.h"
#include "shell/application.h"
#include "shell/shell_state.h"
#include "support/temp_folder.h"
#include "workshop/assembly_window.h"
#include "workshop/workshop_frame.h"
#include "workshop/workshop_mode.h"

using namespace plat;
using screens_test::Append;
using screens_test::TypeText;
using Step = testing_support::PlatformHarness::Step;

namespace {

using WholeGame = screens_test::GameRun;

TEST_F(WholeGame, NewGameToTheEndingAndBackToTheMenu) {
    testing_support::TempFolder t;
    Install(t, MoviesBut({}));
    const POINT NEW_GAME = {317, 164}, QUIT = {323, 349};
    const POINT ROBOT_ZONE = {20 + 1 + 170, 46 + 1 + 70}, GBB_OK = {20 + 1 + 173, 46 + 1 + 334};
    const POINT MODE_BUTTON = {545, 437}, LEVEL_START = {155 + 96 + 70, 43 + 316 + 15};
    int16_t scoreSaved = 0;
    std::vector<Step> steps = {
        [&] { EXPECT_EQ(LogoMovie(), "logo1.avi"); },
        harness.Until([] { return FindWindow("MainDlg", nullptr) != nullptr; }, 7000),
        [&] { harness.Click(NEW_GAME.x, NEW_GAME.y); },
        harness.Wait(10),
        [&] {
            EXPECT_EQ(IntroMovie(), "s1.avi");
            harness.Key(VK_ESCAPE);
        },
        harness.Until([] { return FindWindow("GbbWnd", nullptr) != nullptr; }, 100),
        [&] { harness.Click(ROBOT_ZONE.x, ROBOT_ZONE.y); },
        harness.Wait(10),
        [&] { harness.Click(GBB_OK.x, GBB_OK.y); },
        harness.Until([] { return GetAssWnd() != nullptr; }, 2000),
        harness.Wait(500),
        [&] {
            EXPECT_EQ(GetScreenMode(), SCREEN_WORKSHOP);
            EXPECT_EQ(GetRobotIndex(), 0);
            // The hidden-mode code that lets H place the parts.
            harness.Key('O');
        },
    };
    Append(steps, TypeText(harness, "sunflower-gravy"));
    Append(steps, {
                      [&] { harness.Key(VK_RETURN); },
                      harness.Wait(100),
                      [&] { EXPECT_EQ(autoPlace, 1); },
                  });
    // One part a press until the robot is complete.
    for (int i = 0; i < 60; ++i) {
        steps.push_back([&] {
            if (workshopMode != WORKSHOP_COMPLETE) harness.Key('H');
        });
        steps.push_back(harness.Wait(200));
    }
    Append(steps, {
                      [&] {
                          ASSERT_EQ(workshopMode, WORKSHOP_COMPLETE);
                          // Save the finished workshop and load it again.
                          char title[] = "WHOLE GAME";
                          EXPECT_EQ(WriteSaveSlot(0, title), 0);
                          scoreSaved = static_cast<int16_t>(workshopFrame.workshopScore);
                          EXPECT_EQ(LoadSaveSlot(0), 1);
                      },
                      harness.Until([] { return GetAssWnd() != nullptr; }, 2000),
                      harness.Wait(1000),
                      [&] {
                          EXPECT_EQ(workshopMode, WORKSHOP_COMPLETE);
                          EXPECT_EQ(workshopFrame.workshopScore, scoreSaved);
                          harness.Click(MODE_BUTTON.x, MODE_BUTTON.y);  // Fight!
                      },
                      harness.Until([] { return FindWindow("IntroWnd", nullptr) != nullptr; }, 5000),
                      harness.Wait(10),
                      [&] {
                          EXPECT_EQ(IntroMovie(), "s100.avi");
                          harness.Key(VK_ESCAPE);
                      },
                      harness.Until([] { return FindWindow("GameWnd", nullptr) != nullptr; }, 100),
                      harness.Wait(100),
                      [&] { harness.Click(LEVEL_START.x, LEVEL_START.y); },
                      harness.Until(
                          [] { return GetQuestFrame() && FindWindow("DemoWnd", nullptr) != nullptr; }, 2000),
                      [&] {
                          EXPECT_EQ(GetScreenMode(), SCREEN_QUEST);
                          EXPECT_EQ(floorHeader.floorNumber, 1);
                          harness.Key(VK_ESCAPE);  // the quest's start movie
                      },
                      harness.Until([] { return IsWindowVisible(GetQuestView()); }, 3000),
                  });
    // Down the floors by their codes, typed into the code dialog as a player does.
    const char* const floorCodes[] = {"tempavo", "kelpwise", "bramblehoist", "quodlen"};
    for (int16_t floor = 2; floor <= 5; ++floor) {
        steps.push_back([&] { harness.Key('O'); });
        Append(steps, TypeText(harness, floorCodes[floor - 2]));
        steps.push_back([&] { harness.Key(VK_RETURN); });
        steps.push_back(harness.Until([floor] { return floorHeader.floorNumber == floor; }, 3000));
        steps.push_back(harness.Until([] { return IsWindowVisible(GetQuestView()); }, 3000));
    }
    Append(steps, {
                      // What the final door does on floor 5.
                      [] { StartEnding(); },
                      harness.Wait(10),
                      [&] {
                          EXPECT_EQ(FindWindow("DemoWnd", nullptr), nullptr);
                          EXPECT_EQ(LogoMovie(), "s14.avi");
                      },
                      harness.Until([] { return FindWindow("MainDlg", nullptr) != nullptr; }, 3000),
                      [&] {
                          EXPECT_EQ(GetScreenMode(), SCREEN_MAIN_MENU);
                          harness.Click(QUIT.x, QUIT.y);
                      },
                      harness.Wait(10),
                      [&] { harness.Click(220 + 47 + 24, 200 + 110 + 12); },
                      harness.Wait(10),
                      [&] {
                          EXPECT_NE(FindWindow("CreditsWnd", nullptr), nullptr);
                          harness.Click(320, 240);
                      },
                      harness.Until([] { return false; }, 7000, 100),
                  });
    harness.Script(steps);
    EXPECT_EQ(Run(t.Path()), 0);
    EXPECT_TRUE(harness.boxes.empty()) << (harness.boxes.empty() ? "" : harness.boxes[0].text);
    EXPECT_EQ(GetCreditsTicks(), 65);
}

}  // namespace
