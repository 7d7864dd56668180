// The settings file lost while the game runs, at the main menu: removed, or a folder or a named
// pipe put in its place. The Load window says in a box why it lists nothing, and New Game, once
// the robot is chosen, says why the workshop cannot open before the program ends with status 1;
// each box names the file and the reason, as standard error does at start-up. Nothing waits on
// the pipe.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/controls.h"
#include "program_run.h"
#include "screens/main_menu.h"
#include "screens/save_slots.h"
#include "screens/slot_window.h"
#include "shell/shell_state.h"
#include "support/temp_folder.h"
#include "workshop/workshop_frame.h"

using namespace plat;
using Step = testing_support::PlatformHarness::Step;

namespace {

struct Loss {
    const char* what;
    std::function<void(const std::string&)> make;
    const char* reason;  // the system's words for it
};

const Loss LOSSES[] = {
    {"removed", [](const std::string& file) { std::filesystem::remove(file); }, "No such file or directory"},
    {"a folder in its place",
     [](const std::string& file) {
         std::filesystem::remove(file);
         std::filesystem::create_directory(file);
     },
     "Is a directory"},
    {"a named pipe in its place",
     [](const std::string& file) {
         std::filesystem::remove(file);
         ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
     },
     "not a regular file"},
};

void PrintTo(const Loss& loss, std::ostream* out) {
    *out << loss.what;
}

struct SettingsLost : screens_test::GameRun, ::testing::WithParamInterface<Loss> {};

int32_t ListRows(HWND window) {
    return static_cast<int32_t>(SendMessage(GetDlgItem(window, ID_SLOT_LIST), LB_GETCOUNT, 0, 0));
}

TEST_P(SettingsLost, TheLoadWindowAndTheWorkshopSayWhyBeforeTheProgramEnds) {
    const Loss& loss = GetParam();
    testing_support::TempFolder t;
    Install(t, {});
    const std::string file = t / "zandrel.ini";
    // What start-up would write after "velkor: ", and the same as a box's sentence.
    const std::string reason = "cannot read the settings file " + file + ": " + loss.reason;
    const std::string sentence = "C" + reason.substr(1);
    const POINT NEW_GAME = {317, 164}, LOAD = {323, 229};
    const POINT ROBOT_ZONE = {20 + 1 + 170, 46 + 1 + 70}, GBB_OK = {20 + 1 + 173, 46 + 1 + 334};
    bool robotChosen = false;
    const std::vector<Step> steps = {
        harness.Until([] { return FindWindow("MainDlg", nullptr) != nullptr; }, 2000),
        [] {
            // A save to list while the settings can be read.
            SetScreenMode(SCREEN_WORKSHOP);
            char title[] = "KEPT";
            EXPECT_EQ(WriteSaveSlot(0, title), 0);
            SetScreenMode(SCREEN_MAIN_MENU);
        },
        [&] { harness.Click(LOAD.x, LOAD.y); },
        harness.Wait(10),
        [&] {
            HWND load = FindWindow("LoadWnd", nullptr);
            ASSERT_NE(load, nullptr);
            EXPECT_EQ(ListRows(load), 1);
            EXPECT_TRUE(harness.boxes.empty());
            harness.Key(VK_ESCAPE);
        },
        harness.Wait(10),
        [&] {
            ASSERT_EQ(FindWindow("LoadWnd", nullptr), nullptr);
            loss.make(file);
            harness.Click(LOAD.x, LOAD.y);
        },
        harness.Wait(10),
        [&] {
            HWND load = FindWindow("LoadWnd", nullptr);
            ASSERT_NE(load, nullptr);
            EXPECT_EQ(ListRows(load), 0);
            ASSERT_EQ(harness.boxes.size(), 1u);
            EXPECT_EQ(harness.boxes[0].owner, load);
            EXPECT_EQ(harness.boxes[0].text, "The saved games cannot be listed.\n" + sentence);
            EXPECT_EQ(harness.boxes[0].caption, "ERROR");
            EXPECT_EQ(harness.boxes[0].flags, MB_OK | MB_ICONERROR);
            harness.Key(VK_ESCAPE);
        },
        harness.Wait(10),
        [&] { harness.Click(NEW_GAME.x, NEW_GAME.y); },
        // Without the settings no introduction movie opens: the robot choice comes at once.
        harness.Until([] { return FindWindow("GbbWnd", nullptr) != nullptr; }, 2000),
        [&] { harness.Click(ROBOT_ZONE.x, ROBOT_ZONE.y); },
        harness.Wait(10),
        [&] {
            robotChosen = true;
            EXPECT_EQ(harness.boxes.size(), 1u);
            harness.Click(GBB_OK.x, GBB_OK.y);
        },
        // The run ends here: a step left over would fail the test.
        harness.Wait(1000),
        [] { ADD_FAILURE() << "the program went on without its settings"; },
    };
    harness.Script(steps);
    ::testing::internal::CaptureStderr();
    const int status = Run(t.Path());
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_TRUE(robotChosen);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(harness.boxes.size(), 2u);
    EXPECT_EQ(harness.boxes[1].text, "The workshop cannot be built, and the game ends.\n" + sentence);
    EXPECT_EQ(harness.boxes[1].caption, "ERROR");
    EXPECT_EQ(GetAssWnd(), nullptr);
    EXPECT_EQ(GetMainWindow(), nullptr);
    // Each box is on standard error too, as a start-up failure is.
    const std::string line = "velkor: " + reason + "\n";
    const size_t first = err.find(line);
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_NE(err.find(line, first + line.size()), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(AtTheMainMenu, SettingsLost, ::testing::ValuesIn(LOSSES),
                         [](const ::testing::TestParamInfo<Loss>& info) {
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

}  // namespace
