// A player's first run from end to end, in one go: the logo movies, the main menu with each
// button lit under the cursor, the options with both sliders, the help pages, quit through the
// credits and the legal page, and the end with status 0 and every tracked block freed.
#include <gtest/gtest.h>

#include "audio/sound_front_end.h"
#include "program_run.h"
#include "screens/help_window.h"
#include "screens/main_menu.h"
#include "screens/quit_window.h"
#include "shell/application.h"
#include "shell/shell_state.h"

using namespace plat;
using screens_test::ProgramRun;
using Step = testing_support::PlatformHarness::Step;

namespace {

using FirstRun = ProgramRun;

TEST_F(FirstRun, FromTheLogosThroughTheMenuAndItsPopupsToTheCredits) {
    // Cursor points over the four menu buttons, each the centre of the matching spot in
    // main_menu_test.cpp, e.g. {149, 127, 336, 74} gives (149 + 168, 127 + 37) = (317, 164); index
    // 2 opens the options and index 3 the quit window, as the later clicks show.
    const POINT buttons[4] = {{317, 164}, {323, 229}, {324, 292}, {323, 349}};
    // The steps run later, inside Run(), so everything captured by reference here must live until
    // Run() returns, which it does because all of it is local to this test.
    std::vector<Step> steps = {
        [&] { EXPECT_EQ(LogoMovie(), "logo1.avi"); },
        harness.Until([] { return FindWindow("MainDlg", nullptr) != nullptr; }, 3 * 2000 + 500),
        [&] { EXPECT_TRUE(soundFrontEnd.on); },
    };
    // Each button is visited straight from the one before, so one check shows both that the new
    // button lit and that the previous one went out.
    for (int i = 0; i < 4; ++i) {
        // i is captured by value because the loop variable is gone by the time the step runs.
        steps.push_back([&, i] { harness.MouseMove(buttons[i].x, buttons[i].y); });
        steps.push_back(harness.Wait(10));
        // Exactly one button may be lit, the one under the cursor; a failure message names both
        // the hovered index and the wrong button.
        steps.push_back([i] {
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(IsMainMenuButtonLit(k), k == i) << "over " << i << ", button " << k;
        });
    }
    // The thumb drags start at x = 216 + 39 + 127 - 1 = 381 and 216 + 41 + 126 - 1 = 382 and end
    // at 319 and 321, on rows y = 170 and 250.
    screens_test::Append(steps, {
                                    // Options: both thumbs from full to the middle of their tracks.
                                    [&] { harness.Click(buttons[2].x, buttons[2].y); },
                                    harness.Wait(10),
                                    [&] { harness.MouseDown(216 + 39 + 127 - 1, 110 + 60); },
                                    [&] { harness.MouseMove(216 + 103, 110 + 60); },
                                    [&] { harness.MouseUp(216 + 103, 110 + 60); },
                                    [&] { harness.MouseDown(216 + 41 + 126 - 1, 110 + 140); },
                                    [&] { harness.MouseMove(216 + 105, 110 + 140); },
                                    [&] { harness.MouseUp(216 + 105, 110 + 140); },
                                    harness.Wait(10),
                                    [&] {
                                        // Music must land exactly on 32767, while the effect level
                                        // is checked against 64 * 65535 / 127 = 33025 with a
                                        // margin of 64.
                                        EXPECT_EQ(GetMusicVolume(), 32767);
                                        EXPECT_NEAR(GetEffectVolume(), 64 * 65535 / 127, 64);
                                        // The click at (216 + 67 + 37, 110 + 195 + 12) = (320,
                                        // 317) must close the options window, which the next step
                                        // checks.
                                        harness.Click(216 + 67 + 37, 110 + 195 + 12);
                                    },
                                    harness.Wait(10),
                                    [&] {
                                        // The help window is then made directly here, with the
                                        // program instance and the main dialog as its owner.
                                        EXPECT_EQ(FindWindow("OptionsWindow", nullptr), nullptr);
                                        // Help, as the cockpit opens it: three pages, Escape on the second.
                                        CreateHelpWnd(GetProgramInstance(), GetMainDlg());
                                    },
                                    harness.Wait(10),
                                    [&] { harness.Click(514 + 42, 400 + 15); },
                                    harness.Wait(10),
                                    [&] {
                                        // A single click at (514 + 42, 400 + 15) = (556, 415) must
                                        // bring the help page to 3, and Escape must then close the
                                        // help window.
                                        EXPECT_EQ(GetHelpPage(), 3);
                                        harness.Key(VK_ESCAPE);
                                    },
                                    harness.Wait(10),
                                    [&] {
                                        EXPECT_EQ(FindWindow("HelpWnd", nullptr), nullptr);
                                        // buttons[3] opens the quit window; the click at (291,
                                        // 322) in the next step confirms it and leads to the
                                        // credits.
                                        harness.Click(buttons[3].x, buttons[3].y);
                                    },
                                    harness.Wait(10),
                                    [&] { harness.Click(220 + 47 + 24, 200 + 110 + 12); },
                                    harness.Wait(10),
                                    [&] {
                                        // Once the credits are up, the main dialog must already be
                                        // destroyed.
                                        EXPECT_NE(FindWindow("CreditsWnd", nullptr), nullptr);
                                        EXPECT_FALSE(IsWindow(GetMainDlg()));
                                    },
                                    harness.Until([] { return GetCreditsTicks() == 3; }, 4000, 100),
                                    [&] { harness.Key(VK_SPACE); },
                                    harness.Wait(10),
                                    [&] { EXPECT_EQ(GetCreditsTicks(), 60); },
                                    harness.Until([] { return false; }, 6000, 100),
                                });
    // The harness plays the queued steps while Run() drives the program's message loop; Run()
    // returns the exit status.
    harness.Script(steps);
    EXPECT_EQ(Run(), 0);
    // An empty box list means no message box was shown during the whole run.
    EXPECT_TRUE(harness.boxes.empty());  // no leak report
    // Space moved the tick count from 3 to 60, so reaching 65 by the end shows that the credits
    // kept ticking after the skip until the program ended by itself within the 6000 ms wait.
    EXPECT_EQ(GetCreditsTicks(), 65);
}

}  // namespace
