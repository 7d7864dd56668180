// Saving and loading as the player does it: the whole program, headless, under the virtual
// clock, with clicks and keys on the workshop's buttons and the save and load windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "gfx3d/gfx_model.h"
#include "gfx3d/gfx_objects.h"
#include "platform/controls/controls.h"
#include "platform/gdi/colour.h"
#include "platform/system/files.h"
#include "quest/floor_boss.h"
#include "quest/floor_change.h"
#include "quest/floor_file.h"
#include "quest/floor_scene.h"
#include "quest/level_choice.h"
#include "quest/overview.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_files.h"
#include "quest/quest_records.h"
#include "quest/quest_scene.h"
#include "quest/quest_view.h"
#include "quest/robot_status.h"
#include "quest/stage_data.h"
#include "quest/weapons.h"
#include "quest/world_files.h"
#include "screens/main_menu.h"
#include "screens/save_slots.h"
#include "screens/save_window.h"
#include "screens/slot_window.h"
#include "shell/application.h"
#include "shell/gfx/view_layer.h"
#include "shell/shell_state.h"
#include "support/file_bytes.h"
#include "support/platform_harness.h"
#include "support/sample_install.h"
#include "support/screen_colours.h"
#include "support/temp_folder.h"
#include "support/test_paths.h"
#include "workshop/assembly_fitting.h"
#include "workshop/assembly_scene.h"
#include "workshop/parts_database.h"
#include "workshop/robot_choice.h"
#include "workshop/workshop_frame.h"
#include "workshop/workshop_messages.h"

using namespace plat;
using testing_support::PlatformHarness;
using testing_support::ReadBytes;
using testing_support::ShowsColour;
using testing_support::TempFolder;
using testing_support::WriteBytes;

namespace {

constexpr POINT GBB_OK = {20 + 1 + 173, 46 + 1 + 334};
constexpr POINT ROBOT_1_ZONE = {20 + 1 + 170, 46 + 1 + 160};

POINT CentreOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool Filled(int16_t tag) {
    return GfxGetModelState(GfxFindChildModel(GetRobotModel(), tag)) == GFX_SHOWN;
}

// An installation of the sample data with a SAVELOAD folder of its own, so that runs do not
// share their saves, on a desktop of width x height.
template <int32_t width, int32_t height>
struct SavedGamesOn : ::testing::Test {
    PlatformHarness harness{width, height};
    TempFolder root;
    std::string savedFolder = GetCurrentFolder();

    void SetUp() override {
        ResetWorkshopFrameState();
        testing_support::InstallSampleData(root);
    }
    void TearDown() override {
        SetCurrentFolder(savedFolder.c_str());
        ResetShellState();
        ResetWorkshopFrameState();
    }

    std::string SlotFile(int slot) const {
        return root / ("data/SAVELOAD/zd" + std::to_string(slot) + ".sav");
    }

    // Nothing of a program run is left for the next run, nor for the next test.
    void ForgetTheRun() {
        SetCurrentFolder(savedFolder.c_str());
        ResetShellState();
        ResetWorkshopFrameState();
        ResetCockpitState();
        ResetQuestViewState();
        ResetOverviewState();
        ResetQuestLevel();
        robotRecord = RobotRecord{};
        globalTables = GlobalTables{};
    }
    // From the workshop into a new quest of the chosen robot on floor 2 of level 0, as the
    // level choice would start it on floor 1 (floor 2 has no start movie).
    static void LeaveTheWorkshopForFloor2() {
        DestroyWindow(GetAssWnd());
        std::string path;
        ASSERT_EQ(GetStageFilePath(0, path), 0);
        SetQuestStart(QUEST_START_NEW, GetRobotIndex(), 2, path.c_str());
        CreateQuestFrame(GetProgramInstance(), GetMainWindow());
    }
    // The quest view shown, as the cockpit shows it once its world is loaded.
    PlatformHarness::Step QuestShown() {
        return harness.Until([] { return IsWindowVisible(GetQuestView()); }, 3000);
    }

    void Press(POINT p) { harness.Click(p.x, p.y); }
    // A point of the 640 x 480 design on this desktop.
    static POINT Scaled(POINT p) { return POINT{p.x * width / 640, p.y * height / 480}; }
    void PressButton(HWND window, int32_t id) { Press(CentreOf(GetDlgItem(window, id))); }

    // From the logo screen straight to the robot choice, then robot 1's workshop, the steps,
    // and the end of the program from the workshop.
    int Run(std::vector<PlatformHarness::Step> steps) {
        std::vector<PlatformHarness::Step> all = IntoTheWorkshop();
        all.insert(all.end(), steps.begin(), steps.end());
        all.push_back([] { QuitProgram(GetAssWnd()); });
        return RunProgram(all);
    }
    std::vector<PlatformHarness::Step> IntoTheWorkshop() {
        return {
            [] {
                DestroyWindow(FindWindow("LogoWnd", nullptr));
                CreateGbbWnd(GetProgramInstance(), GetMainWindow());
            },
            [this] { Press(Scaled(ROBOT_1_ZONE)); },
            [this] { Press(Scaled(GBB_OK)); },
            harness.Wait(10),
        };
    }
    // The program from its start with the steps, the last of which ends it.
    int RunProgram(std::vector<PlatformHarness::Step> steps) {
        steps.push_back([] { ADD_FAILURE() << "the program did not quit"; });
        harness.Script(steps);
        EXPECT_TRUE(SetCurrentFolder(root.Path().c_str()));
        return WinMain(GetProgramInstance(), nullptr, "", SW_SHOWNORMAL);
    }
};

using SavedGames = SavedGamesOn<640, 480>;

TEST_F(SavedGames, AHalfBuiltRobotSavedInTheWorkshopComesBackWithItsClockAndScoreAfterItWasChanged) {
    HWND firstWorkshop = nullptr;
    int32_t savedScore = 0;
    uint32_t savedSeconds = 0;
    std::vector<PlatformHarness::Step> steps{
        [&] {
            firstWorkshop = GetAssWnd();
            ASSERT_NE(firstWorkshop, nullptr);
            ASSERT_EQ(GetRobotIndex(), 1);
            PlaceNextPart(0, 2);
            PlaceNextPart(0, 3);
            PostMessage(GetAssWnd(), MSG_ADD_SCORE, 0, 0);
            PostMessage(GetAssWnd(), MSG_ADD_SCORE, 0, 0);
        },
        harness.Wait(7000),
        [&] { PressButton(GetAssWnd(), ID_ASS_SAVE); },
        harness.Wait(10),
        [&] {
            HWND save = FindWindow("SaveWnd", nullptr);
            ASSERT_NE(save, nullptr);
            EXPECT_FALSE(IsWindowEnabled(GetAssWnd()));
            savedScore = workshopFrame.workshopScore;
            savedSeconds = workshopFrame.elapsedSeconds;
            EXPECT_EQ(savedScore, 200);
            // The field offers the product's name while no save exists: the player clears it,
            // types the title, then presses OK.
            Press(CentreOf(GetDlgItem(save, ID_SAVE_TITLE)));
            harness.Key(VK_END);
            for (int i = 0; i < 7; ++i)
                harness.Key(VK_BACK);
            for (char c : std::string("half"))
                harness.Key(static_cast<uint32_t>(c - 'a' + 'A'));
        },
        harness.Wait(10),
        [&] { PressButton(FindWindow("SaveWnd", nullptr), ID_SLOT_OK); },
        harness.Wait(10),
        [&] {
            EXPECT_EQ(FindWindow("SaveWnd", nullptr), nullptr);
            EXPECT_TRUE(IsWindowEnabled(GetAssWnd()));
            char title[SAVE_TITLE_SIZE];
            EXPECT_EQ(ReadSaveSlotTitle(0, title), 0);
            EXPECT_STREQ(title, "HALF");
            EXPECT_EQ(std::filesystem::file_size(SlotFile(0)), uintmax_t{WORKSHOP_SAVE_SIZE});
            // The game goes on and the robot changes.
            PlaceNextPart(0, 4);
            PostMessage(GetAssWnd(), MSG_ADD_SCORE, 0, 0);
        },
        harness.Wait(4000),
        [&] {
            EXPECT_TRUE(Filled(4));
            EXPECT_GT(workshopFrame.elapsedSeconds, savedSeconds);
            PressButton(GetAssWnd(), ID_ASS_LOAD);
        },
        harness.Wait(10),
        [&] {
            HWND load = FindWindow("LoadWnd", nullptr);
            ASSERT_NE(load, nullptr);
            RECT list{};
            GetWindowRect(GetDlgItem(load, ID_SLOT_LIST), &list);
            Press(POINT{list.left + 50, list.top + 10});
        },
        harness.Wait(10),
        [&] { PressButton(FindWindow("LoadWnd", nullptr), ID_SLOT_OK); },
        harness.Wait(10),
        [&] {
            EXPECT_EQ(FindWindow("LoadWnd", nullptr), nullptr);
            ASSERT_NE(GetAssWnd(), nullptr);
            EXPECT_FALSE(IsWindow(firstWorkshop));
            EXPECT_TRUE(IsWindowEnabled(GetAssWnd()));
            EXPECT_EQ(GetScreenMode(), SCREEN_WORKSHOP);
            EXPECT_EQ(GetRobotIndex(), 1);
            EXPECT_TRUE(Filled(2));
            EXPECT_TRUE(Filled(3));
            EXPECT_FALSE(Filled(4));
            EXPECT_EQ(workshopFrame.workshopScore, savedScore);
            EXPECT_EQ(workshopFrame.elapsedSeconds, savedSeconds);
            EXPECT_EQ(workshopState.filledCount, 2);
        },
    };
    EXPECT_EQ(Run(steps), 0);
    EXPECT_TRUE(harness.boxes.empty());
}

// The bonus of a robot completed by play is earned at once; the count-up only shows it being
// paid. A save made while it counts keeps the whole bonus.
TEST_F(SavedGames, ASaveMadeDuringTheBonusCountUpKeepsTheWholeBonus) {
    std::vector<PlatformHarness::Step> steps{
        [&] {
            PostMessage(GetAssWnd(), MSG_ADD_SCORE, 0, 0);
            PostMessage(GetAssWnd(), MSG_ADD_SCORE, 1, 0);
        },
        harness.Wait(500),
        [&] {
            ASSERT_TRUE(workshopFrame.countUpRunning);
            EXPECT_LT(workshopFrame.workshopScore, 9200);
            char title[] = "COUNTING";
            EXPECT_EQ(WriteSaveSlot(0, title), 0);
            const std::vector<uint8_t> bytes = ReadBytes(SlotFile(0));
            ASSERT_EQ(bytes.size(), size_t{WORKSHOP_SAVE_SIZE});
            WorkshopState state;
            DecodeWorkshopState(
                std::span<const uint8_t, WORKSHOP_STATE_SIZE>(bytes.data() + 74, WORKSHOP_STATE_SIZE), state);
            EXPECT_EQ(state.score, 200 + 100 * 90);
            // The count-up shown goes on as before.
            EXPECT_LT(workshopFrame.workshopScore, 9200);
            EXPECT_TRUE(workshopFrame.countUpRunning);
        },
    };
    EXPECT_EQ(Run(steps), 0);
    EXPECT_TRUE(harness.boxes.empty());
}

// The score box's pixels, row by row.
std::vector<COLORREF> ScoreBox(const PlatformHarness& harness) {
    constexpr RECT box{472, 150, 625, 185};  // the workshop's score at 640 x 480
    std::vector<COLORREF> pixels;
    for (int32_t y = box.top; y < box.bottom; ++y)
        for (int32_t x = box.left; x < box.right; ++x)
            pixels.push_back(harness.Pixel(x, y));
    return pixels;
}

// A workshop save of 800 points loaded over a workshop of 1000: the box shows the loaded score
// at once, as a full repaint would draw it, not the one from before the load.
TEST_F(SavedGames, AfterAWorkshopLoadTheScoreBoxShowsTheLoadedScore) {
    std::vector<COLORREF> before;
    std::vector<PlatformHarness::Step> steps{
        [] {
            for (int i = 0; i < 8; ++i)
                PostMessage(GetAssWnd(), MSG_ADD_SCORE, 0, 0);
        },
        harness.Wait(10),
        [] {
            char title[] = "EIGHT HUNDRED";
            ASSERT_EQ(WriteSaveSlot(0, title), 0);
            for (int i = 0; i < 2; ++i)
                PostMessage(GetAssWnd(), MSG_ADD_SCORE, 0, 0);
        },
        harness.Wait(10),
        [&] {
            ASSERT_EQ(workshopFrame.workshopScore, 1000);
            before = ScoreBox(harness);
            ASSERT_EQ(LoadSaveSlot(0), SAVE_KIND_WORKSHOP);
        },
        harness.Wait(10),
        [&] {
            EXPECT_EQ(workshopFrame.workshopScore, 800);
            const std::vector<COLORREF> shown = ScoreBox(harness);
            EXPECT_NE(shown, before) << "the box still shows 01000";
            InvalidateRect(GetAssWnd(), nullptr, true);
            UpdateWindow(GetAssWnd());
            EXPECT_EQ(shown, ScoreBox(harness)) << "the box differs from a full repaint of 00800";
        },
    };
    EXPECT_EQ(Run(steps), 0);
    EXPECT_TRUE(harness.boxes.empty());
}

// A quest saved on floor 2 with a workshop score of 300 behind it, loaded in a fresh run (its
// workshop score 0): the loaded floor goes on with the robot's own score, and the next floor
// starts from 300, as it would have in the game that was saved.
TEST_F(SavedGames, AQuestLoadedInAFreshRunStartsItsNextFloorFromTheSavedWorkshopScore) {
    ResetQuestLevel();
    const std::vector<PlatformHarness::Step> inTheQuest{
        [] {
            for (int i = 0; i < 3; ++i)
                PostMessage(GetAssWnd(), MSG_ADD_SCORE, 0, 0);
        },
        harness.Wait(10),
        // Into the quest on floor 2, as the level choice starts it on floor 1.
        [] {
            ASSERT_EQ(GetWorkshopScore(), 300);
            LeaveTheWorkshopForFloor2();
        },
        QuestShown(),
        [] {
            EXPECT_EQ(robotRecord.score, 300);
            AddScore(40);
            EXPECT_EQ(cockpit.score, 340);
            char title[] = "FLOOR TWO";
            ASSERT_EQ(WriteSaveSlot(0, title), 0);
        },
        [] { QuitProgram(GetQuestFrame()); },
    };
    std::vector<PlatformHarness::Step> played = IntoTheWorkshop();
    played.insert(played.end(), inTheQuest.begin(), inTheQuest.end());
    EXPECT_EQ(RunProgram(played), 0);

    // A new run of the program: nothing of the first one is left.
    ForgetTheRun();
    std::vector<PlatformHarness::Step> loaded{
        [] {
            DestroyWindow(FindWindow("LogoWnd", nullptr));
            ASSERT_EQ(GetWorkshopScore(), 0);
            ASSERT_EQ(LoadSaveSlot(0), SAVE_KIND_QUEST);
        },
        QuestShown(),
        [] {
            EXPECT_EQ(floorHeader.floorNumber, 2);
            EXPECT_EQ(robotRecord.score, 340);
            EXPECT_EQ(cockpit.score, 340);
            EXPECT_EQ(GetWorkshopScore(), 300);
            ASSERT_EQ(GoToFloor(3), 0);
        },
        QuestShown(),
        [] {
            EXPECT_EQ(floorHeader.floorNumber, 3);
            EXPECT_EQ(robotRecord.score, 300);
            EXPECT_EQ(cockpit.score, 300);
        },
        [] { QuitProgram(GetQuestFrame()); },
    };
    EXPECT_EQ(RunProgram(loaded), 0);
    EXPECT_TRUE(harness.boxes.empty());
    ForgetTheRun();
}

// Where the robot stands and looks, and where the map overview (the Q key) puts its arrow and
// which way the arrow points.
struct RobotPlace {
    GfxVector position{}, lookAt{}, arrowAt{}, arrowPoints{};
};

RobotPlace PlaceOfTheRobot() {
    RobotPlace p;
    GfxGetCameraPosition(robotRecord.camera, &p.position);
    GfxGetCameraLookAt(robotRecord.camera, &p.lookAt);
    const HWND view = GetQuestView();
    SendMessage(view, WM_KEYDOWN, 'Q', 0);
    EXPECT_EQ(IsOverviewShown(), 1);
    if (overview.marker) {
        const GfxMatrix world = GfxCreateMatrix();
        GfxGetModelWorldMatrix(overview.marker, world);
        const GfxVector origin{}, along{0, 0, GFX_ONE};
        GfxTransformPoint(&p.arrowAt, &origin, world);
        GfxTransformVector(&p.arrowPoints, &along, world);
        GfxDestroyMatrix(world);
    } else {
        ADD_FAILURE() << "the map overview has no arrow";
    }
    SendMessage(view, WM_KEYUP, 'Q', 0);
    EXPECT_EQ(IsOverviewShown(), 0);
    return p;
}

void ExpectSamePlace(const RobotPlace& now, const RobotPlace& saved, const char* when) {
    SCOPED_TRACE(when);
    const auto same = [](const GfxVector& a, const GfxVector& b, GfxFixed within, const char* what) {
        EXPECT_NEAR(a.x, b.x, within) << what;
        EXPECT_NEAR(a.y, b.y, within) << what;
        EXPECT_NEAR(a.z, b.z, within) << what;
    };
    same(now.position, saved.position, 0, "position");
    same(now.lookAt, saved.lookAt, 2, "look-at");
    same(now.arrowAt, saved.arrowAt, 2, "arrow's place");
    same(now.arrowPoints, saved.arrowPoints, 2, "arrow's point");
}

// A quest saved after the robot turned and walked off the floor's start, with the lights out,
// puts it back where it stood, looking the same way, with the map's arrow there, when loaded in
// the same run after it walked on and in a fresh run.
TEST_F(SavedGames, AQuestSaveLoadsWithTheRobotWhereItStoodAndLookedAndTheMapArrowThere) {
    ResetQuestLevel();
    const auto walk = [this](uint32_t turnKey) -> std::vector<PlatformHarness::Step> {
        return {
            [this, turnKey] { harness.KeyDown(turnKey); },
            harness.Wait(5 * QUEST_TICK_MS),
            [this, turnKey] {
                harness.KeyUp(turnKey);
                harness.KeyDown(VK_UP);
            },
            harness.Wait(8 * QUEST_TICK_MS),
            [this] { harness.KeyUp(VK_UP); },
            harness.Wait(100),
        };
    };
    RobotPlace start, saved;
    std::vector<PlatformHarness::Step> played = IntoTheWorkshop();
    const std::vector<PlatformHarness::Step> intoTheQuest{
        LeaveTheWorkshopForFloor2,
        QuestShown(),
        harness.Wait(100),
        [&] { start = PlaceOfTheRobot(); },
    };
    const std::vector<PlatformHarness::Step> save{
        [&] {
            saved = PlaceOfTheRobot();
            ASSERT_TRUE(saved.position.x != start.position.x || saved.position.z != start.position.z);
            ASSERT_TRUE(saved.lookAt.x != start.lookAt.x || saved.lookAt.z != start.lookAt.z);
            floorHeader.lightsOff = 1;  // as the darkness trap sets it
            char title[] = "WALKED";
            ASSERT_EQ(WriteSaveSlot(0, title), 0);
            ExpectSamePlace(PlaceOfTheRobot(), saved, "after the save");
        },
    };
    // Slot 0 loaded by the first step, then the robot's place checked, and the program's end.
    const auto loadAndCheck = [&](PlatformHarness::Step loadIt,
                                  const char* when) -> std::vector<PlatformHarness::Step> {
        return {
            std::move(loadIt),
            QuestShown(),
            harness.Wait(100),
            [&saved, when] {
                EXPECT_EQ(floorHeader.lightsOff, 1);
                ExpectSamePlace(PlaceOfTheRobot(), saved, when);
            },
            [] { QuitProgram(GetQuestFrame()); },
        };
    };
    const std::vector<PlatformHarness::Step> load = loadAndCheck(
        [&] {
            const RobotPlace walkedOn = PlaceOfTheRobot();
            ASSERT_TRUE(walkedOn.position.x != saved.position.x || walkedOn.position.z != saved.position.z);
            ASSERT_EQ(LoadSaveSlot(0), SAVE_KIND_QUEST);
        },
        "loaded in the same run after the robot walked on");
    for (const auto& part : {intoTheQuest, walk(VK_LEFT), save, walk(VK_RIGHT), load})
        played.insert(played.end(), part.begin(), part.end());
    EXPECT_EQ(RunProgram(played), 0);

    // A new run of the program: nothing of the first one is left.
    ForgetTheRun();
    const std::vector<PlatformHarness::Step> loaded = loadAndCheck(
        [] {
            DestroyWindow(FindWindow("LogoWnd", nullptr));
            ASSERT_EQ(LoadSaveSlot(0), SAVE_KIND_QUEST);
        },
        "loaded in a fresh run");
    EXPECT_EQ(RunProgram(loaded), 0);
    EXPECT_TRUE(harness.boxes.empty());
    ForgetTheRun();
}

// How long ago, in quest frames, each of the boss's moments was.
struct BossAges {
    uint32_t down = 0, action = 0, walkSound = 0;
};

BossAges AgesOfTheBoss() {
    const BossRecord& b = floorHeader.boss;
    const auto age = [](int32_t moment) { return questFrameCount - static_cast<uint32_t>(moment); };
    return BossAges{age(b.downSince), age(b.lastActionAt), age(b.lastWalkSoundAt)};
}

// Floor 2's boss brought down as a fatal shot leaves it, saved when part of its wait has passed,
// and loaded in a fresh run: it lies as it fell, stays down for the rest of the wait and no
// longer, and its other moments keep their ages. The same save as the game wrote it before it kept the frame
// count (the count's slot zero) loads too, with the boss's waits counted from the load.
TEST_F(SavedGames, ABossSavedWhileDownStaysDownForTheRestOfItsWaitInAFreshRun) {
    constexpr uint32_t WAIT = 120;  // the boss's respawnTicks, shortened
    constexpr uint32_t WAITED = 50;
    constexpr size_t FRAME_COUNT_AT = 274;  // in the floor header
    ResetQuestLevel();
    BossAges saved;
    int32_t fallenFrame = -1;
    std::vector<PlatformHarness::Step> played = IntoTheWorkshop();
    const std::vector<PlatformHarness::Step> inTheQuest{
        LeaveTheWorkshopForFloor2,
        QuestShown(),
        [] {
            robotRecord.shieldOn = 1;  // nothing on the floor ends the quest meanwhile
            robotRecord.shieldDuration = 1000000;
            SwitchWeapon(1);  // the gun whose hit the boss's fall shows
            floorHeader.boss.awake = 1;
        },
        // The boss about, so that its moments are of this run's clock, then hit.
        harness.Until([] { return questFrameCount >= 150; }, 10000),
        [] {
            BossRecord& b = floorHeader.boss;
            b.respawnTicks = WAIT;
            b.animState = BOSS_HIT;
            SetBossFrame(&b, 2, 0);
            GetMapCell(floorHeader, b.cellX, b.cellZ)->occupancy = static_cast<uint8_t>(b.savedCellByte);
        },
        harness.Until([] { return floorHeader.boss.phase == BOSS_DOWN; }, 2000),
        harness.Until([] { return AgesOfTheBoss().down >= WAITED; }, 5000),
        [&] {
            ASSERT_EQ(floorHeader.boss.phase, BOSS_DOWN);
            saved = AgesOfTheBoss();
            fallenFrame = GfxGetTextureFrame(floorHeader.boss.spriteTexture);
            char title[] = "BOSS DOWN";
            ASSERT_EQ(WriteSaveSlot(0, title), 0);
        },
        [] { QuitProgram(GetQuestFrame()); },
    };
    played.insert(played.end(), inTheQuest.begin(), inTheQuest.end());
    EXPECT_EQ(RunProgram(played), 0);
    const std::vector<uint8_t> save = ReadBytes(SlotFile(0));
    std::vector<uint8_t> older = save;
    const size_t header = quest_files::ChunkData(save, "F1  ");
    ASSERT_NE(header, 0u);
    std::fill_n(older.begin() + static_cast<std::ptrdiff_t>(header + FRAME_COUNT_AT), 4, 0);

    struct Case {
        const char* what;
        const std::vector<uint8_t>& file;
        bool keepsTheAges;
    };
    for (const Case& c : {Case{"saved with its frame count", save, true},
                          Case{"saved before the frame count was kept", older, false}}) {
        SCOPED_TRACE(c.what);
        ForgetTheRun();
        WriteBytes(SlotFile(0), c.file);
        uint32_t shownAt = 0, upAt = 0;
        BossAges shown;
        const std::vector<PlatformHarness::Step> loaded{
            [] {
                DestroyWindow(FindWindow("LogoWnd", nullptr));
                ASSERT_EQ(LoadSaveSlot(0), SAVE_KIND_QUEST);
            },
            QuestShown(),
            [&] {
                shownAt = questFrameCount;
                shown = AgesOfTheBoss();
                EXPECT_EQ(floorHeader.boss.phase, BOSS_DOWN);
                EXPECT_EQ(GfxGetTextureFrame(floorHeader.boss.spriteTexture), fallenFrame)
                    << "lying as it fell";
                // Frames since the load, with the saved ages or from nothing.
                const BossAges base = c.keepsTheAges ? saved : BossAges{};
                const uint32_t sinceLoad = shown.down - base.down;
                EXPECT_LT(sinceLoad, 10u);
                EXPECT_EQ(shown.action, base.action + sinceLoad);
                EXPECT_EQ(shown.walkSound, base.walkSound + sinceLoad);
            },
            harness.Until(
                [&] {
                    if (floorHeader.boss.phase == BOSS_DOWN) return false;
                    upAt = questFrameCount;
                    return true;
                },
                10000),
            [&] {
                // Up on the first boss tick (every second frame) after the whole wait, seen after
                // the frame that tick renders.
                const uint32_t downFor = shown.down + (upAt - shownAt);
                EXPECT_GT(downFor, WAIT);
                EXPECT_LE(downFor, WAIT + 3);
            },
            [] { QuitProgram(GetQuestFrame()); },
        };
        EXPECT_EQ(RunProgram(loaded), 0);
        EXPECT_TRUE(harness.boxes.empty());
    }
    ForgetTheRun();
}

// Loads through the load window from the running workshop: a save of kind 2 is a workshop save;
// one of robot 7 is refused in words and the workshop stays as it was.
TEST_F(SavedGames, FromTheWorkshopAKind2SaveLoadsAndARobot7SaveIsRefused) {
    HWND workshop = nullptr;
    auto loadSlot0 = [this](std::vector<PlatformHarness::Step>& steps) {
        steps.push_back([this] { PressButton(GetAssWnd(), ID_ASS_LOAD); });
        steps.push_back(harness.Wait(10));
        steps.push_back([this] {
            HWND load = FindWindow("LoadWnd", nullptr);
            ASSERT_NE(load, nullptr);
            SendMessage(GetDlgItem(load, ID_SLOT_LIST), LB_SETCURSEL, 0, 0);
            PressButton(load, ID_SLOT_OK);
        });
        steps.push_back(harness.Wait(10));
    };
    std::vector<PlatformHarness::Step> steps{[&] {
        workshop = GetAssWnd();
        char title[] = "BASE";
        ASSERT_EQ(WriteSaveSlot(0, title), 0);
        std::vector<uint8_t> bytes = ReadBytes(SlotFile(0));
        bytes[32] = 2;        // kind
        bytes[74 + 110] = 0;  // robot 0
        WriteBytes(SlotFile(0), bytes);
    }};
    loadSlot0(steps);
    steps.push_back([&] {
        EXPECT_TRUE(harness.boxes.empty());
        EXPECT_FALSE(IsWindow(workshop));
        workshop = GetAssWnd();
        ASSERT_NE(workshop, nullptr);
        EXPECT_EQ(GetRobotIndex(), 0);
        std::vector<uint8_t> bytes = ReadBytes(SlotFile(0));
        bytes[74 + 110] = 7;
        WriteBytes(SlotFile(0), bytes);
    });
    loadSlot0(steps);
    steps.push_back([&] {
        ASSERT_EQ(harness.boxes.size(), 1u);
        EXPECT_EQ(harness.boxes[0].owner, workshop);
        EXPECT_EQ(GetAssWnd(), workshop);
        EXPECT_TRUE(IsWindowEnabled(workshop));
        EXPECT_EQ(FindWindow("LoadWnd", nullptr), nullptr);
        EXPECT_EQ(GetRobotIndex(), 0);
    });
    EXPECT_EQ(Run(steps), 0);
}

using SavedGamesOnALargerScreen = SavedGamesOn<800, 600>;

// The save window makes the design frame the layout while it is up; the workshop's clock goes
// on ticking in the workshop's own place beneath it, and the frame comes back when it closes.
TEST_F(SavedGamesOnALargerScreen, TheWorkshopClockKeepsItsPlaceWhileTheSaveWindowIsUp) {
    constexpr COLORREF CYAN = RGB(0, 255, 255);
    const RECT scaledClock{472 * 800 / 640, 67 * 600 / 480, 625 * 800 / 640, 102 * 600 / 480};
    const RECT designClockLeftOfWindow{472, 67, (800 - 377) / 2 + 377, 102};
    std::vector<PlatformHarness::Step> steps{
        [&] { PressButton(GetAssWnd(), ID_ASS_SAVE); },
        harness.Wait(10),
        [&] {
            ASSERT_NE(FindWindow("SaveWnd", nullptr), nullptr);
            EXPECT_EQ(GetLayoutFrame().right, 639);
        },
        harness.Wait(3000),
        [&] {
            EXPECT_TRUE(ShowsColour(harness, scaledClock, CYAN));
            EXPECT_FALSE(ShowsColour(harness, designClockLeftOfWindow, CYAN));
            SetFocus(FindWindow("SaveWnd", nullptr));
            harness.Key(VK_ESCAPE);
        },
        harness.Wait(10),
        [&] {
            EXPECT_EQ(FindWindow("SaveWnd", nullptr), nullptr);
            EXPECT_EQ(GetLayoutFrame().right, 800);
            EXPECT_TRUE(IsWindowEnabled(GetAssWnd()));
        },
    };
    EXPECT_EQ(Run(steps), 0);
}

// ---- Loads that cannot go through ------------------------------------------------------------

// The installation's pictures as links of its own, so that a test may take one away.
void OwnTextures(const TempFolder& root) {
    const std::string textures = root / "data/TEXTURES";
    std::filesystem::remove(textures);
    std::filesystem::create_directory(textures);
    for (const auto& entry :
         std::filesystem::directory_iterator(testing_support::TestDataDir() + "/TEXTURES"))
        std::filesystem::create_symlink(entry.path(), textures + "/" + entry.path().filename().string());
}

// A picture that every floor's build reads (the trap's flash mask) whatever the floor's records
// name: a floor change, which reads the stage data's names without a check, fails on it only
// after the screen has gone, and so does a load whose check read it well just before it went.
constexpr const char* FLOOR_BUILD_PICTURE = "whitch1m.bmp";

// The load window of the screen beneath, slot 0 chosen and OK pressed.
template <class Fixture>
std::vector<PlatformHarness::Step> LoadSlot0Through(Fixture& f, std::function<void()> openLoadWindow) {
    return {
        [open = std::move(openLoadWindow)] { open(); },
        f.harness.Wait(10),
        [&f] {
            HWND load = FindWindow("LoadWnd", nullptr);
            ASSERT_NE(load, nullptr);
            SendMessage(GetDlgItem(load, ID_SLOT_LIST), LB_SETCURSEL, 0, 0);
            f.PressButton(load, ID_SLOT_OK);
        },
        f.harness.Wait(100),
    };
}

// After a quest world that failed to load: its box, then the main menu with nothing of the
// quest left (no cockpit, no view and so no timer of theirs, the library closed), still usable.
void ExpectBackAtTheMainMenu(const PlatformHarness& harness) {
    ASSERT_EQ(harness.boxes.size(), 1u);
    EXPECT_EQ(harness.boxes[0].text, std::string("Missing or damaged file: ") + FLOOR_BUILD_PICTURE);
    EXPECT_EQ(harness.boxes[0].caption, "ERROR");
    EXPECT_EQ(harness.boxes[0].flags, MB_OK | MB_ICONERROR);
    EXPECT_TRUE(IsWindow(GetMainDlg()));
    EXPECT_TRUE(IsWindowVisible(GetMainDlg()));
    EXPECT_EQ(GetScreenMode(), SCREEN_MAIN_MENU);
    EXPECT_FALSE(IsWindow(GetQuestFrame()));
    EXPECT_FALSE(IsWindow(GetQuestView()));
    EXPECT_EQ(FindWindow("DemoWnd", nullptr), nullptr);
    EXPECT_EQ(FindWindow("QuestWindow", nullptr), nullptr);
    EXPECT_EQ(IsLibraryOpen(), 0);
    EXPECT_TRUE(GfxState().objects.empty());
    EXPECT_TRUE(IsWindow(GetMainWindow()));
}

// A quest world that fails to load after the screen before it has gone (a loaded game whose
// check passed, from the main menu or from a running quest, or a floor change) shows its box and
// then the main menu, instead of ending the program; the menu then loads the game again once
// the picture is back. The load and the floor change both tell their caller that its screen has
// gone.
TEST_F(SavedGames, AQuestWorldThatFailsToLoadAfterTheScreenWentLeadsBackToTheMainMenu) {
    ResetQuestLevel();
    OwnTextures(root);
    const std::string picture = root / (std::string("data/TEXTURES/") + FLOOR_BUILD_PICTURE);
    const std::string target = std::filesystem::read_symlink(picture);
    const auto takePictureAway = [picture] { std::filesystem::remove(picture); };
    // The load's check reads the picture well; it is gone when the world's load opens it.
    const auto pictureGoesAfterTheCheck = [] {
        SetFileFaultHook([opened = 0](FileStep step, const std::string& path) mutable {
            return step == FileStep::Open && path.ends_with(FLOOR_BUILD_PICTURE) && opened++ > 0;
        });
    };
    const auto putPictureBack = [picture, target] {
        SetFileFaultHook({});
        if (!std::filesystem::is_symlink(picture)) std::filesystem::create_symlink(target, picture);
    };
    const auto openCockpitLoad = [] { SendMessage(GetQuestFrame(), WM_COMMAND, ID_MENU_LOAD, 0); };
    const auto openMenuLoad = [this] { PressButton(GetMainDlg(), MENU_LOAD); };
    uint32_t framesAtMenu = 0;
    bool reachedTheMenu = false;  // the program might have ended with the box
    const std::vector<PlatformHarness::Step> atTheMenu{
        [&] {
            ExpectBackAtTheMainMenu(harness);
            framesAtMenu = questFrameCount;
        },
        harness.Wait(500),
        [&] {
            EXPECT_EQ(questFrameCount, framesAtMenu) << "a quest still ticks";
            reachedTheMenu = true;
        },
    };
    enum class Way { LOAD_FROM_QUEST, LOAD_CALLED, FLOOR_CHANGE, LOAD_FROM_MENU };
    for (const Way way : {Way::LOAD_FROM_QUEST, Way::LOAD_CALLED, Way::FLOOR_CHANGE, Way::LOAD_FROM_MENU}) {
        SCOPED_TRACE(static_cast<int>(way));
        putPictureBack();
        harness.boxes.clear();
        reachedTheMenu = false;
        std::vector<PlatformHarness::Step> steps = IntoTheWorkshop();
        std::vector<PlatformHarness::Step> more{
            LeaveTheWorkshopForFloor2,
            QuestShown(),
            [] {
                char title[] = "FLOOR TWO";
                ASSERT_EQ(WriteSaveSlot(0, title), 0);
            },
            way == Way::FLOOR_CHANGE ? PlatformHarness::Step(takePictureAway) : pictureGoesAfterTheCheck,
        };
        if (way == Way::LOAD_FROM_QUEST) {
            const auto load = LoadSlot0Through(*this, openCockpitLoad);
            more.insert(more.end(), load.begin(), load.end());
        } else if (way == Way::LOAD_CALLED) {
            more.push_back([] { EXPECT_EQ(LoadSaveSlot(0), SAVE_KIND_QUEST); });
            more.push_back(harness.Wait(100));
        } else if (way == Way::FLOOR_CHANGE) {
            more.push_back([] { EXPECT_EQ(GoToFloor(3), 0); });
            more.push_back(harness.Wait(100));
        } else {
            // To the main menu as the game-over OK goes there, then its Load.
            more.push_back([] {
                DestroyWindow(GetQuestFrame());
                const LayoutFrame& frame = GetLayoutFrame();
                CreateWindowEx(0, "MainDlg", "Zandrel", WS_POPUP | WS_VISIBLE, 0, 0, frame.right,
                               frame.bottom, GetMainWindow(), 0, GetProgramInstance(), nullptr);
            });
            more.push_back(harness.Wait(10));
            const auto load = LoadSlot0Through(*this, openMenuLoad);
            more.insert(more.end(), load.begin(), load.end());
        }
        more.insert(more.end(), atTheMenu.begin(), atTheMenu.end());
        // The picture back, the same save loads from the menu.
        more.push_back(putPictureBack);
        const auto again = LoadSlot0Through(*this, openMenuLoad);
        more.insert(more.end(), again.begin(), again.end());
        more.push_back(QuestShown());
        more.push_back([this] {
            EXPECT_EQ(harness.boxes.size(), 1u);
            EXPECT_EQ(floorHeader.floorNumber, 2);
            EXPECT_EQ(GetScreenMode(), SCREEN_QUEST);
        });
        more.push_back([] { QuitProgram(GetQuestFrame()); });
        steps.insert(steps.end(), more.begin(), more.end());
        EXPECT_EQ(RunProgram(steps), 0);
        SetFileFaultHook({});
        EXPECT_TRUE(reachedTheMenu);
        ForgetTheRun();
    }
}

// A quest save with a stinger 32767 units up (the high half of its height at its largest) is
// refused before the screen goes. Taken, the Q map would have framed the stinger's room with it.
TEST_F(SavedGames, AQuestSaveWithAStingerHighAboveTheFloorIsRefusedAndTheQMapStaysWhole) {
    ResetQuestLevel();
    HWND cockpitBefore = nullptr;
    std::vector<PlatformHarness::Step> steps = IntoTheWorkshop();
    const std::vector<PlatformHarness::Step> more{
        LeaveTheWorkshopForFloor2,
        QuestShown(),
        [&] {
            cockpitBefore = GetQuestFrame();
            ASSERT_GT(floorHeader.stingers.count, 0);
            auto* stinger = static_cast<StingerRecord*>(GetPointerAt(&floorHeader.stingers, 0));
            const GfxFixed y = stinger->position.y;
            stinger->position.y = static_cast<GfxFixed>(0x7FFF0000u | (static_cast<uint32_t>(y) & 0xFFFF));
            char title[] = "HIGH STINGER";
            ASSERT_EQ(WriteSaveSlot(0, title), 0);
            stinger->position.y = y;
            harness.boxes.clear();
            EXPECT_EQ(LoadSaveSlot(0), -1);
        },
        QuestShown(),
        [&] {
            EXPECT_EQ(GetQuestFrame(), cockpitBefore);
            EXPECT_EQ(harness.boxes.size(), 1u);
            for (const auto& box : harness.boxes)
                EXPECT_NE(box.text.find("cannot be loaded"), std::string::npos) << box.text;
            harness.KeyDown('Q');  // on whichever quest runs
        },
        harness.Wait(100),
        [&] {
            EXPECT_EQ(IsOverviewShown(), 1);
            harness.KeyUp('Q');
        },
        harness.Wait(60),
        [] { QuitProgram(GetQuestFrame()); },
    };
    steps.insert(steps.end(), more.begin(), more.end());
    EXPECT_EQ(RunProgram(steps), 0);
    ForgetTheRun();
}

// The records of a new quest of the sample data's stage file, with the robot at the floor's start.
bool ReadNewQuest(const char* stageFile, int16_t robot, int16_t floor) {
    const std::string stage = testing_support::TestDataDir() + "/RESOURCE/" + stageFile;
    if (ReadGlobalTables(stage.c_str()) != 0 || ReadRobotRecord(stage.c_str(), robot) != 0 ||
        ReadFloor(stage.c_str(), floor) != 0)
        return false;
    PlaceRobotAtStart();
    return true;
}

void ForgetQuest() {
    FreeFloor();
    robotRecord = RobotRecord{};
    globalTables = GlobalTables{};
}

// A quest save read back by the quest world itself, as the cockpit's view reads it after a load:
// the tables, the robot and the floor come from the save, and the robot stays where it stood
// instead of going to the floor's start.
TEST_F(SavedGames, TheQuestWorldLoadsFromAQuestSaveWithTheRobotWhereItStood) {
    ASSERT_TRUE(SetCurrentFolder(root.Path().c_str()));
    ASSERT_TRUE(ReadNewQuest("resource.009", 2, 3));
    // The robot has walked on to another cell of its room.
    int16_t x = robotRecord.cellX, z = robotRecord.cellZ;
    for (const auto& [dx, dz] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
        const MapCell* next = GetMapCell(floorHeader, robotRecord.cellX + dx, robotRecord.cellZ + dz);
        const MapCell* here = GetMapCell(floorHeader, robotRecord.cellX, robotRecord.cellZ);
        if (next && here && next->occupancy == robotRecord.savedCellByte && next != here) {
            x = static_cast<int16_t>(robotRecord.cellX + dx);
            z = static_cast<int16_t>(robotRecord.cellZ + dz);
            break;
        }
    }
    ASSERT_TRUE(x != floorHeader.startCellX || z != floorHeader.startCellZ);
    robotRecord.cellX = x;
    robotRecord.cellZ = z;
    SetScreenMode(SCREEN_QUEST);
    char title[] = "FLOOR THREE";
    ASSERT_EQ(WriteSaveSlot(0, title), 0);

    ForgetQuest();
    SetScreenMode(SCREEN_MAIN_MENU);
    ASSERT_EQ(LoadSaveSlot(0), SAVE_KIND_QUEST);
    // What the cockpit reads when it is made, before its quest view loads the world.
    int16_t mode = 0, record = -1, floor = 0;
    std::string path;
    GetQuestStart(&mode, &record, &floor, path);
    ASSERT_EQ(ReadRobotRecord(path.c_str(), record), 0);
    ASSERT_EQ(LoadQuestWorld(), 1) << GetQuestWorldMissingFile();
    EXPECT_EQ(floorHeader.floorNumber, 3);
    EXPECT_EQ(robotRecord.robotType, 2);
    EXPECT_EQ(robotRecord.cellX, x);
    EXPECT_EQ(robotRecord.cellZ, z);
    UnloadQuestWorld();
    DestroyWindow(GetQuestFrame());
    robotRecord = RobotRecord{};
    globalTables = GlobalTables{};
    EXPECT_TRUE(harness.boxes.empty());
}

// The names of the data's files opened while `run` runs.
std::set<std::string> DataFilesOpenedBy(const std::function<void()>& run) {
    std::set<std::string> opened;
    SetFileFaultHook([&](FileStep step, const std::string& path) {
        const std::filesystem::path file(path);
        const std::string folder = file.parent_path().filename().string();
        if (step == FileStep::Open && (folder == "TEXTURES" || folder == "FLOORS"))
            opened.insert(file.filename().string());
        return false;
    });
    run();
    SetFileFaultHook({});
    return opened;
}

// The check before a quest load reads every file that the quest world's load must read, fixed
// names and the records' names alike, and nothing else: what the load reads besides (the shots'
// models and the water's surface, which a world goes without) is all that differs.
TEST_F(SavedGames, TheLoadCheckReadsTheFilesThatTheQuestWorldsLoadMustRead) {
    ASSERT_TRUE(SetCurrentFolder(root.Path().c_str()));
    const struct {
        const char* stageFile;
        int16_t robot;
        int16_t floor;
    } quests[] = {{"resource.008", 0, 1}, {"resource.009", 2, 3}, {"resource.010", 1, 5}};
    for (const auto& q : quests) {
        SCOPED_TRACE(std::string(q.stageFile) + " floor " + std::to_string(q.floor));
        ASSERT_TRUE(ReadNewQuest(q.stageFile, q.robot, q.floor));
        const std::set<std::string> checked = DataFilesOpenedBy(
            [] { EXPECT_EQ(CheckQuestWorldFiles(globalTables, robotRecord, floorHeader), nullptr); });
        ASSERT_TRUE(OpenGraphicsLibrary());
        SetModelSearchPaths();
        const std::set<std::string> optional = DataFilesOpenedBy([] {
            for (const WeaponRecord& w : robotRecord.weapons)
                GfxDestroyModel(GfxReadModel(w.shotModelFile));
            GfxDestroyModel(GfxReadModel("watern.rwx"));
        });
        CloseGraphicsLibrary();
        SetQuestStart(QUEST_START_NEW, q.robot, q.floor,
                      (testing_support::TestDataDir() + "/RESOURCE/" + q.stageFile).c_str());
        std::set<std::string> loaded = DataFilesOpenedBy([] { ASSERT_EQ(LoadQuestWorld(), 1); });
        UnloadQuestWorld();
        std::erase_if(loaded,
                      [&](const std::string& f) { return optional.contains(f) && !checked.contains(f); });
        EXPECT_GT(loaded.size(), 20u);
        EXPECT_EQ(checked, loaded);
        ForgetQuest();
    }
    EXPECT_TRUE(harness.boxes.empty());
}

// The save reader's fuzz target is seeded with a real quest save of floor 1, written here
// (VELKOR_UPDATE_GOLDEN=1 writes the seed again from this run) and checked to be one that a load
// still takes whole, with the layout of a save written now.
TEST_F(SavedGames, TheFuzzSeedIsAQuestSaveOfFloorOneThatALoadTakes) {
    ASSERT_TRUE(SetCurrentFolder(root.Path().c_str()));
    ASSERT_TRUE(ReadNewQuest("resource.008", 0, 1));
    SetScreenMode(SCREEN_QUEST);
    char title[] = "FLOOR ONE";
    ASSERT_EQ(WriteSaveSlot(0, title), 0);
    ForgetQuest();
    const std::vector<uint8_t> written = ReadBytes(SlotFile(0));

    const std::string seed = testing_support::SourceDir() + "/tests/fuzz/quest_save.sav";
    if (const char* update = std::getenv("VELKOR_UPDATE_GOLDEN"); update && std::string(update) == "1")
        WriteBytes(seed, written);
    EXPECT_EQ(ReadBytes(seed).size(), written.size());
    std::FILE* file = plat::fopen(seed.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(CheckSaveFile(file), nullptr);
    std::fclose(file);
}

}  // namespace
