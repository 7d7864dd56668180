// The movie screens in the whole program: the logo run at start-up, the introduction, the
// robot's movie and the ending; skipping with Escape; missing movies skipped; sound off while
// a movie screen lives and on again after.
#include <gtest/gtest.h>

#include "audio/sound_front_end.h"
#include "platform/movie/mci.h"
#include "program_run.h"
#include "screens/main_menu.h"
#include "screens/movie_screens.h"
#include "shell/application.h"
#include "shell/shell_state.h"
#include "support/temp_folder.h"

using namespace plat;
using screens_test::ProgramRun;
using testing_support::TempFolder;

namespace {

// Every wait below is built from this: half a movie, a movie plus 100 ms, or a movie plus 200 ms.
constexpr uint32_t MOVIE_MS = 2000;  // every sample movie: 30 frames at 15 a second

using MovieScreens = ProgramRun;

// Steps that end the run from wherever it is.
void AddQuit(std::vector<testing_support::PlatformHarness::Step>& steps) {
    // QuitProgram ends the run from any screen, so Run() returns after the last check.
    steps.push_back([] { QuitProgram(nullptr); });
}

// Logo numbers 1 to 4 have names, and 0 and 5 give empty names. Introduction numbers 1 to 12 have
// names, and 13 gives an empty name. Number 10 alone depends on the robot index.
TEST_F(MovieScreens, NameTablesHoldTheLogoTheIntroductionAndTheRobotMovies) {
    EXPECT_EQ(LogoMovieName(1), "logo1.avi");
    EXPECT_EQ(LogoMovieName(3), "logo3.avi");
    EXPECT_EQ(LogoMovieName(4), "s14.avi");
    EXPECT_EQ(LogoMovieName(0), "");
    EXPECT_EQ(LogoMovieName(5), "");
    EXPECT_EQ(IntroMovieName(1), "s1.avi");
    EXPECT_EQ(IntroMovieName(9), "s9.avi");
    EXPECT_EQ(IntroMovieName(11), "s11.avi");
    EXPECT_EQ(IntroMovieName(12), "s12.avi");
    EXPECT_EQ(IntroMovieName(13), "");
    // For robots 0, 1 and 2, movie 10 is "s100.avi", "s101.avi" and "s102.avi".
    for (int16_t robot = 0; robot < 3; ++robot) {
        SetRobotIndex(robot);
        EXPECT_EQ(IntroMovieName(10), "s10" + std::to_string(robot) + ".avi");
    }
}

TEST_F(MovieScreens, StartUpPlaysTheThreeLogosWithSoundOffThenTheMenuWithSoundOn) {
    std::vector<testing_support::PlatformHarness::Step> steps = {
        [&] {
            // ASSERT stops this step if there is no logo window, so the later checks do not run
            // against a missing screen.
            ASSERT_NE(FindWindow("LogoWnd", nullptr), nullptr);
            EXPECT_EQ(LogoMovie(), "logo1.avi");
            // Sound is off from the first logo onward; it must be on again once the menu appears.
            EXPECT_FALSE(soundFrontEnd.on);
            EXPECT_EQ(GetCurrentPalette(), GetShellSlots().macPalette);
            // The second is open already while the first plays.
            EXPECT_EQ(OpenMciDeviceCount(), 2);
        },
        harness.Wait(MOVIE_MS / 2),
        [&] { EXPECT_EQ(LogoMovie(), "logo1.avi"); },
        harness.Wait(MOVIE_MS / 2 + 100),
        [&] {
            // After 1000 + 1100 = 2100 ms the first 2000 ms movie has ended and the second plays.
            EXPECT_EQ(LogoMovie(), "logo2.avi");
            // Still two devices are open: the one playing and the third, opened ahead.
            EXPECT_EQ(OpenMciDeviceCount(), 2);
        },
        harness.Wait(MOVIE_MS),
        [&] {
            // The third is the tall one.
            EXPECT_EQ(MovieAt(160, 70), "logo3.avi");
            // At 4100 ms the third plays, and nothing is left to open ahead, so one device is
            // open.
            EXPECT_EQ(OpenMciDeviceCount(), 1);
            // The menu must not appear before the last logo ends.
            EXPECT_EQ(FindWindow("MainDlg", nullptr), nullptr);
        },
        harness.Until([] { return FindWindow("MainDlg", nullptr) != nullptr; }, MOVIE_MS + 200),
        [&] {
            // Once the menu is up, the logo window is gone, every device is closed, sound is back
            // and the main palette is current.
            EXPECT_EQ(FindWindow("LogoWnd", nullptr), nullptr);
            EXPECT_EQ(OpenMciDeviceCount(), 0);
            EXPECT_TRUE(soundFrontEnd.on);
            EXPECT_EQ(GetCurrentPalette(), GetShellSlots().mainPalette);
            // GetMainDlg must hold the handle of the visible menu.
            EXPECT_EQ(GetMainDlg(), FindWindow("MainDlg", nullptr));
        },
    };
    AddQuit(steps);
    harness.Script(steps);
    EXPECT_EQ(Run(), 0);
    // No message box was shown during the whole run.
    EXPECT_TRUE(harness.boxes.empty());  // no leak report
}

TEST_F(MovieScreens, EscapeOrCtrlBreakDuringTheFirstLogoGoesStraightToTheMenu) {
    // VK_CANCEL is the Ctrl+Break key; both keys must act the same way.
    for (uint32_t key : {VK_ESCAPE, VK_CANCEL}) {
        SCOPED_TRACE(key);
        std::vector<testing_support::PlatformHarness::Step> steps = {
            [&] {
                EXPECT_EQ(LogoMovie(), "logo1.avi");
                harness.Key(key);
            },
            harness.Until([] { return FindWindow("MainDlg", nullptr) != nullptr; }, 100),
            [&] {
                // Skipping closes the playing device and the one opened ahead, and turns sound
                // back on at once.
                EXPECT_EQ(OpenMciDeviceCount(), 0);
                EXPECT_TRUE(soundFrontEnd.on);
            },
            harness.Wait(3 * MOVIE_MS),
            [&] {
                // Nothing of the other logos comes later.
                EXPECT_NE(FindWindow("MainDlg", nullptr), nullptr);
                // After 3 × 2000 = 6000 ms, as long as all three logos together, no logo window
                // may have come back.
                EXPECT_EQ(FindWindow("LogoWnd", nullptr), nullptr);
            },
        };
        AddQuit(steps);
        harness.Script(steps);
        EXPECT_EQ(Run(), 0);
        // The same test runs the program twice, so shared shell state must be reset before the
        // second key.
        ResetShellState();
    }
}

// The window manager's close must leave the logo window alive with the first movie still playing.
TEST_F(MovieScreens, TheWindowManagersCloseDoesNotEndTheLogos) {
    std::vector<testing_support::PlatformHarness::Step> steps = {
        [&] { harness.CloseButton(); },
        harness.Wait(10),
        [&] {
            // The window must still exist, and the first movie must still play.
            EXPECT_NE(FindWindow("LogoWnd", nullptr), nullptr);
            EXPECT_EQ(LogoMovie(), "logo1.avi");
            // The logo screen paints nothing of its own: black around the movie.
            EXPECT_EQ(harness.Pixel(20, 20), RGB(0, 0, 0));
        },
    };
    AddQuit(steps);
    harness.Script(steps);
    EXPECT_EQ(Run(), 0);
}

TEST_F(MovieScreens, AMissingLogoIsSkippedAndTheOthersPlay) {
    // One missing logo and the two logos expected in its place, in order.
    struct Case {
        std::string missing;
        std::vector<std::string> seen;  // at the start, after one movie, after two
    };
    const Case cases[] = {
        {"logo1.avi", {"logo2.avi", "logo3.avi"}},
        {"logo2.avi", {"logo1.avi", "logo3.avi"}},
        {"logo3.avi", {"logo1.avi", "logo2.avi"}},
    };
    // Each case installs its own folder, runs the program and resets shell state afterwards.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        TempFolder t;
        // The temporary folder gets every movie except the missing one.
        Install(t, MoviesBut({c.missing}));
        std::vector<testing_support::PlatformHarness::Step> steps = {
            [&] { EXPECT_EQ(c.seen[0] == "logo3.avi" ? MovieAt(160, 70) : LogoMovie(), c.seen[0]); },
            harness.Wait(MOVIE_MS + 100),
            [&] { EXPECT_EQ(c.seen[1] == "logo3.avi" ? MovieAt(160, 70) : LogoMovie(), c.seen[1]); },
            harness.Until([] { return FindWindow("MainDlg", nullptr) != nullptr; }, MOVIE_MS + 200),
        };
        AddQuit(steps);
        harness.Script(steps);
        // The program runs from the temporary folder, not the default install.
        EXPECT_EQ(Run(t.Path()), 0);
        ResetShellState();
    }
}

TEST_F(MovieScreens, WithoutTheMovieFolderEveryMovieIsSkipped) {
    TempFolder t;
    // Installs with no movies at all, passing false as the third argument to Install.
    Install(t, {}, false);
    std::vector<testing_support::PlatformHarness::Step> steps = {
        [&] {
            // The menu is already up at the very first step, and sound is already on, so no logo
            // screen ever played.
            EXPECT_NE(FindWindow("MainDlg", nullptr), nullptr);
            EXPECT_TRUE(soundFrontEnd.on);
            // New game: the introduction is skipped too, on to the robot choice.
            SendMessage(GetMainDlg(), WM_COMMAND, MAKEWPARAM(MENU_NEW_GAME, 0), 0);
        },
        harness.Until([] { return FindWindow("GbbWnd", nullptr) != nullptr; }, 100),
        [&] {
            // The introduction window is never made, and sound stays on all the way to the robot
            // choice.
            EXPECT_EQ(FindWindow("IntroWnd", nullptr), nullptr);
            EXPECT_TRUE(soundFrontEnd.on);
        },
    };
    AddQuit(steps);
    harness.Script(steps);
    EXPECT_EQ(Run(t.Path()), 0);
}

TEST_F(MovieScreens, NewGamePlaysTheIntroductionSkippingAMissingOneThenTheRobotChoice) {
    TempFolder t;
    // The logos are missing too, so the menu comes without waiting; s3 is removed to test the
    // skip.
    Install(t, MoviesBut({"s3.avi", "logo1.avi", "logo2.avi", "logo3.avi"}));
    std::vector<testing_support::PlatformHarness::Step> steps = {
        harness.Until([] { return FindWindow("MainDlg", nullptr) != nullptr; }, 100),
        [&] { harness.Click(149 + 168, 127 + 37); },
        harness.Until([] { return FindWindow("IntroWnd", nullptr) != nullptr; }, 100),
        [&] {
            // GetMainDlg still holds the old handle after the menu window is destroyed.
            EXPECT_FALSE(IsWindow(GetMainDlg()));  // the handle stays, the window is gone
            EXPECT_NE(GetMainDlg(), nullptr);
            EXPECT_EQ(IntroMovie(), "s1.avi");
            EXPECT_FALSE(soundFrontEnd.on);
            // Around the movie, the introduction's own picture.
            EXPECT_NE(harness.Pixel(20, 20), RGB(0, 0, 0));
            // The screen is 640 × 480, so (620, 460) is near its bottom-right corner.
            EXPECT_NE(harness.Pixel(620, 460), RGB(0, 0, 0));
        },
        harness.Wait(MOVIE_MS + 100),
        [&] { EXPECT_EQ(IntroMovie(), "s2.avi"); },
        harness.Wait(MOVIE_MS),
        [&] { EXPECT_EQ(IntroMovie(), "s4.avi"); },
        harness.Until([] { return FindWindow("GbbWnd", nullptr) != nullptr; }, 4 * MOVIE_MS),
        [&] {
            // Once the robot choice is up, the introduction window is gone and every device is
            // closed.
            EXPECT_EQ(FindWindow("IntroWnd", nullptr), nullptr);
            EXPECT_EQ(OpenMciDeviceCount(), 0);
            EXPECT_TRUE(soundFrontEnd.on);
        },
    };
    AddQuit(steps);
    harness.Script(steps);
    EXPECT_EQ(Run(t.Path()), 0);
}

// A movie screen made as its starter makes it, after the logos were skipped.
HWND StartMovies(const char* cls, int16_t first, int16_t last) {
    // The new window is owned by the main window and uses its instance.
    HWND main = GetMainWindow();
    // A full 640 × 480 pop-up with the class given by the caller.
    HWND w = CreateWindowEx(0, cls, "Zandrel", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, main, 0,
                            reinterpret_cast<HINSTANCE>(GetWindowLong(main, GWL_HINSTANCE)), nullptr);
    // Posting rather than sending lets the message arrive after creation has returned. The first
    // movie number goes in wParam and the last in lParam.
    PostMessage(w, MSG_PLAY_MOVIES, static_cast<WPARAM>(first), last);
    return w;
}

// Robot 2 with movie 10 gives "s102.avi"; afterwards the game window must appear.
TEST_F(MovieScreens, TheRobotMovieOfTheChosenRobotLeadsToTheLevelChoice) {
    std::vector<testing_support::PlatformHarness::Step> steps = {
        [&] { harness.Key(VK_ESCAPE); },
        harness.Until([] { return FindWindow("MainDlg", nullptr) != nullptr; }, 100),
        [&] {
            // The menu is destroyed first, before the movie screen is made.
            DestroyWindow(GetMainDlg());
            SetRobotIndex(2);
            // First and last are both 10, so only one movie is asked for.
            StartMovies("IntroWnd", 10, 10);
        },
        harness.Wait(10),
        [&] {
            // The name follows the robot index set just before.
            EXPECT_EQ(IntroMovie(), "s102.avi");
            EXPECT_EQ(OpenMciDeviceCount(), 1);  // nothing follows, nothing opened ahead
        },
        harness.Until([] { return FindWindow("GameWnd", nullptr) != nullptr; }, MOVIE_MS + 200),
        [&] { EXPECT_EQ(FindWindow("IntroWnd", nullptr), nullptr); },
    };
    AddQuit(steps);
    harness.Script(steps);
    EXPECT_EQ(Run(), 0);
}

// The ending is started with first 4 and last 1; the test expects only s14.avi to play.
TEST_F(MovieScreens, TheEndingPlaysOnlyItsMovieThenTheMenuAndIgnoresStaleNotices) {
    HWND logo = nullptr;
    std::vector<testing_support::PlatformHarness::Step> steps = {
        [&] { harness.Key(VK_ESCAPE); },
        harness.Until([] { return FindWindow("MainDlg", nullptr) != nullptr; }, 100),
        [&] {
            DestroyWindow(GetMainDlg());
            logo = StartMovies("LogoWnd", 4, 1);
        },
        harness.Wait(10),
        [&] {
            // One device is open: the ending movie, with nothing opened ahead.
            EXPECT_EQ(LogoMovie(), "s14.avi");
            EXPECT_EQ(OpenMciDeviceCount(), 1);
            // A notice of some other device changes nothing.
            PostMessage(logo, MM_MCINOTIFY, MCI_NOTIFY_ABORTED, 999999);
        },
        harness.Wait(MOVIE_MS / 2),
        [&] {
            // Half a movie later the window is still there, and the same movie still plays.
            EXPECT_TRUE(IsWindow(logo));
            EXPECT_EQ(LogoMovie(), "s14.avi");
        },
        harness.Until([] { return FindWindow("MainDlg", nullptr) != nullptr; }, MOVIE_MS),
        [&] {
            // The logo window closes by itself when the movie ends, and sound comes back.
            EXPECT_FALSE(IsWindow(logo));
            EXPECT_TRUE(soundFrontEnd.on);
        },
    };
    AddQuit(steps);
    harness.Script(steps);
    EXPECT_EQ(Run(), 0);
}

}  // namespace
