// A new game as the player plays it, from the menu to the level choice, in one run: the
// introduction, the robot choice, the workshop with the robot built by the auto-place code, a
// save and a load of it, Fight!, the robot's movie and the level choice it leads to; then
// quit through the credits with status 0 and no leak report.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "program_run.h"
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
using screens_test::ProgramRun;
using Step = testing_support::PlatformHarness::Step;

namespace {

struct NewGame : ProgramRun {
    void TearDown() override {
        ProgramRun::TearDown();
        ResetWorkshopFrameState();
        autoPlace = 0;
    }
};

// Types text into the window that has the keyboard, a key at a time.
std::vector<Step> Type(testing_support::PlatformHarness& h, const std::string& text) {
    std::vector<Step> steps;
    for (char c : text) {
        const uint32_t vk = c == '-' ? VK_OEM_MINUS : static_cast<uint32_t>(std::toupper(c));
        steps.push_back([&h, vk] { h.Key(vk); });
    }
    return steps;
}

TEST_F(NewGame, FromTheMenuThroughTheWorkshopToTheLevelChoice) {
    testing_support::TempFolder t;
    Install(t, MoviesBut({}));  // a SAVELOAD folder of its own
    const POINT NEW_GAME = {317, 164};
    const POINT ROBOT_ZONE = {20 + 1 + 170, 46 + 1 + 70}, GBB_OK = {20 + 1 + 173, 46 + 1 + 334};
    const POINT MODE_BUTTON = {545, 437};
    int32_t scoreSaved = 0;
    std::vector<Step> steps = screens_test::ToMainMenu(harness);
    Append(steps, {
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
                  });
    Append(steps, Type(harness, "sunflower-gravy"));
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
                          char title[] = "NEW GAME";
                          EXPECT_EQ(WriteSaveSlot(0, title), 0);
                          scoreSaved = workshopFrame.workshopScore;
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
                          EXPECT_EQ(GetAssWnd(), nullptr);
                      },
                      harness.Until([] { return FindWindow("GameWnd", nullptr) != nullptr; }, 2500),
                      [&] {
                          EXPECT_EQ(FindWindow("IntroWnd", nullptr), nullptr);
                          // The menu of a fresh start, then quit through the credits.
                          DestroyWindow(FindWindow("GameWnd", nullptr));
                          const LayoutFrame& f = GetLayoutFrame();
                          CreateWindowEx(0, "MainDlg", "Zandrel", WS_POPUP | WS_VISIBLE, 0, 0, f.right,
                                         f.bottom, GetMainWindow(), 0, GetProgramInstance(), nullptr);
                      },
                      harness.Wait(10),
                      [&] { harness.Click(323, 349); },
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
