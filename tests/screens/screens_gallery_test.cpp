// A picture of every screen and pop-up of the game, taken in one headless run of the whole
// program at two desktop sizes at 16 bits and two on a 256-colour screen, kept as golden images
// with a tolerance: the main menu and its pop-ups, the quest's three help pages, the
// introduction, the robot choice, the workshop and its two help pages, the save and load windows,
// the level choice, the cockpit with its menu strip, its status overlay, both overviews and the darkness of a
// trap, game over, the quit question, the credits and the legal page. The pictures are what a reviewer looks
// at; the test keeps them from changing unnoticed.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "../game/screen_golden.h"
#include "program_run.h"
#include "quest/floor_file.h"
#include "quest/floor_hazards.h"
#include "quest/level_choice.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_view.h"
#include "screens/help_window.h"
#include "screens/main_menu.h"
#include "screens/options_window.h"
#include "screens/quit_window.h"
#include "screens/slot_window.h"
#include "shell/application.h"
#include "shell/game_random.h"
#include "shell/shell_state.h"
#include "support/temp_folder.h"
#include "workshop/assembly_scene.h"
#include "workshop/assembly_window.h"
#include "workshop/robot_choice.h"
#include "workshop/workshop_frame.h"
#include "workshop/workshop_mode.h"

using namespace plat;
using screens_test::Append;
using Step = testing_support::PlatformHarness::Step;

namespace {

struct DesktopSize {
    int32_t width, height;
    int32_t bitsPerPixel = 16;
    // "640x480", and "800x600x8" for a 256-colour desktop.
    std::string Name() const {
        return std::to_string(width) + "x" + std::to_string(height) +
               (bitsPerPixel == 8 ? "x" + std::to_string(bitsPerPixel) : "");
    }
};

class Gallery : public screens_test::GameRun, public ::testing::WithParamInterface<DesktopSize> {
  public:
    // Each run draws the game's random numbers (the dance of the finished robot) from the start
    // of the sequence, whichever size ran before it.
    Gallery() : GameRun(GetParam().width, GetParam().height, GetParam().bitsPerPixel) { GameSrand(1); }

  protected:
    // A step that compares the desktop with the gallery's picture of that name at this size.
    Step Shot(const std::string& name) {
        return [this, name] {
            const std::string file = "gallery/" + GetParam().Name() + "_" + name;
            EXPECT_EQ(testing_support::CompareScreenWithGolden(harness, file), "");
        };
    }
    // A click on the middle of a control, wherever its window sits on the desktop.
    void ClickControl(HWND parent, int32_t id) {
        RECT r{};
        GetWindowRect(GetDlgItem(parent, id), &r);
        harness.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
};

TEST_P(Gallery, EveryScreenAndPopupLooksAsItDid) {
    testing_support::TempFolder t;
    Install(t, MoviesBut({}));
    std::vector<Step> steps = {
        harness.Until([] { return FindWindow("MainDlg", nullptr) != nullptr; }, 7000),
        [&] { harness.MouseMove(2, 2); },
        harness.Wait(100),
        Shot("main_menu"),
        [&] { ClickControl(GetMainDlg(), MENU_OPTIONS); },
        harness.Wait(100),
        Shot("options"),
        [&] { ClickControl(FindWindow("OptionsWindow", nullptr), OPTIONS_OK); },
        harness.Wait(100),
        [&] { CreateHelpWnd(GetProgramInstance(), GetMainDlg()); },
        harness.Wait(100),
        Shot("help"),
        [&] { PostMessage(FindWindow("HelpWnd", nullptr), WM_COMMAND, HELP_NEXT, 0); },
        harness.Wait(100),
        Shot("help2"),
        [&] { PostMessage(FindWindow("HelpWnd", nullptr), WM_COMMAND, HELP_NEXT, 0); },
        harness.Wait(100),
        Shot("help3"),
        [&] { harness.Key(VK_ESCAPE); },
        harness.Wait(100),
        [&] { ClickControl(GetMainDlg(), MENU_NEW_GAME); },
        harness.Until([] { return FindWindow("IntroWnd", nullptr) != nullptr; }, 1000),
        harness.Wait(500),
        Shot("introduction"),
        [&] { harness.Key(VK_ESCAPE); },
        harness.Until([] { return FindWindow("GbbWnd", nullptr) != nullptr; }, 1000),
        harness.Wait(100),
        Shot("robot_choice"),
        [&] { ClickControl(FindWindow("GbbWnd", nullptr), ID_GBB_OK); },
        harness.Until([] { return GetAssWnd() != nullptr; }, 2000),
        harness.Wait(500),
        Shot("workshop_start"),
        [&] { CreateHelpWnd(GetProgramInstance(), GetAssWnd()); },
        harness.Wait(100),
        Shot("workshop_help1"),
        [&] { PostMessage(FindWindow("HelpWnd", nullptr), WM_COMMAND, HELP_NEXT, 0); },
        harness.Wait(100),
        Shot("workshop_help2"),
        [&] { harness.Key(VK_ESCAPE); },
        harness.Wait(100),
        [&] { PostMessage(GetAssWnd(), WM_COMMAND, ID_ASS_MODE, 0); },
        harness.Wait(500),
        [&] { EXPECT_EQ(workshopMode, WORKSHOP_SHELF); },
        Shot("workshop_shelf"),
        [&] { PostMessage(GetAssWnd(), WM_COMMAND, ID_ASS_MODE, 0); },
        harness.Wait(500),
        // The hidden-mode code that lets H place the parts.
        [&] { harness.Key('O'); },
    };
    Append(steps, screens_test::TypeText(harness, "sunflower-gravy"));
    steps.push_back([&] { harness.Key(VK_RETURN); });
    steps.push_back(harness.Wait(100));
    for (int i = 0; i < 60; ++i) {
        steps.push_back([&] {
            if (workshopMode != WORKSHOP_COMPLETE) harness.Key('H');
        });
        steps.push_back(harness.Wait(200));
    }
    Append(steps, {
                      [&] { ASSERT_EQ(workshopMode, WORKSHOP_COMPLETE); },
                      // The finished robot's dance over, the robot stands still.
                      harness.Until([] { return !assemblyView.dancing; }, 20000),
                      harness.Wait(500),
                      Shot("workshop_complete"),
                      [&] { PostMessage(GetAssWnd(), WM_COMMAND, ID_ASS_SAVE, 0); },
                      harness.Until([] { return FindWindow("SaveWnd", nullptr) != nullptr; }, 1000),
                      harness.Wait(100),
                      Shot("save_window"),
                      [&] { ClickControl(FindWindow("SaveWnd", nullptr), ID_SLOT_CANCEL); },
                      harness.Wait(100),
                      [&] { PostMessage(GetAssWnd(), WM_COMMAND, ID_ASS_LOAD, 0); },
                      harness.Until([] { return FindWindow("LoadWnd", nullptr) != nullptr; }, 1000),
                      harness.Wait(100),
                      Shot("load_window"),
                      [&] { ClickControl(FindWindow("LoadWnd", nullptr), ID_SLOT_CANCEL); },
                      harness.Wait(100),
                      [&] { PostMessage(GetAssWnd(), WM_COMMAND, ID_ASS_MODE, 0); },  // Fight!
                      harness.Until([] { return FindWindow("IntroWnd", nullptr) != nullptr; }, 5000),
                      harness.Wait(10),
                      [&] { harness.Key(VK_ESCAPE); },
                      harness.Until([] { return FindWindow("GameWnd", nullptr) != nullptr; }, 1000),
                      harness.Wait(100),
                      Shot("level_choice"),
                      [&] { ClickControl(FindWindow("GameWnd", nullptr), ID_LEVEL_START); },
                      harness.Until(
                          [] { return GetQuestFrame() && FindWindow("DemoWnd", nullptr) != nullptr; }, 2000),
                      [&] { harness.Key(VK_ESCAPE); },  // the quest's start movie
                      harness.Until([] { return IsWindowVisible(GetQuestView()); }, 3000),
                      harness.Wait(500),
                      Shot("cockpit_floor1"),
                      [&] {
                          RECT r{};
                          GetWindowRect(GetQuestFrame(), &r);
                          harness.MouseMove(r.left + 300, r.top + 5);
                      },
                      harness.Wait(100),
                      Shot("cockpit_menu_strip"),
                      [&] {
                          RECT r{};
                          GetWindowRect(GetQuestFrame(), &r);
                          harness.MouseMove(r.left + 300, r.top + 200);
                      },
                      harness.Wait(100),
                      [&] { harness.KeyDown(VK_TAB); },
                      harness.Wait(500),
                      Shot("status_overlay"),
                      [&] { harness.KeyUp(VK_TAB); },
                      harness.Wait(100),
                      [&] { harness.KeyDown('C'); },
                      harness.Wait(500),
                      Shot("overview_c"),
                      [&] { harness.KeyUp('C'); },
                      harness.Wait(100),
                      [&] { harness.KeyDown('Q'); },
                      harness.Wait(500),
                      Shot("overview_q"),
                      [&] { harness.KeyUp('Q'); },
                      harness.Wait(100),
                      // The darkness of a floor's trap: the dimmest the rooms get, where a
                      // 256-colour screen must still show the walls' textures.
                      [] { floorHeader.lightsOff = 1; },
                      harness.Wait(500),
                      Shot("cockpit_dark"),
                      [] { LightsOn(); },
                      harness.Wait(100),
                      [] { PostMessage(GetQuestFrame(), MSG_GAME_OVER, 0, 0); },
                      harness.Until([] { return cockpit.gameOver == 1; }, 20000),
                      harness.Wait(3000),
                      Shot("game_over"),
                      [&] { ClickControl(GetQuestFrame(), ID_GAME_OVER_OK); },
                      harness.Until([] { return FindWindow("MainDlg", nullptr) != nullptr; }, 5000),
                      harness.Wait(100),
                      [&] { ClickControl(GetMainDlg(), MENU_QUIT); },
                      harness.Until([] { return FindWindow("QuitWnd", nullptr) != nullptr; }, 1000),
                      harness.Wait(100),
                      Shot("quit_question"),
                      [&] { ClickControl(FindWindow("QuitWnd", nullptr), QUIT_YES); },
                      harness.Until([] { return FindWindow("CreditsWnd", nullptr) != nullptr; }, 1000),
                      harness.Wait(1100),
                      Shot("credits"),
                      [&] { harness.Key(VK_SPACE); },
                      harness.Until([] { return GetCreditsTicks() >= 61; }, 3000, 100),
                      Shot("legal_page"),
                      harness.Until([] { return false; }, 7000, 100),
                  });
    harness.Script(steps);
    EXPECT_EQ(Run(t.Path()), 0);
    EXPECT_TRUE(harness.boxes.empty()) << (harness.boxes.empty() ? "" : harness.boxes[0].text);
}

// Two sizes at 16 bits, and two on a 256-colour screen, where every screen realises its
// palette and must look as it does at 16 bits as far as the palette can show it.
INSTANTIATE_TEST_SUITE_P(Desktops, Gallery,
                         ::testing::Values(DesktopSize{640, 480}, DesktopSize{1024, 768},
                                           DesktopSize{640, 480, 8}, DesktopSize{800, 600, 8}),
                         [](const ::testing::TestParamInfo<DesktopSize>& info) { return info.param.Name(); });

}  // namespace
