// Whole-program runs for the screens: the real program from its entry, headless, on the sample
// data set or on a copy of it with some movies taken away, with the steps of a script; and ways
// to tell which sample movie is on the screen and to compare the screen with a picture.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/types.h"
#include "support/platform_harness.h"
#include "support/temp_folder.h"

namespace screens_test {

struct ProgramRun : ::testing::Test {
    testing_support::PlatformHarness harness;
    std::string savedFolder;

    explicit ProgramRun(int32_t width = 640, int32_t height = 480, int32_t bitsPerPixel = 16);
    void TearDown() override;

    // Runs the program with its settings file in folder (the sample data set by default) and
    // returns its exit status.
    int Run(const std::string& folder = "");
    // An installation in t whose folders are those of the sample data set, except MOVIES,
    // which holds only the given movies (movieFolder false: no MOVIES folder at all).
    static void Install(const testing_support::TempFolder& t, const std::vector<std::string>& movies,
                        bool movieFolder = true);
    // Every movie of the sample data set but these.
    static std::vector<std::string> MoviesBut(const std::vector<std::string>& missing);

    // The sample movie whose picture shows with its top-left corner at (x, y) of the desktop,
    // told by its background colour; empty when none is near.
    std::string MovieAt(int32_t x, int32_t y) const;
    // Which movie shows in the logo screen's usual place, and in the introduction screen's.
    std::string LogoMovie() const { return MovieAt(160, 120); }
    std::string IntroMovie() const { return MovieAt(162, 93); }

    // The desktop against tests/screens/golden/<name>.png: at most maxDiffering pixels may
    // differ by more than tolerance in a channel. VELKOR_UPDATE_GOLDEN=1 writes the picture.
    ::testing::AssertionResult MatchesGoldenScreen(const std::string& name, int tolerance,
                                                   int maxDiffering) const;
};

// A run that goes into the workshop and the quest: what they leave behind is undone after it.
struct GameRun : ProgramRun {
    using ProgramRun::ProgramRun;
    void TearDown() override;
};

// Steps that type text into the window that has the keyboard, a key at a time.
std::vector<testing_support::PlatformHarness::Step> TypeText(testing_support::PlatformHarness& h,
                                                             const std::string& text);

// The pixels of a desktop rectangle, every step-th in each direction, and how many of two such
// grabs differ.
std::vector<plat::COLORREF> Grab(const testing_support::PlatformHarness& h, int32_t x, int32_t y,
                                 int32_t width, int32_t height, int32_t step = 1);
size_t Differing(const std::vector<plat::COLORREF>& a, const std::vector<plat::COLORREF>& b);

// Steps to the main menu with the logos skipped and the cursor on the menu's background.
std::vector<testing_support::PlatformHarness::Step> ToMainMenu(testing_support::PlatformHarness& h);
// Appends more steps to a script.
void Append(std::vector<testing_support::PlatformHarness::Step>& to,
            std::vector<testing_support::PlatformHarness::Step> more);

}  // namespace screens_test
