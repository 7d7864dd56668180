// The quest cockpit and the level choice in the running program: the reports of the quest,
// the inventory, the menu strip, game over, the hidden floor codes, and the level choice's
// zones and Start, with the faults of the old screens mended.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gdi/colour.h"
#include "platform/window/window.h"
#include "quest/floor_file.h"
#include "quest/floor_hazards.h"
#include "quest/level_choice.h"
#include "quest/overview.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_view.h"
#include "quest/stage_data.h"
#include "quest/status_overlay.h"
#include "quest_program.h"
#include "screens/help_window.h"
#include "screens/movie_screens.h"
#include "screens/options_window.h"
#include "screens/quit_window.h"
#include "shell/application.h"
#include "shell/screen_places.h"
#include "shell/shell_state.h"
#include "support/platform_harness.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"

using namespace plat;
using testing_support::PlatformHarness;

namespace {

int32_t bigViewShown = 0;
int32_t itemUsedUp = 0;
std::vector<int32_t> scores;
std::vector<int16_t> events;

}  // namespace

int32_t IsBigViewShown() {
    return bigViewShown;
}
int32_t DispatchFloorEvent(int16_t event) {
    events.push_back(event);
    return itemUsedUp;
}
void AddScore(int32_t points) {
    scores.push_back(points);
}

namespace {

struct Cockpit : ::testing::Test {
    PlatformHarness harness;
    std::string savedFolder = GetCurrentFolder();
    std::vector<PlatformHarness::Step> script;

    void SetUp() override {
        bigViewShown = 0;
        itemUsedUp = 0;
        scores.clear();
        events.clear();
    }
    void TearDown() override { ResetAfterQuestRun(savedFolder); }

    std::string StageFile(int level) const {
        char name[32];
        std::snprintf(name, sizeof name, "resource.%03d", 8 + level);
        return testing_support::TestDataDir() + "/RESOURCE/" + name;
    }

    // The program, its logo skipped, with a quest on floor n of level 0 (robot 0) running.
    void StartQuestOnFloor(int16_t floor) {
        script.push_back([this, floor] {
            DestroyWindow(FindWindow("LogoWnd", nullptr));
            SetQuestStart(QUEST_START_NEW, 0, floor, StageFile(0).c_str());
            CreateQuestFrame(GetProgramInstance(), GetMainWindow());
        });
        script.push_back(harness.Until([] { return IsWindowVisible(GetQuestView()); }, 2000));
    }
    void Then(PlatformHarness::Step step) { script.push_back(std::move(step)); }
    void Wait(uint32_t ms) { script.push_back(harness.Wait(ms)); }
    int Run() {
        bool finished = false;
        Then([&finished] {
            finished = true;
            QuitProgram(nullptr);
        });
        harness.Script(script);
        EXPECT_TRUE(SetCurrentFolder(testing_support::TestDataDir().c_str()));
        const int code = WinMain(GetProgramInstance(), nullptr, "", SW_SHOWNORMAL);
        EXPECT_TRUE(harness.boxes.empty() || harness.boxes.back().caption != "GALLOC manager");
        EXPECT_TRUE(finished) << "the script did not run to its end";
        return code;
    }
    static HWND Control(int32_t id) { return GetDlgItem(GetQuestFrame(), id); }
    // Where the floor's first ghost is: it drifts on every tick of the quest, so a quest that
    // stands still leaves it in place.
    static GfxVector GhostPlace() { return floorHeader.ghosts.at(0).position; }
    static bool SamePlace(const GfxVector& a, const GfxVector& b) {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
    // Moved across the floor, not only bobbing up or down.
    static bool Drifted(const GfxVector& a, const GfxVector& b) { return a.x != b.x || a.z != b.z; }
    static void Send(uint32_t msg, WPARAM w, LPARAM l) { SendMessage(GetQuestFrame(), msg, w, l); }
};

TEST(CockpitDrawing, NeedleEndPointsAmmoColoursAndIntegrityBar) {
    const struct { int32_t percent, x, y; } needle[] = {{0, -12, -3}, {50, 78, -22}, {100, 155, 28}};
    for (const auto& n : needle) {
        EXPECT_EQ(NeedleEndPoint(n.percent).x, n.x) << n.percent;
        EXPECT_EQ(NeedleEndPoint(n.percent).y, n.y) << n.percent;
    }
    const COLORREF cyan = PALETTERGB(0, 255, 255), yellow = PALETTERGB(255, 255, 0),
                   red = PALETTERGB(255, 0, 0);
    const std::pair<uint32_t, COLORREF> ammo[] = {
        {31, cyan}, {30, yellow}, {11, yellow}, {10, red}, {0, red}};
    for (auto [count, colour] : ammo)
        EXPECT_EQ(AmmoCounterColour(count), colour) << count;
    EXPECT_EQ(IntegrityBarHeight(100), 0);
    EXPECT_EQ(IntegrityBarHeight(0), 94);
    EXPECT_EQ(IntegrityBarHeight(50), 47);
}

TEST_F(Cockpit, ReportsOfTheQuestReachTheGaugesAndCounters) {
    StartQuestOnFloor(2);
    Then([] {
        EXPECT_EQ(cockpit.movieDevice, 0u);  // no start movie away from floor 1
        // The steering centre is the view's centre on the screen from its first size on.
        EXPECT_EQ(questView.steeringCentre.x, 160 + 160);
        EXPECT_EQ(questView.steeringCentre.y, 116 + 100);
        Send(MSG_SET_INTEGRITY, 0, 0);
        RECT bar{};
        GetWindowRect(Control(ID_INTEGRITY_BAR), &bar);
        EXPECT_EQ(bar.bottom - bar.top, 94);
        Send(MSG_SET_SCORE, 0, 1234);
        Send(MSG_SET_AMMO, 0, 5);
        Send(MSG_SET_BATTERY, 40, 0);
        Send(MSG_SET_ENERGY, static_cast<WPARAM>(-1), 0);  // a burn below zero
        EXPECT_EQ(cockpit.energyLevel, 0);
        Send(MSG_SET_ENERGY, 99, 0);
        EXPECT_EQ(cockpit.energyLevel, 12);
        Send(MSG_SET_ENERGY, 6, 0);
        EXPECT_EQ(cockpit.score, 1234);
        EXPECT_EQ(cockpit.ammo, 5u);
        EXPECT_EQ(cockpit.batteryPercent, 40);
        const uint32_t phase = cockpit.panelPhase;
        Send(MSG_PANEL_PHASE, 0, 0);
        EXPECT_EQ(cockpit.panelPhase, (phase + 1) % 3);
    });
    Wait(50);
    Then([this] {
        // The ammunition counter is printed in red at 10 and below.
        bool red = false;
        for (int32_t x = 344; x < 344 + 82; ++x)
            for (int32_t y = 67; y < 67 + 17; ++y) {
                const COLORREF c = harness.Pixel(x, y);
                red = red || ((c & 0xFF) > 200 && ((c >> 8) & 0xFF) < 60);
            }
        EXPECT_TRUE(red);
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(Cockpit, TheInventoryAddsScrollsSelectsDropsAndUses) {
    StartQuestOnFloor(2);
    Then([] {
        RobotRecord& r = robotRecord;
        r.itemCount = 0;
        for (int item = 1; item <= 5; ++item)
            PostMessage(GetQuestFrame(), MSG_ADD_ITEM, item, 0);
    });
    Wait(10);
    Then([this] {
        RobotRecord& r = robotRecord;
        EXPECT_EQ(r.itemCount, 5);
        EXPECT_EQ(r.inventoryTopRow, 2);  // rows show entries 2, 3, 4
        for (int i = 0; i < 3; ++i)
            SendMessage(GetQuestFrame(), WM_COMMAND, ID_SCROLL_UP, 0);
        EXPECT_EQ(r.inventoryTopRow, 0);
        SendMessage(GetQuestFrame(), WM_COMMAND, ID_SCROLL_DOWN, 0);
        EXPECT_EQ(r.inventoryTopRow, 1);
        // Clicking the second row selects entry 2 (item 3); use keeps it when the quest says so.
        harness.Click(256 + 60, 413 + 12);
    });
    Wait(20);
    Then([] {
        RobotRecord& r = robotRecord;
        EXPECT_EQ(r.inventorySelected, 2);
        scores.clear();  // the quest's start has reported the score (points 0)
        SendMessage(GetQuestFrame(), WM_COMMAND, ID_USE, 0);
        EXPECT_EQ(events, std::vector<int16_t>{2});
        EXPECT_EQ(scores, std::vector<int32_t>{r.pointsItemUse});
        EXPECT_EQ(r.itemCount, 5);
        itemUsedUp = 1;
        SendMessage(GetQuestFrame(), WM_COMMAND, ID_USE, 0);
        EXPECT_EQ(r.itemCount, 4);
        EXPECT_EQ(r.inventorySelected, -1);
        EXPECT_EQ((std::vector<int16_t>(r.items, r.items + 4)), (std::vector<int16_t>{1, 2, 4, 5}));
        // Dropping the last entry: the rows move up.
        SendMessage(GetQuestFrame(), WM_COMMAND, ID_INVENTORY_ROW0 + 2, 0);
        EXPECT_EQ(r.inventorySelected, 3);
        SendMessage(GetQuestFrame(), WM_COMMAND, ID_DROP, 0);
        EXPECT_EQ(r.itemCount, 3);
        EXPECT_EQ(r.inventoryTopRow, 0);
        // An empty row selects nothing; drop and use then do nothing.
        r.itemCount = 2;
        SendMessage(GetQuestFrame(), WM_COMMAND, ID_INVENTORY_ROW0 + 2, 0);
        EXPECT_EQ(r.inventorySelected, -1);
        SendMessage(GetQuestFrame(), WM_COMMAND, ID_DROP, 0);
        EXPECT_EQ(r.itemCount, 2);
        // A full inventory takes nothing more.
        r.itemCount = MAX_INVENTORY_ITEMS;
        const int16_t after = r.pickKind;
        SendMessage(GetQuestFrame(), MSG_ADD_ITEM, 7, 0);
        EXPECT_EQ(r.itemCount, MAX_INVENTORY_ITEMS);
        EXPECT_EQ(r.pickKind, after);
        r.itemCount = 0;
    });
    EXPECT_EQ(Run(), 0);
}

// A click on Use or Drop leaves the keys with the cockpit, which passes them on to the view: Space
// after a click opens doors, never presses the button again.
TEST_F(Cockpit, AClickOnUseOrDropLeavesTheKeysWithTheView) {
    StartQuestOnFloor(2);
    Then([] {
        robotRecord.itemCount = 0;
        PostMessage(GetQuestFrame(), MSG_ADD_ITEM, 3, 0);
    });
    Wait(10);
    for (const auto& place : {cockpit_places::USE, cockpit_places::DROP}) {
        Then([this, place] {
            SendMessage(GetQuestFrame(), WM_COMMAND, ID_INVENTORY_ROW0, 0);
            harness.MouseMove(place.x + place.width / 2, place.y + place.height / 2);
            harness.Click(place.x + place.width / 2, place.y + place.height / 2);
        });
        Wait(20);
        Then([] { EXPECT_EQ(GetFocus(), GetQuestFrame()); });
    }
    Then([] { EXPECT_EQ(robotRecord.itemCount, 0); });  // the click reached Drop
    EXPECT_EQ(Run(), 0);
}

TEST_F(Cockpit, TheMenuStripComesDownAtTheTopAndNotAfterGameOver) {
    StartQuestOnFloor(2);
    Then([this] { harness.MouseMove(300, 10); });
    Wait(20);
    Then([this] {
        for (int32_t id :
             {ID_MENU_SAVE, ID_MENU_LOAD, ID_MENU_HELP, ID_MENU_OPTIONS, ID_MENU_QUIT, ID_MENU_NEXT})
            EXPECT_TRUE(IsWindowVisible(Control(id))) << id;
        harness.MouseMove(300, 200);  // over the view, which reports y 100
    });
    Wait(20);
    Then([] {
        EXPECT_FALSE(IsWindowVisible(Control(ID_MENU_SAVE)));
        // Two game-over reports in one tick and the big view still set: one game over, and its
        // button draws.
        bigViewShown = 1;
        PostMessage(GetQuestFrame(), MSG_GAME_OVER, 0, 0);
        PostMessage(GetQuestFrame(), MSG_GAME_OVER, 0, 0);
    });
    script.push_back(harness.Until([] { return cockpit.gameOver == 1; }, 20000));
    Wait(200);
    Then([this] {
        EXPECT_FALSE(IsWindow(GetQuestView()));
        EXPECT_TRUE(IsWindowVisible(Control(ID_GAME_OVER_OK)));
        // The OK button shows its picture rather than the cabin behind it.
        EXPECT_NE(harness.Pixel(290 + 37, 260 + 16), harness.Pixel(290 + 37, 260 - 20));
        // Keys still reach the cockpit, and go nowhere.
        harness.Key(VK_LEFT);
        harness.MouseMove(300, 10);
    });
    Wait(20);
    Then([] { EXPECT_FALSE(IsWindowVisible(Control(ID_MENU_SAVE))); });
    EXPECT_EQ(Run(), 0);
}

// The game ends with the menu strip down: Save, still there, says that a finished game is not
// saved, and opens no window; the rest of the strip stays.
TEST_F(Cockpit, SaveAfterTheGameIsOverSaysThatAFinishedGameIsNotSaved) {
    StartQuestOnFloor(2);
    Then([this] { harness.MouseMove(300, 10); });
    Wait(20);
    Then([] {
        ASSERT_TRUE(IsWindowVisible(Control(ID_MENU_SAVE)));
        PostMessage(GetQuestFrame(), MSG_GAME_OVER, 0, 0);
    });
    script.push_back(harness.Until([] { return cockpit.gameOver == 1; }, 20000));
    Wait(200);
    Then([this] {
        for (int32_t id : {ID_MENU_LOAD, ID_MENU_HELP, ID_MENU_OPTIONS, ID_MENU_QUIT, ID_MENU_NEXT})
            EXPECT_TRUE(IsWindowVisible(Control(id))) << id;
        harness.Click(56 + 44, 10);  // Save
    });
    Wait(100);
    Then([this] {
        EXPECT_EQ(FindWindow("SaveWnd", nullptr), nullptr);
        ASSERT_EQ(harness.boxes.size(), 1u);
        EXPECT_EQ(harness.boxes[0].text, GAME_OVER_NOT_SAVED);
        EXPECT_EQ(harness.boxes[0].text.find("could not be saved"), std::string::npos);
        EXPECT_TRUE(IsWindowVisible(Control(ID_MENU_LOAD)));
    });
    EXPECT_EQ(Run(), 0);
}

// The help read from the menu strip: while its pages are up the quest stands still (no tick, so
// no enemy moves), and it goes on when the help is closed.
TEST_F(Cockpit, TheQuestStandsStillWhileTheHelpFromTheMenuIsOpen) {
    StartQuestOnFloor(2);
    GfxVector before{};
    Then([this] { harness.MouseMove(300, 10); });
    Wait(20);
    Then([this] { harness.Click(232 + 44, 10); });  // Help, on the strip
    Wait(100);
    Then([&] {
        ASSERT_TRUE(IsWindowVisible(FindWindow("HelpWnd", nullptr)));
        EXPECT_FALSE(IsWindowEnabled(GetQuestView()));
        before = GhostPlace();
    });
    Wait(3000);
    Then([&] {
        EXPECT_TRUE(SamePlace(GhostPlace(), before)) << "the ghost moved while the help was open";
        harness.Key(VK_ESCAPE);  // closes the help on any page
    });
    Wait(500);
    Then([&] {
        EXPECT_EQ(FindWindow("HelpWnd", nullptr), nullptr);
        EXPECT_TRUE(IsWindowEnabled(GetQuestView()));
        EXPECT_TRUE(Drifted(GhostPlace(), before)) << "the quest goes on";
    });
    EXPECT_EQ(Run(), 0);
}

// A pop-up opened while the start movie plays disables the cockpit before the movie's end
// starts the quest: the quest waits for the pop-up to close.
TEST_F(Cockpit, AQuestStartedUnderAPopUpWaitsForItToClose) {
    StartQuestOnFloor(2);
    GfxVector before{};
    Then([&] {
        EnableWindow(GetQuestFrame(), false);  // as a pop-up's owner is
        ASSERT_FALSE(IsWindowEnabled(GetQuestView()));
        SendMessage(GetQuestView(), MSG_START_QUEST, 0, 0);  // as the movie's end sends it
        before = GhostPlace();
    });
    Wait(2000);
    Then([&] {
        EXPECT_TRUE(SamePlace(GhostPlace(), before)) << "the quest ran under the pop-up";
        EnableWindow(GetQuestFrame(), true);
    });
    Wait(500);
    Then([&] { EXPECT_TRUE(Drifted(GhostPlace(), before)) << "the quest goes on"; });
    EXPECT_EQ(Run(), 0);
}

TEST_F(Cockpit, AFloorCodeTypedInTheDialogMovesToThatFloorFromInsideTheKeyHandler) {
    HWND first = nullptr;
    StartQuestOnFloor(2);
    Then([&] {
        first = GetQuestFrame();
        robotRecord.battery = 77;
        harness.Key('O');
    });
    Wait(20);
    Then([this] { harness.Key(VK_ESCAPE); });  // only OK closes the dialog
    Wait(20);
    Then([this] {
        EXPECT_TRUE(IsWindowVisible(FindWindow("#32770", nullptr)));
        EXPECT_FALSE(IsWindowEnabled(GetQuestView()));  // no tick while the code is asked for
        for (char c : std::string("QUODLEN"))
            harness.Key(static_cast<uint32_t>(c));
        harness.Key(VK_RETURN);
    });
    script.push_back(
        harness.Until([&] { return GetQuestFrame() != first && IsWindowVisible(GetQuestView()); }, 2000));
    Then([&] {
        EXPECT_FALSE(IsWindow(first));
        EXPECT_EQ(floorHeader.floorNumber, 5);
        EXPECT_EQ(robotRecord.battery, 77);
        EXPECT_EQ(GetFocus(), GetQuestFrame());  // which passes the keys on to the view
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(Cockpit, TheEndingReplacesTheCockpitByTheEndingMovie) {
    StartQuestOnFloor(2);
    Then([] {
        HWND first = GetQuestFrame();
        StartEnding();
        EXPECT_FALSE(IsWindow(first));
        EXPECT_FALSE(IsWindow(GetQuestView()));
        HWND logo = FindWindow("LogoWnd", nullptr);
        ASSERT_NE(logo, nullptr);
        EXPECT_TRUE(IsWindowVisible(logo));
        MSG m{};
        ASSERT_TRUE(PeekMessage(&m, logo, MSG_PLAY_MOVIES, MSG_PLAY_MOVIES, PM_REMOVE));
        EXPECT_EQ(m.wParam, 4u);
        EXPECT_EQ(m.lParam, 1);
        DestroyWindow(logo);
    });
    EXPECT_EQ(Run(), 0);
}

TEST_F(Cockpit, TheCodeForFloorOnePlaysTheStartMovieAgain) {
    StartQuestOnFloor(2);
    Then([] {
        ApplyHiddenCode("Plumbatrixed");
        EXPECT_EQ(floorHeader.floorNumber, 1);
        EXPECT_NE(cockpit.movieDevice, 0u);
        EXPECT_FALSE(IsWindowVisible(GetQuestView()));
    });
    Then([this] { harness.Key(VK_ESCAPE); });
    script.push_back(harness.Until([] { return IsWindowVisible(GetQuestView()); }, 1000));
    Then([] { EXPECT_EQ(cockpit.movieDevice, 0u); });
    EXPECT_EQ(Run(), 0);
}

TEST_F(Cockpit, TheNextButtonLeadsToTheLevelChoiceWhoseZonesPickTheLevel) {
    StartQuestOnFloor(2);
    Then([] { SendMessage(GetQuestFrame(), WM_COMMAND, ID_MENU_NEXT, 0); });
    Wait(50);
    Then([] {
        EXPECT_FALSE(IsWindow(GetQuestView()));
        ASSERT_TRUE(IsWindowVisible(FindWindow("GameWnd", nullptr)));
        EXPECT_EQ(GetQuestLevel(), 0);
    });
    // Design point (100, 150) lies in zones 1 and 2: it alternates between them. The clicks
    // are apart, as the second of a double click does not choose.
    for (int expected : {1, 2, 1}) {
        Then([this] { harness.Click(155 + 1 + 100, 43 + 1 + 150); });
        Wait(600);
        Then([expected] { EXPECT_EQ(GetQuestLevel(), expected); });
    }
    Then([this] {
        harness.Click(155 + 1 + 100, 43 + 1 + 150);
        harness.Click(155 + 1 + 100, 43 + 1 + 150);
    });
    Wait(600);
    Then([this] {
        EXPECT_EQ(GetQuestLevel(), 2);               // a double click chooses once
        harness.Click(155 + 1 + 300, 43 + 1 + 250);  // zone 2 only: the current level
    });
    Wait(600);
    Then([this] {
        EXPECT_EQ(GetQuestLevel(), 2);
        harness.Click(155 + 96 + 70, 43 + 316 + 15);
    });
    Wait(50);
    Then([] {
        int16_t mode = -1, index = -1, floor = -1;
        std::string path;
        GetQuestStart(&mode, &index, &floor, path);
        EXPECT_EQ(mode, QUEST_START_NEW);
        EXPECT_EQ(floor, 1);
        EXPECT_NE(path.find("resource.010"), std::string::npos);
        EXPECT_EQ(FindWindow("GameWnd", nullptr), nullptr);
        EXPECT_TRUE(IsWindow(GetQuestFrame()));
        EXPECT_NE(cockpit.movieDevice, 0u);  // a new quest on floor 1: the start movie
    });
    EXPECT_EQ(Run(), 0);
}

// Each box names the settings file and says why it cannot be read. The next-floor mark fires at
// every tick the robot stands on it: its box shows once a stay.
TEST_F(Cockpit, WithoutSettingsStartKeepsTheLevelChoiceAndAFloorChangeKeepsTheFloor) {
    testing_support::TempFolder empty;
    const std::string reason =
        "Cannot read the settings file " + empty.Path() + "/zandrel.ini: No such file or directory";
    HWND first = nullptr;
    StartQuestOnFloor(2);
    Then([&] {
        first = GetQuestFrame();
        ASSERT_TRUE(SetCurrentFolder(empty.Path().c_str()));
        ApplyHiddenCode("tempavo");
        EXPECT_EQ(GetQuestFrame(), first);
        EXPECT_TRUE(IsWindowVisible(GetQuestView()));
        ASSERT_EQ(harness.boxes.size(), 1u);
        EXPECT_EQ(harness.boxes[0].owner, first);
        EXPECT_EQ(harness.boxes[0].text, reason);
        // The next-floor mark under the robot: the floor goes on, and the mark stays for later.
        MapCell* cell = GetMapCell(floorHeader, robotRecord.cellX, robotRecord.cellZ);
        ASSERT_TRUE(cell);
        for (int stay = 0; stay < 2; ++stay) {
            cell->trigger = TRIGGER_NEXT_FLOOR;
            for (int tick = 0; tick < 3; ++tick) {
                EXPECT_EQ(CheckCellTrigger(), 0);
                EXPECT_EQ(GetQuestFrame(), first);
                EXPECT_EQ(cell->trigger, TRIGGER_NEXT_FLOOR);
            }
            ASSERT_EQ(harness.boxes.size(), 2u + stay);
            EXPECT_EQ(harness.boxes.back().owner, first);
            EXPECT_EQ(harness.boxes.back().text, reason);
            cell->trigger = 255;  // a step off the mark
            EXPECT_EQ(CheckCellTrigger(), 0);
        }
        harness.boxes.clear();
        SendMessage(GetQuestFrame(), WM_COMMAND, ID_MENU_NEXT, 0);
        harness.Click(155 + 96 + 70, 43 + 316 + 15);
    });
    Wait(50);
    Then([&] {
        EXPECT_TRUE(IsWindowVisible(FindWindow("GameWnd", nullptr)));
        ASSERT_EQ(harness.boxes.size(), 1u);
        EXPECT_EQ(harness.boxes[0].caption, "ERROR");
        EXPECT_EQ(harness.boxes[0].text, "The quest cannot start.\n" + reason);
        harness.boxes.clear();
        ASSERT_TRUE(SetCurrentFolder(testing_support::TestDataDir().c_str()));
    });
    EXPECT_EQ(Run(), 0);
}

// A quest world that cannot be loaded once the screen before it has gone: a box names the file,
// and the main menu comes instead of the end of the program.
TEST_F(Cockpit, BadStageDataShowsABoxNamingTheFileThenTheMainMenu) {
    testing_support::TempFolder t;
    t.Write("resource.008", "not a stage file");
    bool reachedTheMenu = false;
    script.push_back([&] {
        DestroyWindow(FindWindow("LogoWnd", nullptr));
        SetQuestStart(QUEST_START_NEW, 0, 1, (t / "resource.008").c_str());
        EXPECT_FALSE(CreateQuestFrame(GetProgramInstance(), GetMainWindow()));
    });
    script.push_back(harness.Wait(50));
    script.push_back([&] {
        EXPECT_NE(GetMainWindow(), nullptr);
        EXPECT_TRUE(IsWindowVisible(FindWindow("MainDlg", nullptr)));
        EXPECT_EQ(GetScreenMode(), SCREEN_MAIN_MENU);
        EXPECT_EQ(GetQuestFrame(), nullptr);
        reachedTheMenu = true;
        QuitProgram(FindWindow("MainDlg", nullptr));
    });
    harness.Script(script);
    EXPECT_TRUE(SetCurrentFolder(testing_support::TestDataDir().c_str()));
    ::testing::internal::CaptureStderr();
    // Ended by the player's quit from the menu, not by the failure: the run reports success.
    EXPECT_EQ(WinMain(GetProgramInstance(), nullptr, "", SW_SHOWNORMAL), 0);
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(reachedTheMenu);
    ASSERT_EQ(harness.boxes.size(), 1u);
    EXPECT_EQ(harness.boxes[0].caption, "ERROR");
    EXPECT_NE(harness.boxes[0].text.find(t / "resource.008"), std::string::npos);
}

}  // namespace
