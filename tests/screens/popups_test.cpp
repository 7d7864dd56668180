// The pop-ups of the main menu in the whole program, and the help pages: options with both
// sliders dragged and the volumes read back, help page by page, quit with its no and its yes,
// and the credits with the legal page to the end of the run.
#include <gtest/gtest.h>

#include <vector>

#include "audio/sound_front_end.h"
#include "program_run.h"
#include "quest/quest_view.h"
#include "screens/help_window.h"
#include "screens/main_menu.h"
#include "screens/options_window.h"
#include "screens/quit_window.h"
#include "shell/application.h"
#include "shell/shell_state.h"

using namespace plat;
using screens_test::Append;
using screens_test::Differing;
using screens_test::Grab;
using screens_test::ProgramRun;
using screens_test::ToMainMenu;
using Step = testing_support::PlatformHarness::Step;

namespace {

using Popups = ProgramRun;

RECT WindowRect(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

std::vector<COLORREF> Screen(const testing_support::PlatformHarness& h) {
    return screens_test::Grab(h, 0, 0, 640, 480, 4);
}

// The mean of red, green and blue over the pixels, 0 to 255.
int32_t MeanBrightness(const std::vector<COLORREF>& pixels) {
    int64_t sum = 0;
    for (COLORREF c : pixels)
        sum += GetRValue(c) + GetGValue(c) + GetBValue(c);
    return pixels.empty() ? 0 : static_cast<int32_t>(sum / (3 * static_cast<int64_t>(pixels.size())));
}

// The options window sits at (216, 110) of the 640 x 480 menu; its tracks run from x 39 to 166
// (music, y 52 to 87) and 41 to 168 (effects, y 132 to 167) of it.
constexpr int32_t OX = 216, OY = 110;

TEST_F(Popups, OptionsSlidersSetBothVolumesAndOkCloses) {
    HWND options = nullptr;
    std::vector<Step> steps = ToMainMenu(harness);
    Append(steps,
           {
               [&] {
                   EXPECT_EQ(GetMusicVolume(), 65535);
                   EXPECT_EQ(GetEffectVolume(), 65534);
                   harness.Click(184 + 140, 267 + 25);
               },
               harness.Wait(10),
               [&] {
                   options = FindWindow("OptionsWindow", nullptr);
                   ASSERT_NE(options, nullptr);
                   const RECT r = WindowRect(options);
                   EXPECT_EQ(r.left, OX);
                   EXPECT_EQ(r.top, OY);
                   EXPECT_EQ(r.right - r.left, 208);
                   EXPECT_EQ(r.bottom - r.top, 251);
                   EXPECT_FALSE(IsWindowEnabled(GetMainDlg()));
                   // The menu's skin, and no detail buttons over the menu.
                   EXPECT_EQ(GetDlgItem(options, OPTIONS_LOW_DETAIL), nullptr);
                   EXPECT_EQ(GetDlgItem(options, OPTIONS_HIGH_DETAIL), nullptr);
                   // The thumbs stand at the full volumes: track left + width x volume / 65535 - 6.
                   EXPECT_EQ(WindowRect(GetDlgItem(options, OPTIONS_MUSIC_THUMB)).left, OX + 39 + 127 - 6);
                   EXPECT_EQ(WindowRect(GetDlgItem(options, OPTIONS_EFFECT_THUMB)).left, OX + 41 + 126 - 6);
                   // Music: press the thumb and drag it to x 103 of the track's 39 to 166.
                   harness.MouseDown(OX + 39 + 127 - 1, OY + 60);
               },
               harness.Wait(10),
               [&] { harness.MouseMove(OX + 103, OY + 70); },
               harness.Wait(10),
               [&] {
                   EXPECT_EQ(GetMusicVolume(), 32767);  // (103 - 39) x 65535 / 127 = 33026, 50 in hundred
                   EXPECT_EQ(WindowRect(GetDlgItem(options, OPTIONS_MUSIC_THUMB)).left, OX + 103 - 6);
                   // Beyond the right end the thumb stays at the last point inside.
                   harness.MouseMove(OX + 165, OY + 70);
               },
               harness.Wait(10),
               [&] { harness.MouseMove(OX + 200, OY + 70); },
               harness.Wait(10),
               [&] {
                   EXPECT_EQ(WindowRect(GetDlgItem(options, OPTIONS_MUSIC_THUMB)).left, OX + 165 - 6);
                   EXPECT_EQ(GetMusicVolume(), 64879);  // 126 x 65535 / 127 = 65019, 99 in hundred
                   harness.MouseUp(OX + 200, OY + 70);
               },
               harness.Wait(10),
               [&] {
                   // Released: moving no longer drags.
                   harness.MouseMove(OX + 60, OY + 70);
               },
               harness.Wait(10),
               [&] {
                   EXPECT_EQ(GetMusicVolume(), 64879);
                   // Effects: from full down to x 73 of the track's 41 to 168.
                   harness.MouseDown(OX + 41 + 126 - 1, OY + 140);
               },
               harness.Wait(10),
               [&] { harness.MouseMove(OX + 73, OY + 150); },
               harness.Wait(10),
               [&] {
                   harness.MouseUp(OX + 73, OY + 150);
                   EXPECT_NEAR(GetEffectVolume(), 32 * 65535 / 127, 64);
                   EXPECT_EQ(WindowRect(GetDlgItem(options, OPTIONS_EFFECT_THUMB)).left, OX + 73 - 6);
                   EXPECT_EQ(GetMusicVolume(), 64879);
                   harness.Click(OX + 67 + 37, OY + 195 + 12);
               },
               harness.Wait(10),
               [&] {
                   EXPECT_FALSE(IsWindow(options));
                   EXPECT_TRUE(IsWindowEnabled(GetMainDlg()));
                   const LayoutFrame& f = GetLayoutFrame();
                   EXPECT_EQ(f.right, 640);
                   EXPECT_EQ(f.bottom, 480);
                   EXPECT_NEAR(GetEffectVolume(), 32 * 65535 / 127, 64);
               },
               [] { QuitProgram(nullptr); },
           });
    harness.Script(steps);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(harness.boxes.empty());
}

TEST_F(Popups, QuestHelpTurnsItsThreePagesAndACloseOnTheLastCloses) {
    HWND help = nullptr;
    std::vector<COLORREF> first, second;
    std::vector<Step> steps = ToMainMenu(harness);
    Append(steps, {
                      [&] {
                          // Over anything but the workshop the quest's pages show, in robot 0's colours.
                          CreateHelpWnd(GetProgramInstance(), GetMainDlg());
                          help = FindWindow("HelpWnd", nullptr);
                          ASSERT_NE(help, nullptr);
                      },
                      harness.Wait(10),
                      [&] {
                          EXPECT_EQ(GetHelpPage(), 2);
                          EXPECT_FALSE(IsWindowEnabled(GetMainDlg()));
                          EXPECT_TRUE(MatchesGoldenScreen("quest_help_page1", 24, 640 * 480 / 100));
                          first = Screen(harness);
                          harness.Click(100, 100);  // not the last page: nothing
                      },
                      harness.Wait(10),
                      [&] {
                          EXPECT_TRUE(IsWindow(help));
                          harness.Click(514 + 42, 400 + 15);
                      },
                      harness.Wait(10),
                      [&] {
                          EXPECT_EQ(GetHelpPage(), 3);
                          second = Screen(harness);
                          EXPECT_GT(Differing(first, second), first.size() / 50);
                          harness.Click(514 + 42, 400 + 15);
                      },
                      harness.Wait(10),
                      [&] {
                          EXPECT_EQ(GetHelpPage(), 4);
                          EXPECT_EQ(GetDlgItem(help, HELP_NEXT), nullptr);
                          EXPECT_GT(Differing(second, Screen(harness)), first.size() / 50);
                          harness.Click(514 + 42, 400 + 15);  // where Next was: the last page closes
                      },
                      harness.Wait(10),
                      [&] {
                          EXPECT_FALSE(IsWindow(help));
                          EXPECT_TRUE(IsWindowEnabled(GetMainDlg()));
                          EXPECT_EQ(GetLayoutFrame().right, 640);
                          // The menu is painted again where the help was.
                          EXPECT_TRUE(MatchesGoldenScreen("main_menu", 24, 640 * 480 / 100));
                      },
                      [] { QuitProgram(nullptr); },
                  });
    harness.Script(steps);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(harness.boxes.empty());
}

TEST_F(Popups, WorkshopHelpHasTwoPagesAndEscapeClosesOnAnyPage) {
    HWND help = nullptr;
    std::vector<Step> steps = ToMainMenu(harness);
    Append(steps, {
                      [&] {
                          SetScreenMode(SCREEN_WORKSHOP);
                          CreateHelpWnd(GetProgramInstance(), GetMainDlg());
                          help = FindWindow("HelpWnd", nullptr);
                      },
                      harness.Wait(10),
                      [&] {
                          EXPECT_EQ(GetHelpPage(), 0);
                          harness.Click(514 + 42, 400 + 15);
                      },
                      harness.Wait(10),
                      [&] {
                          EXPECT_EQ(GetHelpPage(), 1);
                          EXPECT_EQ(GetDlgItem(help, HELP_NEXT), nullptr);
                          harness.Key(VK_ESCAPE);
                      },
                      harness.Wait(10),
                      [&] {
                          EXPECT_FALSE(IsWindow(help));
                          SetScreenMode(SCREEN_MAIN_MENU);
                          CreateHelpWnd(GetProgramInstance(), GetMainDlg());
                          help = FindWindow("HelpWnd", nullptr);
                      },
                      harness.Wait(10),
                      [&] {
                          EXPECT_EQ(GetHelpPage(), 2);
                          harness.Key(VK_CANCEL);
                      },
                      harness.Wait(10),
                      [&] {
                          EXPECT_FALSE(IsWindow(help));
                          EXPECT_TRUE(IsWindowEnabled(GetMainDlg()));
                      },
                      [] { QuitProgram(nullptr); },
                  });
    harness.Script(steps);
    EXPECT_EQ(Run(), 0);
}

TEST_F(Popups, OverTheCockpitTheOptionsCarryTheRobotsSkinAndTheDetailButtons) {
    HWND options = nullptr;
    const int32_t LOW_X = OX + 15 + 22, HIGH_X = OX + 149 + 22, DETAIL_Y = OY + 177 + 7;
    // Each click sets the quest view's full-size flag (low detail 0, high detail 1). The two
    // detail pictures seen for each state of the flag depend on the flag alone, so the same
    // flag shows the same pictures and the other flag turns both over; and the button of the
    // chosen detail is the lit one, as a pressed button is, so that it reads as the one clicked.
    std::vector<COLORREF> seen[2][2];
    auto checkPictures = [&](int16_t chosen) {
        EXPECT_EQ(IsQuestViewFullSize(), chosen);
        const int flag = IsQuestViewFullSize() ? 1 : 0;
        const std::vector<COLORREF> now[2] = {Grab(harness, OX + 15, OY + 177, 45, 15),
                                              Grab(harness, OX + 149, OY + 177, 45, 15)};
        EXPECT_GT(MeanBrightness(now[flag]), MeanBrightness(now[1 - flag]) + 40) << "detail " << flag;
        for (int b = 0; b < 2; ++b) {
            if (!seen[flag][b].empty()) {
                EXPECT_EQ(Differing(seen[flag][b], now[b]), 0u) << "button " << b;
            }
            if (!seen[1 - flag][b].empty()) {
                EXPECT_GT(Differing(seen[1 - flag][b], now[b]), now[b].size() / 4) << "button " << b;
            }
            seen[flag][b] = now[b];
        }
    };
    std::vector<Step> steps = ToMainMenu(harness);
    Append(steps, {
                      [&] {
                          // The quest palette of robot 1 is what the cockpit realises.
                          SetRobotIndex(1);
                          SetCurrentPalette(GetShellSlots().questPalettes[1]);
                          SetQuestViewFullSize(1);
                          CreateOptionsWindow(GetProgramInstance(), GetMainDlg());
                          options = FindWindow("OptionsWindow", nullptr);
                          ASSERT_NE(options, nullptr);
                      },
                      harness.Wait(10),
                      [&] {
                          ASSERT_NE(GetDlgItem(options, OPTIONS_LOW_DETAIL), nullptr);
                          ASSERT_NE(GetDlgItem(options, OPTIONS_HIGH_DETAIL), nullptr);
                          checkPictures(1);
                          harness.Click(LOW_X, DETAIL_Y);
                      },
                      harness.Wait(10),
                      [&] {
                          checkPictures(0);
                          harness.Click(LOW_X, DETAIL_Y);  // chosen again: stays so
                      },
                      harness.Wait(10),
                      [&] {
                          checkPictures(0);
                          harness.Click(HIGH_X, DETAIL_Y);
                      },
                      harness.Wait(10),
                      [&] {
                          checkPictures(1);
                          harness.Click(HIGH_X, DETAIL_Y);  // chosen again: stays so
                      },
                      harness.Wait(10),
                      [&] {
                          checkPictures(1);
                          harness.Click(OX + 67 + 37, OY + 195 + 12);
                      },
                      harness.Wait(10),
                      [&] {
                          EXPECT_FALSE(IsWindow(options));
                          SetQuestViewFullSize(0);  // the start's low detail, for the tests after
                      },
                      [] { QuitProgram(nullptr); },
                  });
    harness.Script(steps);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(harness.boxes.empty());
}

// On an 800 x 600 screen the logos are centred, the menu fills the screen and the options
// window and its tracks scale with it.
struct LargerScreen : ProgramRun {
    LargerScreen() : ProgramRun(800, 600) {}
};

TEST_F(LargerScreen, TheMenuAndTheOptionsScaleWithTheScreen) {
    HWND options = nullptr;
    std::vector<Step> steps = {
        [&] {
            const RECT logo = WindowRect(FindWindow("LogoWnd", nullptr));
            EXPECT_EQ(logo.left, 80);
            EXPECT_EQ(logo.top, 60);
            EXPECT_EQ(MovieAt(80 + 160, 60 + 120), "logo1.avi");
            harness.Key(VK_ESCAPE);
        },
        harness.Until([] { return FindWindow("MainDlg", nullptr) != nullptr; }, 100),
        [&] {
            EXPECT_EQ(WindowRect(GetMainDlg()).right, 800);
            const RECT newGame = WindowRect(GetDlgItem(GetMainDlg(), MENU_NEW_GAME));
            EXPECT_EQ(newGame.left, 149 * 800 / 640);
            EXPECT_EQ(newGame.top, 127 * 600 / 480);
            EXPECT_EQ(newGame.right - newGame.left, 336 * 800 / 640);
            harness.Click(184 * 800 / 640 + 100, 267 * 600 / 480 + 20);
        },
        harness.Wait(10),
        [&] {
            options = FindWindow("OptionsWindow", nullptr);
            ASSERT_NE(options, nullptr);
            const RECT r = WindowRect(options);
            EXPECT_EQ(r.left, 270);
            EXPECT_EQ(r.top, 137);
            EXPECT_EQ(r.right - r.left, 260);
            EXPECT_EQ(r.bottom - r.top, 313);
            // Music track 48 to 207 of it; the thumb at 48 + 159 - 7 for full volume.
            const RECT thumb = WindowRect(GetDlgItem(options, OPTIONS_MUSIC_THUMB));
            EXPECT_EQ(thumb.left, 270 + 200);
            EXPECT_EQ(thumb.right - thumb.left, 11 * 800 / 640);
            harness.MouseDown(thumb.left + 3, thumb.top + 10);
        },
        [&] { harness.MouseMove(270 + 128, 137 + 80); },
        [&] { harness.MouseUp(270 + 128, 137 + 80); },
        harness.Wait(10),
        [&] {
            EXPECT_EQ(GetMusicVolume(), 32767);  // (128 - 48) x 65535 / 159 = 32972, 50 in hundred
            EXPECT_EQ(WindowRect(GetDlgItem(options, OPTIONS_MUSIC_THUMB)).left, 270 + 128 - 7);
        },
        [] { QuitProgram(nullptr); },
    };
    harness.Script(steps);
    EXPECT_EQ(Run(), 0);
}

// The quit window sits at (220, 200) of the menu; yes at (47, 110) and no at (105, 110) of it.
constexpr int32_t YES_X = 220 + 47 + 24, NO_X = 220 + 105 + 24, QUIT_Y = 200 + 110 + 12;
constexpr uint32_t SECOND = 1000;

TEST_F(Popups, QuitNoReturnsToTheMenuYesShowsTheCreditsThenTheLegalPageThenEnds) {
    std::vector<COLORREF> creditsPage;
    std::vector<Step> steps = ToMainMenu(harness);
    Append(steps, {
                      [&] { harness.Click(235 + 88, 326 + 23); },
                      harness.Wait(10),
                      [&] {
                          HWND quit = FindWindow("QuitWnd", nullptr);
                          ASSERT_NE(quit, nullptr);
                          const RECT r = WindowRect(quit);
                          EXPECT_EQ(r.left, 220);
                          EXPECT_EQ(r.top, 200);
                          EXPECT_FALSE(IsWindowEnabled(GetMainDlg()));
                          harness.Click(NO_X, QUIT_Y);
                      },
                      harness.Wait(10),
                      [&] {
                          EXPECT_EQ(FindWindow("QuitWnd", nullptr), nullptr);
                          EXPECT_TRUE(IsWindowEnabled(GetMainDlg()));
                          harness.Click(235 + 88, 326 + 23);
                      },
                      harness.Wait(10),
                      [&] { harness.Click(YES_X, QUIT_Y); },
                      harness.Wait(10),
                      [&] {
                          EXPECT_FALSE(IsWindow(GetMainDlg()));
                          EXPECT_EQ(FindWindow("QuitWnd", nullptr), nullptr);
                          ASSERT_NE(FindWindow("CreditsWnd", nullptr), nullptr);
                          EXPECT_EQ(GetCurrentPalette(), GetShellSlots().assPalette);
                          creditsPage = Screen(harness);
                      },
                      // Time passes in short steps, so that every second's timer message comes.
                      harness.Until([] { return GetCreditsTicks() == 59; }, 60 * SECOND, 100),
                      [&] {
                          EXPECT_EQ(GetCreditsTicks(), 59);
                          EXPECT_EQ(Differing(creditsPage, Screen(harness)), 0u);
                      },
                      harness.Until([] { return GetCreditsTicks() == 60; }, 2 * SECOND, 100),
                      [&] { EXPECT_GT(Differing(creditsPage, Screen(harness)), creditsPage.size() / 50); },
                      harness.Until([] { return GetCreditsTicks() == 62; }, 3 * SECOND, 100),
                      [&] {
                          // A key on the legal page changes nothing.
                          EXPECT_EQ(GetCreditsTicks(), 62);
                          harness.Key('A');
                      },
                      harness.Wait(10),
                      [&] { EXPECT_EQ(GetCreditsTicks(), 62); },
                      // The run ends at tick 65 by itself, before this wait runs out.
                      harness.Until([] { return false; }, 10 * SECOND, 100),
                  });
    harness.Script(steps);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(harness.boxes.empty());
    EXPECT_EQ(GetCreditsTicks(), 65);
    EXPECT_EQ(harness.Now() / SECOND, 65u);
}

TEST_F(Popups, AClickOnTheCreditsShowsTheLegalPageAndEndsFiveSecondsLater) {
    uint32_t clicked = 0;
    std::vector<Step> steps = ToMainMenu(harness);
    Append(steps, {
                      [&] { harness.Click(235 + 88, 326 + 23); },
                      harness.Wait(10),
                      [&] { harness.Click(YES_X, QUIT_Y); },
                      harness.Until([] { return GetCreditsTicks() == 10; }, 11 * SECOND, 100),
                      [&] {
                          harness.Click(320, 240, MouseButton::Right);
                          clicked = harness.Now();
                      },
                      harness.Wait(10),
                      [&] { EXPECT_EQ(GetCreditsTicks(), 60); },
                      harness.Until([] { return false; }, 10 * SECOND, 100),
                  });
    harness.Script(steps);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(harness.boxes.empty());
    EXPECT_LE(harness.Now() - clicked, 5 * SECOND + 200);
    EXPECT_GE(harness.Now() - clicked, 4 * SECOND);
}

}  // namespace
