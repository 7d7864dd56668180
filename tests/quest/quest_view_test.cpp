// The quest view's input and tick: the keys and the mouse against the movement state, the
// order of the tick's steps, the movement step with its battery drain and wall sliding, the
// hidden codes and the sight cross. The quest parts the tick calls are recorded here in place
// of their stand-ins; the enemies run for real, on a floor that has none awake.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "audio/sound_front_end.h"
#include "gfx3d/gfx3d.h"
#include "platform/gdi/device_context.h"
#include "platform/gdi/gdi_draw_calls.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/pen_drawing.h"
#include "platform/gdi/pixel_view.h"
#include "platform/gdi/surface.h"
#include "platform/system/files.h"
#include "platform/window/window.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/overview.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_scene.h"
#include "quest/quest_view.h"
#include "quest/stage_data.h"
#include "quest/status_overlay.h"
#include "screens/help_window.h"
#include "screens/movie_screens.h"
#include "screens/options_window.h"
#include "screens/quit_window.h"
#include "shell/gfx/view_layer.h"
#include "support/platform_harness.h"
#include "support/test_paths.h"
#include "workshop/workshop_frame.h"

using namespace plat;
using testing_support::PlatformHarness;

namespace {

std::vector<std::string> calls;
int16_t triggerResult = 0;
int32_t overviewShown = 0;
int32_t bigViewShown = 0;

void Record(const char* name) {
    calls.emplace_back(name);
}

}  // namespace

// The quest parts, recorded.
void TickTextureAnimations() {
    Record("TickTextureAnimations");
}
int16_t CheckCellTrigger() {
    Record("CheckCellTrigger");
    return triggerResult;
}
void CollectPickup() {
    Record("CollectPickup");
}
void TickFlames() {
    Record("TickFlames");
}
void StepGunSway() {
    Record("StepGunSway");
}
void TickGun() {
    Record("TickGun");
}
void TickFloorEffects() {
    Record("TickFloorEffects");
}
void TickShield() {
    Record("TickShield");
}
void PickAtPoint(int32_t x, int32_t y) {
    calls.push_back("PickAtPoint " + std::to_string(x) + "," + std::to_string(y));
}
int32_t IsOverviewShown() {
    return overviewShown;
}
void RenderOverview() {
    Record("RenderOverview");
}
int32_t IsBigViewShown() {
    return bigViewShown;
}
void BeginOverview(int32_t key) {
    calls.push_back("BeginOverview " + std::string(1, static_cast<char>(key)));
}
void EndOverview() {
    Record("EndOverview");
}
void ShowBigView() {
    Record("ShowBigView");
}
void ShowSmallView() {
    Record("ShowSmallView");
}
void VanishVisibleEnemies() {
    Record("VanishVisibleEnemies");
}
void RestoreRobot() {
    Record("RestoreRobot");
}
int32_t DispatchFloorEvent(int16_t event) {
    calls.push_back("DispatchFloorEvent " + std::to_string(event));
    return 0;
}
void SelectWeapon(int16_t weapon) {
    calls.push_back("SelectWeapon " + std::to_string(weapon));
}
void FireWeapon() {
    Record("FireWeapon");
}
void ShowStatusOverlay(int32_t on) {
    calls.push_back("ShowStatusOverlay " + std::to_string(on));
}

namespace {

constexpr double FIXED = 65536.0;

void RegisterTestWindowClass() {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "QuestTestWindow";
    RegisterClass(&wc);
}

struct QuestView : ::testing::Test {
    PlatformHarness harness;
    void SetUp() override {
        RegisterTestWindowClass();
        calls.clear();
        triggerResult = 0;
        overviewShown = 0;
        bigViewShown = 0;
        ResetQuestViewState();
        robotRecord = RobotRecord{};
        floorHeader = FloorHeader{};
        questFrameCount = 1;
    }
    void TearDown() override {
        GfxDestroyCamera(robotRecord.camera);
        robotRecord = RobotRecord{};
        FreeFloor();
        floorHeader = FloorHeader{};
        CloseGraphicsLibrary();
        ResetQuestViewState();
        ResetCockpitState();
    }

    // A 6 x 6 floor: a wall border around one room; the robot at the middle of cell (x, z)
    // looking along -z (down the map's rows).
    void PlaceRobot(double x, double z, GfxFixed lookX = 0, GfxFixed lookZ = -GFX_ONE) {
        ASSERT_TRUE(OpenGraphicsLibrary());
        floorHeader.width = 6;
        floorHeader.height = 6;
        floorHeader.map.assign(36, MapCell{});
        for (int zz = 1; zz < 5; ++zz)
            for (int xx = 1; xx < 5; ++xx)
                floorHeader.map[zz * 6 + xx].occupancy = 0;
        RobotRecord& r = robotRecord;
        r.camera = GfxCreateCamera(640, 480, 0);
        r.cellX = static_cast<int16_t>(x);
        r.cellZ = static_cast<int16_t>(z);
        r.savedCellByte = 0;
        floorHeader.map[r.cellZ * 6 + r.cellX].occupancy = CELL_WALL;
        r.position = GfxVector{GfxRealToFixed(x), GFX_ONE, GfxRealToFixed(-z)};
        GfxSetCameraPosition(r.camera, &r.position);
        GfxSetCameraLookAt(r.camera, lookX, 0, lookZ);
        r.battery = 100;
        r.drainStep = 10;
    }

    // The robot at the middle of cell (x, z) of the floor already built, looking along -z.
    void PlaceRobotOnFloor(double x, int z) {
        RobotRecord& r = robotRecord;
        r = RobotRecord{};
        r.camera = GfxCreateCamera(640, 480, 0);
        r.cellX = static_cast<int16_t>(x);
        r.cellZ = static_cast<int16_t>(z);
        MapCell& cell = floorHeader.map[static_cast<size_t>(r.cellZ * floorHeader.width + r.cellX)];
        r.savedCellByte = cell.occupancy;
        floorHeader.currentRoom = cell.occupancy;
        cell.occupancy = CELL_WALL;
        r.position = GfxVector{GfxRealToFixed(x), GFX_ONE, GfxRealToFixed(-(z + 0.5))};
        GfxSetCameraPosition(r.camera, &r.position);
        GfxSetCameraLookAt(r.camera, 0, 0, -GFX_ONE);
        r.battery = 100;
        r.drainStep = 10;
    }

    GfxVector Position() const {
        GfxVector p{};
        GfxGetCameraPosition(robotRecord.camera, &p);
        return p;
    }
    double HeadingDegrees() const {
        GfxVector v{};
        GfxGetCameraLookAt(robotRecord.camera, &v);
        return std::atan2(v.x / FIXED, -v.z / FIXED) * 180 / M_PI;
    }
    void Key(uint32_t vk, int32_t down) { HandleQuestKey(vk, down); }
};

TEST_F(QuestView, ArrowKeysSetTheRatesAndTheShiftRuleHalvesTheTurnOnEveryArrowMessage) {
    struct Row {
        std::vector<std::pair<uint32_t, int32_t>> keys;
        float turn, step;
        int32_t mode;
    };
    const Row rows[] = {
        {{{VK_LEFT, 1}}, 1.0f, 0.0f, MOVE_WALK},
        {{{VK_RIGHT, 1}}, -1.0f, 0.0f, MOVE_WALK},
        {{{VK_UP, 1}}, 0.0f, 0.3f, MOVE_WALK},
        {{{VK_DOWN, 1}}, 0.0f, -0.3f, MOVE_WALK},
        {{{VK_UP, 1}, {VK_UP, 0}}, 0.0f, 0.0f, MOVE_IDLE},
        // Shift then Left: a strafe of half the turn.
        {{{VK_SHIFT, 1}, {VK_LEFT, 1}}, 0.5f, 0.0f, MOVE_STRAFE},
        // Up as well while Shift and Left are held halves the turn again.
        {{{VK_SHIFT, 1}, {VK_LEFT, 1}, {VK_UP, 1}}, 0.25f, 0.3f, MOVE_STRAFE},
        // The key's repeats do the same.
        {{{VK_SHIFT, 1}, {VK_LEFT, 1}, {VK_LEFT, 1}, {VK_LEFT, 1}}, 0.5f, 0.0f, MOVE_STRAFE},
        {{{VK_SHIFT, 1}, {VK_LEFT, 1}, {VK_UP, 1}, {VK_UP, 1}}, 0.125f, 0.3f, MOVE_STRAFE},
        // Shift after Left: the turn goes on until the next arrow message.
        {{{VK_LEFT, 1}, {VK_SHIFT, 1}}, 1.0f, 0.0f, MOVE_WALK},
        {{{VK_LEFT, 1}, {VK_SHIFT, 1}, {VK_LEFT, 1}}, 0.5f, 0.0f, MOVE_STRAFE},
    };
    for (const Row& row : rows) {
        ResetQuestViewState();
        for (auto [vk, down] : row.keys)
            Key(vk, down);
        EXPECT_FLOAT_EQ(questView.turnRate, row.turn);
        EXPECT_FLOAT_EQ(questView.stepRate, row.step);
        EXPECT_EQ(questView.moveMode, row.mode);
    }
}

TEST_F(QuestView, OtherKeysCallTheirPartsAndRepeatsOfCAndQAreIgnored) {
    Key(VK_TAB, 1);
    Key(VK_TAB, 0);
    Key(VK_CONTROL, 1);
    Key(VK_CONTROL, 0);
    Key(VK_SPACE, 1);
    for (uint32_t k : {'1', '2', '3', '4'})
        Key(k, 1);
    Key('C', 1);
    Key('C', 1);  // repeat
    Key('C', 0);
    Key('B', 1);  // to the big view
    Key('Q', 1);
    Key('Q', 0);
    Key('G', 1);  // not yet enabled
    Key('H', 1);
    Key('X', 1);  // not a key of the quest
    const std::vector<std::string> expected = {
        "ShowStatusOverlay 1", "ShowStatusOverlay 0", "FireWeapon",     "PickAtPoint -1,-1",
        "SelectWeapon 0",      "SelectWeapon 3",      "SelectWeapon 2", "SelectWeapon 1",
        "BeginOverview C",     "EndOverview",         "ShowSmallView",  "ShowBigView",
        "BeginOverview Q",     "EndOverview",         "ShowBigView"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(questView.smallViewShown, 0);
    Key('P', 1);
    Key('T', 1);
    EXPECT_EQ(questView.paused, 1);
    EXPECT_EQ(questView.pickAtSight, 0);
}

TEST_F(QuestView, HiddenCodesMatchWithoutRegardToCaseAndToggle) {
    ApplyHiddenCode("BRISK-yam");
    ApplyHiddenCode("Sunflower-Gravy");
    EXPECT_EQ(questView.vanishKeyEnabled, 1);
    EXPECT_EQ(questView.restoreKeyEnabled, 1);
    Key('G', 1);
    Key('H', 1);
    ApplyHiddenCode("brisk-yam");
    Key('G', 1);
    EXPECT_EQ(questView.vanishKeyEnabled, 0);
    ApplyHiddenCode("glum-on-ice");
    for (const WeaponRecord& w : robotRecord.weapons)
        EXPECT_EQ(w.owned, 1);
    EXPECT_EQ(robotRecord.currentWeapon, -1);
    ApplyHiddenCode("CRIMP");
    ApplyHiddenCode("moonbucket");
    ApplyHiddenCode("Tangle-Pod");
    ApplyHiddenCode("tangle");  // not a code
    ApplyHiddenCode("");
    const std::vector<std::string> expected = {"VanishVisibleEnemies", "RestoreRobot", "DispatchFloorEvent 0",
                                               "DispatchFloorEvent 2", "DispatchFloorEvent 1"};
    EXPECT_EQ(calls, expected);
}

TEST_F(QuestView, TheTickRunsItsStepsInOrder) {
    PlaceRobot(2.5, 2.5);
    questView.moveMode = MOVE_WALK;
    questView.stepRate = 0.3f;
    TickQuestFrame();
    const std::vector<std::string> expected = {
        "TickTextureAnimations", "CheckCellTrigger", "CollectPickup",    "TickFlames",
        "StepGunSway",           "TickGun",          "TickFloorEffects", "TickShield",
        "PickAtPoint -1,-1"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(questFrameCount, 2u);  // one frame rendered
}

TEST_F(QuestView, TheTickStopsAtAFloorChangePauseAndOverview) {
    triggerResult = -1;
    TickQuestFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"TickTextureAnimations", "CheckCellTrigger"}));
    EXPECT_EQ(questFrameCount, 1u);

    calls.clear();
    questView.paused = 1;
    TickQuestFrame();
    EXPECT_TRUE(calls.empty());

    overviewShown = 1;
    TickQuestFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"RenderOverview"}));
    EXPECT_EQ(questFrameCount, 1u);
}

TEST_F(QuestView, PanelPhaseEveryTenthFrameUnlessTheBigViewAndPickOnEverySecondTick) {
    HWND target =
        CreateWindowEx(0, "QuestTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0, nullptr, nullptr);
    questView.cockpitWindow = target;
    int picks = 0;
    for (int tick = 0; tick < 20; ++tick) {
        calls.clear();
        TickQuestFrame();
        for (const std::string& c : calls)
            if (c == "PickAtPoint -1,-1") ++picks;
    }
    EXPECT_EQ(picks, 10);
    MSG m{};
    int phases = 0;
    while (PeekMessage(&m, target, MSG_PANEL_PHASE, MSG_PANEL_PHASE, PM_REMOVE))
        ++phases;
    EXPECT_EQ(phases, 2);  // frames 10 and 20 (the count starts at 1)

    questView.pickAtSight = 0;
    bigViewShown = 1;
    for (int tick = 0; tick < 20; ++tick) {
        calls.clear();
        TickQuestFrame();
        for (const std::string& c : calls)
            EXPECT_NE(c, "PickAtPoint -1,-1");
    }
    EXPECT_FALSE(PeekMessage(&m, target, MSG_PANEL_PHASE, MSG_PANEL_PHASE, PM_REMOVE));
    DestroyWindow(target);
}

TEST_F(QuestView, TurningIsTenDegreesAndSteppingPointThreeUnitsATick) {
    PlaceRobot(2.5, 2.5);
    questView.moveMode = MOVE_WALK;
    questView.turnRate = 1.0f;
    for (int i = 0; i < 3; ++i)
        ApplyMovement();
    EXPECT_NEAR(HeadingDegrees(), -30.0, 0.1);  // to the left of -z is towards -x
    questView.turnRate = 0;
    questView.stepRate = 0.3f;
    const GfxVector before = Position();
    ApplyMovement();
    const GfxVector after = Position();
    EXPECT_NEAR(std::hypot(after.x - before.x, after.z - before.z) / FIXED, 0.3, 0.001);
    EXPECT_EQ(robotRecord.position.x, after.x);
    EXPECT_EQ(questView.previousPosition.x, before.x);
}

TEST_F(QuestView, TheFirstStepAfterStandingPlaysTurnAndWaterStepsSoundByDepth) {
    const std::string folder = GetCurrentFolder();
    ASSERT_TRUE(SetCurrentFolder(testing_support::TestDataDir().c_str()));
    HWND window =
        CreateWindowEx(0, "QuestTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0, nullptr, nullptr);
    ASSERT_EQ(InitSound(window, 0), 1);
    PlaceRobot(2.5, 2.5);
    questView.moveMode = MOVE_IDLE;
    ApplyMovement();
    EXPECT_EQ(questView.idleBeforeStep, 1);
    TurnAndStepRobot(GFX_ONE, 0);  // turning alone is not a step
    EXPECT_FALSE(IsEffectPlaying("turn.wav"));
    TurnAndStepRobot(0, 19660);
    EXPECT_TRUE(IsEffectPlaying("turn.wav"));
    EXPECT_EQ(questView.idleBeforeStep, 0);
    floorHeader.waterDirection = 1;
    floorHeader.waterLevel = 969;
    TurnAndStepRobot(0, -19660);
    EXPECT_TRUE(IsEffectPlaying("stepwatr.wav"));
    EXPECT_FALSE(IsEffectPlaying("stpdepwr.wav"));
    floorHeader.waterLevel = 970;
    TurnAndStepRobot(0, 19660);
    EXPECT_TRUE(IsEffectPlaying("stpdepwr.wav"));
    ShutdownSound(0);
    DestroyWindow(window);
    SetCurrentFolder(folder.c_str());
}

TEST_F(QuestView, StrafingIsAQuarterUnitWithShiftAndDoesNotDrain) {
    PlaceRobot(2.5, 2.5);
    Key(VK_SHIFT, 1);
    Key(VK_LEFT, 1);
    const GfxVector before = Position();
    ApplyMovement();
    GfxVector after = Position();
    EXPECT_NEAR((after.x - before.x) / FIXED, -0.25, 0.001);  // left of -z
    EXPECT_EQ(after.z, before.z);
    Key(VK_UP, 1);
    ApplyMovement();
    EXPECT_NEAR((Position().x - after.x) / FIXED, -0.125, 0.001);
    EXPECT_EQ(robotRecord.drainAccumulator, 0.0f);
    EXPECT_TRUE(calls.empty());  // no gun sway
}

TEST_F(QuestView, TheBatteryDrainsOneUnitEveryThirtyFourStepsAndReportsTheEnd) {
    PlaceRobot(2.5, 1.5);
    HWND target =
        CreateWindowEx(0, "QuestTestWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0, nullptr, nullptr);
    questView.cockpitWindow = target;
    robotRecord.battery = 2;
    for (int i = 0; i < 33; ++i)
        TurnAndStepRobot(0, 19660);  // 0.3, into the wall: the drain counts the step all the same
    EXPECT_EQ(robotRecord.battery, 2);
    TurnAndStepRobot(0, 19660);
    EXPECT_EQ(robotRecord.battery, 1);
    for (int i = 0; i < 34; ++i)
        TurnAndStepRobot(0, 19660);
    EXPECT_EQ(robotRecord.battery, 0);
    std::vector<std::pair<uint32_t, WPARAM>> posted;
    MSG m{};
    while (PeekMessage(&m, target, 0, 0, PM_REMOVE))
        posted.emplace_back(m.message, m.wParam);
    const std::vector<std::pair<uint32_t, WPARAM>> expected = {
        {MSG_SET_BATTERY, 1}, {MSG_GAME_OVER, 0}, {MSG_SET_BATTERY, 0}};
    EXPECT_EQ(posted, expected);
    DestroyWindow(target);
}

TEST_F(QuestView, AStepAtAnAngleIntoAWallSlidesAlongItAndACornerStopsTheRobot) {
    // Row 1 of the floor, the wall of row 0 ahead-left: looking to -x and +z at 45 degrees.
    PlaceRobot(2.5, 1.5, -46341, 46341);
    for (int i = 0; i < 6; ++i)
        TurnAndStepRobot(0, 19660);
    const GfxVector p = Position();
    EXPECT_EQ(robotRecord.cellZ, 1);
    EXPECT_LT(p.x / FIXED, 2.5 - 0.8);  // the part along the wall goes on
    EXPECT_EQ(p.y, GFX_ONE);
    // In the corner of cell (1, 1) nothing moves any more.
    for (int i = 0; i < 20; ++i)
        TurnAndStepRobot(0, 19660);
    const GfxVector corner = Position();
    TurnAndStepRobot(0, 19660);
    EXPECT_EQ(Position().x, corner.x);
    EXPECT_EQ(Position().z, corner.z);
    EXPECT_EQ(robotRecord.cellX, 1);
    EXPECT_EQ(robotRecord.cellZ, 1);
}

// A floor of three lanes (rows 1, 3 and 5) between walls, each cut at column 4 by a barrier: a
// wall cell, card door 0 or elevator door 1, both closed. Room 0 lies left of it (columns 1 to
// 3), room 1 right of it (columns 5 to 14).
enum class Barrier { Wall, CardDoor, ElevatorDoor, OpenDoor };

void BuildLanes() {
    FloorHeader& f = floorHeader;
    f.width = 16;
    f.height = 7;
    f.map.assign(16 * 7, MapCell{});
    for (int row : {1, 3, 5})
        for (int x = 1; x < 15; ++x)
            f.map[static_cast<size_t>(row * 16 + x)].occupancy = x < 4 ? 0 : 1;
    f.map[1 * 16 + 4].occupancy = CELL_WALL;
    f.map[3 * 16 + 4].occupancy = DOOR_CELL_BASE + 0;
    f.map[5 * 16 + 4].occupancy = DOOR_CELL_BASE + 1;
    f.roomCount = 2;
    f.rooms.assign(2, RoomRecord{});
    f.doorCount = 2;
    f.doors.assign(2, DoorRecord{});
    f.doors[0].cellX = 4;
    f.doors[0].cellZ = 3;
    f.doors[1].cellX = 4;
    f.doors[1].cellZ = 5;
    f.doors[1].roomB = f.doors[0].roomB = 1;
    f.cardDoors[0] = 0;
    f.elevatorDoor = 1;
}

// Every way of strafing, by the keys and by the mouse far from the view's centre (on a wide
// desktop, or beyond the window under capture), in both directions, against each barrier: the
// robot comes up to it and never stands on it or beyond it. Long strides keep their speed in
// the open, and an open door lets them through.
TEST_F(QuestView, NoStrafeCrossesAWallOrAClosedDoor) {
    ASSERT_TRUE(OpenGraphicsLibrary());
    HWND view = CreateWindowEx(0, "QuestTestWindow", "", WS_POPUP | WS_VISIBLE, 160, 116, 320, 200, nullptr,
                               0, nullptr, nullptr);
    struct Way {
        const char* name;
        int32_t pointerOffset;  // from the view's centre, right positive; 0: the keys
    };
    const Way ways[] = {{"keys", 0},
                        {"mouse 250 px", 250},
                        {"mouse 440 px", 440},
                        {"mouse 700 px", 700},
                        {"mouse 1900 px (wide desktop)", 1900},
                        {"mouse 3000 px (beyond the window)", 3000}};
    const std::pair<Barrier, int> barriers[] = {
        {Barrier::Wall, 1}, {Barrier::CardDoor, 3}, {Barrier::ElevatorDoor, 5}, {Barrier::OpenDoor, 3}};
    for (const Way& way : ways) {
        for (const auto& [barrier, lane] : barriers) {
            for (const bool rightwards : {true, false}) {
                SCOPED_TRACE(std::string(way.name) + (rightwards ? ", to the right" : ", to the left") +
                             ", lane " + std::to_string(lane) +
                             (barrier == Barrier::OpenDoor ? " (door open)" : ""));
                GfxDestroyCamera(robotRecord.camera);
                ResetQuestViewState();
                FreeFloor();
                floorHeader = FloorHeader{};
                BuildLanes();
                if (barrier == Barrier::OpenDoor) floorHeader.doors[0].state = DOOR_OPEN;
                const double startX = rightwards ? 2.5 : 6.5;
                PlaceRobotOnFloor(startX, lane);
                if (way.pointerOffset == 0) {
                    Key(VK_SHIFT, 1);
                    Key(rightwards ? VK_RIGHT : VK_LEFT, 1);
                } else {
                    questView.steeringCentre = POINT{320, 216};
                    questView.shiftHeld = 1;
                    BeginMouseSteering(view, 160, 100);
                    const int32_t x = 160 + (rightwards ? way.pointerOffset : -way.pointerOffset);
                    SteerWithMouse(view, static_cast<int16_t>(x), 100);
                    ASSERT_EQ(questView.moveMode, MOVE_STRAFE);
                }
                for (int tick = 0; tick < 40; ++tick) {
                    ApplyMovement();
                    const double x = Position().x / FIXED;
                    if (barrier == Barrier::OpenDoor) continue;
                    // The centre stays off the barrier's column; beside a wall the whole
                    // square does.
                    const double reach = barrier == Barrier::Wall ? 0.2 : 0.0;
                    if (rightwards) {
                        ASSERT_LT(x + reach, 4.0) << "tick " << tick;
                    } else {
                        ASSERT_GE(x - reach, 5.0) << "tick " << tick;
                    }
                    ASSERT_EQ(robotRecord.cellZ, lane);
                }
                if (way.pointerOffset == 0) {
                    Key(rightwards ? VK_RIGHT : VK_LEFT, 0);
                    Key(VK_SHIFT, 0);
                } else {
                    EndMouseSteering();
                }
                const double x = Position().x / FIXED;
                if (barrier == Barrier::OpenDoor) {
                    // Through the open door, either way.
                    EXPECT_TRUE(rightwards ? x >= 5.0 : x < 4.0) << x;
                    continue;
                }
                // Up against the barrier: within one half-unit piece of where it stops.
                EXPECT_EQ(robotRecord.cellX, rightwards ? 3 : 5);
                EXPECT_GT(rightwards ? x : -x, rightwards ? 3.8 - 0.5 - 0.2 : -(5.2 + 0.5));
            }
        }
    }
    // In the open a long stride is not cut short: 700 px off the centre is 1.75 units a tick.
    GfxDestroyCamera(robotRecord.camera);
    ResetQuestViewState();
    FreeFloor();
    floorHeader = FloorHeader{};
    BuildLanes();
    PlaceRobotOnFloor(6.5, 3);
    questView.steeringCentre = POINT{320, 216};
    questView.shiftHeld = 1;
    BeginMouseSteering(view, 160, 100);
    SteerWithMouse(view, 160 + 700, 100);
    const GfxVector before = Position();
    ApplyMovement();
    EXPECT_NEAR((Position().x - before.x) / FIXED, 1.75, 0.001);
    EXPECT_EQ(Position().z, before.z);
    EXPECT_EQ(robotRecord.cellX, 8);
    EndMouseSteering();
    DestroyWindow(view);
}

TEST_F(QuestView, MouseSteeringFollowsThePointerFromTheCentreWithinItsLimits) {
    HWND view = CreateWindowEx(0, "QuestTestWindow", "", WS_POPUP | WS_VISIBLE, 160, 116, 320, 200, nullptr,
                               0, nullptr, nullptr);
    questView.steeringCentre = POINT{320, 216};
    BeginMouseSteering(view, 0, 0);
    EXPECT_EQ(questView.moveMode, MOVE_WALK);
    SteerWithMouse(view, 60, 0);  // screen (220, 116): left of and above the centre
    EXPECT_FLOAT_EQ(questView.turnRate, 0.5f);
    EXPECT_FLOAT_EQ(questView.stepRate, 0.25f);
    SteerWithMouse(view, -3000, -1000);  // far away under capture: clamped
    EXPECT_FLOAT_EQ(questView.turnRate, 9.5f);
    EXPECT_FLOAT_EQ(questView.stepRate, 0.5f);
    EndMouseSteering();
    EXPECT_EQ(questView.moveMode, MOVE_IDLE);
    EXPECT_EQ(questView.turnRate, 0.0f);
    questView.shiftHeld = 1;
    BeginMouseSteering(view, 0, 0);
    EXPECT_EQ(questView.moveMode, MOVE_STRAFE);
    SteerWithMouse(view, 260, 0);  // right of the centre, above it: only the strafe
    EXPECT_FLOAT_EQ(questView.turnRate, -0.5f);
    EXPECT_EQ(questView.stepRate, 0.0f);
    EndMouseSteering();
    DestroyWindow(view);
}

TEST_F(QuestView, TheSightBlinksOverWallsAndIsSteadyOverEnemies) {
    HWND view =
        CreateWindowEx(0, "QuestTestWindow", "", WS_POPUP, 160, 116, 320, 200, nullptr, 0, nullptr, nullptr);
    GetView(VIEW_QUEST).window = view;
    sightPenDim = CreatePen(PS_SOLID, 1, RGB(0, 100, 0));
    sightPenBright = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    Surface image;
    InitSurface(image, 160, 100, 16);
    HDC dc = CreateSurfaceDC(&image);
    auto colour = [&](int32_t x, int32_t y) { return PixelToColor(image, ReadPixel(image, x, y)); };
    auto shown = [&](COLORREF c) { return PixelToColor(image, ColorToPixel(image, c)); };
    auto draw = [&] {
        std::fill(image.pixels.begin(), image.pixels.end(), 0);
        DrawSightCrosshair(dc);
        // The arm's far end and a corner of the inner square (80 - 8, 50 - 5).
        return std::make_pair(colour(65, 50), colour(72, 45));
    };
    std::vector<bool> square;
    for (int frame = 0; frame < 6; ++frame) {
        auto [arm, corner] = draw();
        EXPECT_EQ(arm, shown(RGB(0, 100, 0)));
        square.push_back(corner != RGB(0, 0, 0));
    }
    EXPECT_EQ(square, (std::vector<bool>{false, false, false, true, true, true}));
    robotRecord.pickKind = PICK_GHOST;
    for (int frame = 0; frame < 6; ++frame) {
        auto [arm, corner] = draw();
        EXPECT_EQ(arm, shown(RGB(0, 255, 0)));
        EXPECT_EQ(colour(74, 47), shown(RGB(0, 255, 0)));  // the square without the gap, always
    }
    DeleteDC(dc);
    DeleteObject(sightPenDim);
    DeleteObject(sightPenBright);
    sightPenDim = sightPenBright = nullptr;
    GetView(VIEW_QUEST).window = nullptr;
    DestroyWindow(view);
}

}  // namespace
