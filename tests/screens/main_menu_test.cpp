// The main menu in the whole program: its picture, the buttons lit under the cursor, and the
// commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "golden_image.h"
#include "support/test_paths.h"

#include "program_run.h"
#include "screens/main_menu.h"
#include "shell/application.h"
#include "shell/shell_state.h"

using namespace plat;
using screens_test::Differing;
using screens_test::ProgramRun;

namespace {

using MainMenu = ProgramRun;

// A screen rectangle with its centre; cx and cy use integer halves, so {235, 326, 176, 46} gives
// (323, 349).
struct Spot {
    int32_t x, y, width, height;
    int32_t cx() const { return x + width / 2; }
    int32_t cy() const { return y + height / 2; }
};
// The indices match IsMainMenuButtonLit: 0 is the new-game button clicked in the other tests, and
// 3 is MENU_QUIT.
const Spot BUTTON_SPOTS[4] = {
    {149, 127, 336, 74}, {229, 201, 189, 56}, {184, 267, 280, 50}, {235, 326, 176, 46}};

// Returns the pixels of one spot, in the form Differing compares.
std::vector<COLORREF> Grab(const testing_support::PlatformHarness& h, const Spot& s) {
    return screens_test::Grab(h, s.x, s.y, s.width, s.height);
}

// Lit state of the four buttons in index order, so a whole menu compares against one vector.
std::vector<bool> Lit() {
    std::vector<bool> lit;
    for (int i = 0; i < 4; ++i)
        lit.push_back(IsMainMenuButtonLit(i));
    return lit;
}

TEST_F(MainMenu, LooksAsDrawnAndLightsTheButtonUnderTheCursor) {
    // One picture per button, taken while no button is lit, as the reference every later change is
    // counted against.
    std::vector<std::vector<COLORREF>> unlit(4);
    std::vector<testing_support::PlatformHarness::Step> steps = {
        [&] { harness.Key(VK_ESCAPE); },
        harness.Until([] { return FindWindow("MainDlg", nullptr) != nullptr; }, 100),
        [&] { harness.MouseMove(20, 20); },
        harness.Wait(10),
        [&] {
            // (20, 20) lies outside every spot, so no button may be lit when the reference
            // pictures are taken.
            EXPECT_EQ(GetScreenMode(), SCREEN_MAIN_MENU);
            EXPECT_EQ(Lit(), std::vector<bool>(4, false));
            // Compares the whole screen with the "main_menu" golden image; 640 * 480 / 100 = 3072
            // is one hundredth of the screen's pixels.
            EXPECT_TRUE(MatchesGoldenScreen("main_menu", 24, 640 * 480 / 100));
            for (int i = 0; i < 4; ++i)
                unlit[i] = Grab(harness, BUTTON_SPOTS[i]);
        },
    };
    // Each button in turn, straight from the one before: it lights, the one before goes out.
    for (int i = 0; i < 4; ++i) {
        // The cursor goes to the spot's centre, e.g. (317, 164) for button 0.
        steps.push_back([&, i] { harness.MouseMove(BUTTON_SPOTS[i].cx(), BUTTON_SPOTS[i].cy()); });
        steps.push_back(harness.Wait(10));
        steps.push_back([&, i] {
            SCOPED_TRACE(i);
            std::vector<bool> expected(4, false);
            expected[i] = true;
            EXPECT_EQ(Lit(), expected);
            EXPECT_EQ(GetCursor(), GetHandCursor());
            for (int k = 0; k < 4; ++k) {
                // Differing counts the pixels that are not the same between the current picture
                // and the unlit reference.
                const size_t changed = Differing(Grab(harness, BUTTON_SPOTS[k]), unlit[k]);
                if (k == i) {
                    // A lit button must change more than a quarter of its spot; for button 0 that
                    // is more than 336 * 74 / 4 = 6216 pixels.
                    EXPECT_GT(changed, unlit[k].size() / 4) << "button " << k << " is not lit";
                } else {
                    // The other buttons must match their unlit pictures exactly, so a button left
                    // lit shows up at once.
                    EXPECT_EQ(changed, 0u) << "button " << k << " is still lit";
                }
            }
        });
    }
    // Leaving the last button for empty space must put it out and give back the non-hand cursor.
    steps.push_back([&] { harness.MouseMove(20, 20); });
    steps.push_back(harness.Wait(10));
    steps.push_back([&] {
        EXPECT_EQ(Lit(), std::vector<bool>(4, false));
        EXPECT_NE(GetCursor(), GetHandCursor());
        // Only button 3 is compared, because it is the only one that was lit just before; the
        // others were already checked as the cursor moved on.
        EXPECT_EQ(Differing(Grab(harness, BUTTON_SPOTS[3]), unlit[3]), 0u);
    });
    // Ends the program so that Run() returns.
    steps.push_back([] { QuitProgram(nullptr); });
    harness.Script(steps);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(harness.boxes.empty());
}

// Pressing the button must show the lit picture even though the hover state stays off.
TEST_F(MainMenu, APressShowsTheLitPicture) {
    std::vector<COLORREF> unlit;
    const Spot& quit = BUTTON_SPOTS[3];
    harness.Script({
        [&] { harness.Key(VK_ESCAPE); },
        harness.Until([] { return FindWindow("MainDlg", nullptr) != nullptr; }, 100),
        [&] { harness.MouseMove(20, 20); },
        harness.Wait(10),
        [&] {
            // The cursor is at (20, 20), so this is the unlit picture of the quit button.
            unlit = Grab(harness, quit);
            // Pressed without the cursor having lit it first.
            HWND button = GetDlgItem(GetMainDlg(), MENU_QUIT);
            // The press goes straight to the button at its own client point (5, 5), with no mouse
            // move before it, so hover cannot be what lights it.
            SendMessage(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            // The picture changes while IsMainMenuButtonLit(3) stays false: pressing and hovering
            // are kept apart.
            EXPECT_FALSE(IsMainMenuButtonLit(3));
            EXPECT_GT(Differing(Grab(harness, quit), unlit), unlit.size() / 4);
            // Drops any mouse capture the press may have taken, before the program is told to
            // quit.
            ReleaseCapture();
        },
        [] { QuitProgram(nullptr); },
    });
    EXPECT_EQ(Run(), 0);
}

// On a 256-colour screen the menu realises its palette and looks the same.
struct PaletteScreen : ProgramRun {
    // Runs the program on a 640 × 480 screen with 8 bits per pixel.
    PaletteScreen() : ProgramRun(640, 480, 8) {}
};

TEST_F(PaletteScreen, TheMenuLooksAsOnATrueColourScreen) {
    std::vector<testing_support::PlatformHarness::Step> steps = {
        [&] { harness.Key(VK_ESCAPE); },
        harness.Until([] { return FindWindow("MainDlg", nullptr) != nullptr; }, 100),
        [&] { harness.MouseMove(20, 20); },
        harness.Wait(10),
        [&] {
            // The same golden image and limits as on the true-colour screen.
            EXPECT_TRUE(MatchesGoldenScreen("main_menu", 24, 640 * 480 / 100));
            // The buttons' rounded corners show the background through the masks, as at 16
            // bits: the masks' white must stay the index of all ones.
            testing_support::RgbImage golden;
            // The golden PNG is read again so that single corner pixels can be compared with it.
            ASSERT_TRUE(testing_support::ReadPng(
                testing_support::SourceDir() + "/tests/screens/golden/main_menu.png", golden));
            // The top-left 10 × 10 block of each button, where the rounded corner lets the
            // background show through the mask.
            for (const Spot& s : BUTTON_SPOTS) {
                for (int32_t y = s.y; y < s.y + 10; ++y) {
                    for (int32_t x = s.x; x < s.x + 10; ++x) {
                        const COLORREF c = harness.Pixel(x, y);
                        // The golden data is row-major RGB triples, so pixel (x, y) starts at byte
                        // (y * width + x) * 3.
                        const uint8_t* want = &golden.rgb[(size_t(y) * golden.width + x) * 3];
                        // The sum of the three channel differences may be at most 90; for example,
                        // being 30 off on every channel still passes.
                        ASSERT_LE(std::abs(GetRValue(c) - want[0]) + std::abs(GetGValue(c) - want[1]) +
                                      std::abs(GetBValue(c) - want[2]),
                                  90)
                            << "at (" << x << ", " << y << ")";
                    }
                }
            }
        },
        [] { QuitProgram(nullptr); },
    };
    harness.Script(steps);
    EXPECT_EQ(Run(), 0);
}

}  // namespace
