// The quest's floors on the generated sample data: every floor of every level loads and unloads
// cleanly again and again, a walk reaches every room of floor 1, each level's floor 1 looks as it
// did from its start, every lift shows on its floor, and floor 1 of the easiest level leaves a
// player time to play it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gfx3d/gfx3d.h"
#include "gfx3d/gfx_colour.h"
#include "gfx3d/gfx_objects.h"
#include "gfx_golden.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/floor_hazards.h"
#include "quest/floor_scene.h"
#include "quest/floor_walk.h"
#include "quest/pickups.h"
#include "quest/quest_scene.h"
#include "quest/quest_view.h"
#include "quest/stage_data.h"
#include "quest/stingers.h"
#include "shell/gfx/view_layer.h"
#include "shell/tracked_heap.h"
#include "support/platform_harness.h"
#include "support/test_paths.h"

namespace {

constexpr int LEVEL_COUNT = 3;

std::string StagePath(int level) {
    char name[32];
    std::snprintf(name, sizeof name, "resource.0%02d", 8 + level);
    return (std::filesystem::path(testing_support::TestDataDir()) / "RESOURCE" / name).string();
}

struct Levels : ::testing::Test {
    testing_support::PlatformHarness harness;
    std::filesystem::path oldCwd = std::filesystem::current_path();

    void SetUp() override {
        std::filesystem::current_path(testing_support::TestDataDir());  // its settings file
        robotRecord = {};
        globalTables = {};
    }
    void TearDown() override {
        UnloadQuestWorld();
        robotRecord = {};
        globalTables = {};
        std::filesystem::current_path(oldCwd);
        EXPECT_TRUE(harness.boxes.empty()) << harness.boxes[0].text;
    }
    // The world of a level with floor n, as the cockpit starts it for robot 0.
    void Start(int level, int16_t n) {
        SetQuestStart(QUEST_START_NEW, 0, n, StagePath(level).c_str());
        ASSERT_EQ(ReadRobotRecord(StagePath(level).c_str(), 0), 0);
    }
    // Floor n of a level as its file holds it, outside the quest; free it with FreeFloorRecords.
    static void ReadFloorOfFile(int level, int16_t n, FloorHeader& floor) {
        std::FILE* file = std::fopen(StagePath(level).c_str(), "rb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(ReadFloorChunks(file, n, floor), 0);
        std::fclose(file);
    }
};

TEST_F(Levels, EveryFloorOfEveryLevelLoadsAndUnloadsTwentyTimes) {
    const int64_t heap = TrackedOutstandingBytes();
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        Start(level, 1);
        ASSERT_EQ(OpenGraphicsLibrary(), 1);
        const size_t before = GfxState().objects.size();
        ASSERT_EQ(ReadGlobalTables(StagePath(level).c_str()), 0);
        ASSERT_EQ(CreateQuestScene(), 0) << GetQuestWorldMissingFile();
        ASSERT_EQ(LoadQuestRobot(), 0) << GetQuestWorldMissingFile();
        const size_t world = GfxState().objects.size();
        for (int16_t n = 1; n <= FLOOR_COUNT; ++n) {
            for (int round = 0; round < 20; ++round) {
                SCOPED_TRACE("level " + std::to_string(level) + " floor " + std::to_string(n));
                ASSERT_EQ(ReadFloor(StagePath(level).c_str(), n), 0);
                PlaceRobotAtStart();
                ASSERT_EQ(BuildFloorScene(), 1) << GetQuestWorldMissingFile();
                ASSERT_EQ(TearDownFloorScene(), 0);
                FreeFloor();
                ASSERT_EQ(GfxState().objects.size(), world);
            }
        }
        EXPECT_EQ(UnloadQuestRobot(), 0);
        EXPECT_EQ(DestroyQuestScene(), 0);
        EXPECT_EQ(GfxState().objects.size(), before);
        CloseGraphicsLibrary();
        // And each floor through the quest view's own load and unload.
        for (int16_t n = 1; n <= FLOOR_COUNT; ++n) {
            Start(level, n);
            ASSERT_EQ(LoadQuestWorld(), 1) << "level " << level << " floor " << n;
            EXPECT_EQ(floorHeader.floorNumber, n);
            UnloadQuestWorld();
            EXPECT_EQ(IsLibraryOpen(), 0);
        }
    }
    EXPECT_EQ(TrackedOutstandingBytes(), heap);
}

TEST_F(Levels, AWalkReachesEveryRoomOfFloorOneThroughItsDoors) {
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Start(level, 1);
        ASSERT_EQ(LoadQuestWorld(), 1);
        floor_walk::ClearOccupants();  // they move in play; here they would stand in the way
        EXPECT_EQ(floor_walk::VisitEveryRoom(), "");
        UnloadQuestWorld();
    }
}

// The quest camera's view of the scene at the quest view's full size.
GfxImage RenderFullView() {
    const GfxCamera camera = robotRecord.camera;
    GfxSetCameraViewport(camera, 0, 0, QUEST_VIEW_WIDTH, QUEST_VIEW_HEIGHT);
    GfxBeginCameraUpdate(camera, nullptr);
    GfxClearCamera(camera);
    GfxRenderScene(globalTables.scene);
    GfxEndCameraUpdate(camera);
    GfxImage view = *GfxGetCameraImage(camera);
    view.width = QUEST_VIEW_WIDTH;
    view.height = QUEST_VIEW_HEIGHT;
    return view;
}

TEST_F(Levels, FloorOneOfEachLevelSeenFromItsStart) {
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Start(level, 1);
        ASSERT_EQ(LoadQuestWorld(), 1);
        const GfxImage view = RenderFullView();
        const std::string golden = testing_support::SourceDir() + "/tests/quest/golden/level" +
                                   std::to_string(level) + "_floor1.png";
        // The art is generated and may be touched up: small differences pass.
        EXPECT_EQ(
            gfx_test::CompareWithGoldenFile(view, golden, 24, QUEST_VIEW_WIDTH * QUEST_VIEW_HEIGHT / 50), "");
        UnloadQuestWorld();
    }
}

// The lift's marked squares in a room's model and its children: the cells (column, row) under
// "liftpad" polygons, each with the room whose model holds it, what is wrong with any of them,
// and the polygons.
using CellRooms = std::map<std::pair<int, int>, int>;
struct LiftPads {
    CellRooms cells;
    std::vector<std::string> faults;
    std::vector<GfxPolygon> polygons;
};

void FindLiftPads(const GfxModelObj* m, int room, LiftPads& pads) {
    for (const GfxPolygonObj* p : m->polygons) {
        const GfxTextureObj* t = p->material ? p->material->texture : nullptr;
        if (!t || t->name != "liftpad") continue;
        // In map units: x along the columns, -z along the rows, y up from the floor.
        double x0 = 1e9, x1 = -1e9, r0 = 1e9, r1 = -1e9, y0 = 1e9, y1 = -1e9;
        for (int32_t i = 0; i < p->cornerCount; ++i) {
            const GfxVector& v = m->vertices[static_cast<size_t>(m->cornerVertex[p->firstCorner + i])];
            const double x = v.x / 65536.0, y = v.y / 65536.0, r = -v.z / 65536.0;
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            r0 = std::min(r0, r), r1 = std::max(r1, r);
        }
        const int column = static_cast<int>(std::floor((x0 + x1) / 2)),
                  row = static_cast<int>(std::floor((r0 + r1) / 2));
        const std::string at = "the pad on (" + std::to_string(column) + ", " + std::to_string(row) + ")";
        if (p->mode != 4) pads.faults.push_back(at + " is not drawn filled");
        if (p->normal.y < 0.99f) pads.faults.push_back(at + " does not face up");
        if (y0 <= 0 || y1 > 0.05) pads.faults.push_back(at + " does not lie just above the floor");
        if (x0 < column || x1 > column + 1 || r0 < row || r1 > row + 1 || x1 - x0 < 0.8 || r1 - r0 < 0.8)
            pads.faults.push_back(at + " does not cover most of its cell alone");
        if (!pads.cells.emplace(std::make_pair(column, row), room).second)
            pads.faults.push_back(at + " is not the cell's only one");
        pads.polygons.push_back(GfxHandleOf(p));
    }
    for (const GfxModelObj* child : m->children)
        FindLiftPads(child, room, pads);
}

// Every lift shows: on every floor of every level, each next-floor cell of the floor file has a
// square textured "liftpad" facing up just above its floor, in the model of the room the cell
// belongs to (so it is in the scene whenever that room is), and no other cell has one. Every
// floor but the last has its lift.
TEST_F(Levels, EveryLiftShowsAsAMarkedSquareOnItsCellAndNowhereElse) {
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        for (int16_t n = 1; n <= FLOOR_COUNT; ++n) {
            SCOPED_TRACE("level " + std::to_string(level) + " floor " + std::to_string(n));
            FloorHeader file;
            ReadFloorOfFile(level, n, file);
            CellRooms lifts;
            for (int z = 0; z < file.height; ++z)
                for (int x = 0; x < file.width; ++x)
                    if (const MapCell& c = file.map[static_cast<size_t>(z * file.width + x)];
                        c.trigger == TRIGGER_NEXT_FLOOR)
                        lifts[{x, z}] = c.occupancy;
            FreeFloorRecords(file);
            EXPECT_EQ(lifts.empty(), n == FLOOR_COUNT);
            Start(level, n);
            ASSERT_EQ(LoadQuestWorld(), 1);
            LiftPads pads;
            for (size_t r = 0; r < floorHeader.rooms.size(); ++r)
                FindLiftPads(GfxLookup<GfxModelObj>(floorHeader.rooms[r].model), static_cast<int>(r), pads);
            EXPECT_EQ(pads.faults, std::vector<std::string>{});
            EXPECT_EQ(pads.cells, lifts);
            UnloadQuestWorld();
        }
    }
}

// The lift of the easiest level's floor 1 as the player sees it from inside the lift room, from
// its far side three cells before it (nearer, the level view cuts the square's near edge),
// looking at it as the quest camera does, level at eye height: the yellow and black square
// marked LIFT on the floor, the elevator door behind it.
TEST_F(Levels, TheLiftOfLevelZeroFloorOneSeenFromItsRoom) {
    Start(0, 1);
    ASSERT_EQ(LoadQuestWorld(), 1);
    int liftX = -1, liftZ = -1;
    for (int z = 0; z < floorHeader.height; ++z)
        for (int x = 0; x < floorHeader.width; ++x)
            if (GetMapCell(floorHeader, x, z)->trigger == TRIGGER_NEXT_FLOOR) liftX = x, liftZ = z;
    ASSERT_GE(liftX, 3);
    // The robot carried three cells west of the lift, in its room, and the scene made as the game
    // makes it there: that room and the rooms behind its open doors.
    RobotRecord& robot = robotRecord;
    GetMapCell(floorHeader, robot.cellX, robot.cellZ)->occupancy = static_cast<uint8_t>(robot.savedCellByte);
    const uint8_t liftRoom = GetMapCell(floorHeader, liftX, liftZ)->occupancy;
    ASSERT_EQ(GetMapCell(floorHeader, liftX - 3, liftZ)->occupancy, liftRoom);
    floorHeader.startCellX = static_cast<int16_t>(liftX - 3);
    floorHeader.startCellZ = static_cast<int16_t>(liftZ);
    floorHeader.currentRoom = liftRoom;
    PlaceRobotAtStart();
    UpdateVisibleRooms();
    const GfxVector ahead{robot.position.x + GFX_ONE, robot.position.y, robot.position.z};
    GfxPointCameraAt(robot.camera, &ahead);
    const GfxImage view = RenderFullView();
    // The art is generated and may be touched up: small differences pass.
    EXPECT_EQ(gfx_test::CompareWithGoldenFile(
                  view, testing_support::SourceDir() + "/tests/quest/golden/level0_lift.png", 24,
                  QUEST_VIEW_WIDTH * QUEST_VIEW_HEIGHT / 50),
              "");
    // The square itself, which that tolerance could lose: every pixel whose ray meets the pad
    // first (picking is exact, with no depth buffer) shows the pad, that is, changes when the pad
    // is not drawn; none is lost to the floor just beneath it or hidden by anything else.
    std::vector<uint32_t> with;
    for (int32_t y = 0; y < QUEST_VIEW_HEIGHT; ++y)
        for (int32_t x = 0; x < QUEST_VIEW_WIDTH; ++x)
            with.push_back(GfxGetPixel(view, x, y));
    LiftPads pads;
    FindLiftPads(GfxLookup<GfxModelObj>(floorHeader.rooms[liftRoom].model), liftRoom, pads);
    ASSERT_EQ(pads.polygons.size(), 1u);
    GfxSetPolygonMode(pads.polygons[0], GFX_POLYGON_HIDDEN);
    const GfxImage without = RenderFullView();
    GfxSetPolygonMode(pads.polygons[0], GFX_POLYGON_FILLED);
    size_t under = 0, shown = 0;
    for (int32_t y = 0; y < QUEST_VIEW_HEIGHT; ++y) {
        for (int32_t x = 0; x < QUEST_VIEW_WIDTH; ++x) {
            GfxPickResult hit;
            if (!GfxPickScene(globalTables.scene, x, y, robot.camera, &hit) ||
                hit.polygon.id != pads.polygons[0].id)
                continue;
            ++under;
            shown += with[static_cast<size_t>(y * QUEST_VIEW_WIDTH + x)] != GfxGetPixel(without, x, y);
        }
    }
    EXPECT_GT(under, static_cast<size_t>(QUEST_VIEW_WIDTH * QUEST_VIEW_HEIGHT / 100))
        << "a square in plain sight";
    EXPECT_GE(shown * 100, under * 98) << shown << " of " << under << " pixels show the square";
    UnloadQuestWorld();
}

// The rooms' walls, floors and ceilings (their textures "wall", "flr" and "ceil" of the
// floor's theme) with the look given: how many there are and how many have it.
struct RoomLook {
    int polygons = 0, withLook = 0;
};

void CountRoomLook(const GfxModelObj* m, int32_t lightingMode, GfxFixed diffuse, RoomLook& look) {
    for (const GfxPolygonObj* p : m->polygons) {
        const GfxTextureObj* t = p->material ? p->material->texture : nullptr;
        if (!t ||
            (t->name.rfind("wall", 0) != 0 && t->name.rfind("flr", 0) != 0 && t->name.rfind("ceil", 0) != 0))
            continue;
        ++look.polygons;
        look.withLook += p->material->lightingMode == lightingMode &&
                         p->material->textureMode == GFX_TEXTURE_LIT && p->material->diffuse == diffuse;
    }
    for (const GfxModelObj* child : m->children)
        CountRoomLook(child, lightingMode, diffuse, look);
}

RoomLook RoomsWithLook(int32_t lightingMode, GfxFixed diffuse) {
    RoomLook look;
    for (const RoomRecord& room : floorHeader.rooms)
        CountRoomLook(GfxLookup<GfxModelObj>(room.model), lightingMode, diffuse, look);
    return look;
}

double MeanBrightnessOfView() {
    const GfxImage im = RenderFullView();
    double sum = 0;
    for (int32_t y = 0; y < QUEST_VIEW_HEIGHT; ++y) {
        for (int32_t x = 0; x < QUEST_VIEW_WIDTH; ++x) {
            const uint32_t c = GfxGetPixel(im, x, y);
            sum += ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255);
        }
    }
    return sum / (3.0 * QUEST_VIEW_WIDTH * QUEST_VIEW_HEIGHT);
}

// The darkness on the generated floors: the lights go out and every room's walls, floor and
// ceiling take the dimmed look (smooth lighting, texture lit, diffuse 0.8), so that the view
// goes dark; the lights back on give them flat lighting again and keep the diffuse.
TEST_F(Levels, TheDarknessDimsTheWallsFloorsAndCeilingsOfEveryRoom) {
    constexpr GfxFixed FLOOR_DIFFUSE = GFX_ONE / 2, DIMMED_DIFFUSE = 52428;
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Start(level, 2);
        ASSERT_EQ(LoadQuestWorld(), 1);
        const RoomLook normal = RoomsWithLook(GFX_LIGHTING_FLAT, FLOOR_DIFFUSE);
        EXPECT_GT(normal.polygons, 0);
        EXPECT_EQ(normal.withLook, normal.polygons);
        const double lit = MeanBrightnessOfView();
        LightsOff();
        const RoomLook dimmed = RoomsWithLook(GFX_LIGHTING_SMOOTH, DIMMED_DIFFUSE);
        EXPECT_EQ(dimmed.polygons, normal.polygons);
        EXPECT_EQ(dimmed.withLook, dimmed.polygons) << "walls, floors or ceilings missed by the darkness";
        EXPECT_LT(MeanBrightnessOfView(), lit * 0.5);
        LightsOn();
        const RoomLook back = RoomsWithLook(GFX_LIGHTING_FLAT, DIMMED_DIFFUSE);
        EXPECT_EQ(back.withLook, back.polygons);
        EXPECT_GT(MeanBrightnessOfView(), lit * 0.9);
        UnloadQuestWorld();
    }
}

// Ticks of the 20 ms quest tick in a minute of play.
constexpr int MINUTE = 3000;

// The easiest level's first floor, before the robot holds a weapon: its ghosts must leave a robot
// that stands still at the start alive for minutes, or a new player is killed on the way to the
// gun. The harder levels' ghosts drain faster.
TEST_F(Levels, GhostsOfFloorOneLeaveAStandingRobotMinutes) {
    double minutesToDie[LEVEL_COUNT] = {};
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        Start(level, 1);
        ASSERT_EQ(LoadQuestWorld(), 1);
        ASSERT_GT(floorHeader.ghostCount, 0);
        int ticks = 0;
        for (; ticks < 10 * MINUTE && robotRecord.energy > 0; ++ticks)
            TickGhosts();
        minutesToDie[level] = static_cast<double>(ticks) / MINUTE;
        UnloadQuestWorld();
    }
    EXPECT_GE(minutesToDie[0], 3.0);
    EXPECT_LT(minutesToDie[1], minutesToDie[0]);
    EXPECT_LT(minutesToDie[2], minutesToDie[1]);
}

// Each floor of a harder level is harder than the same floor of the easier one: a boss with more
// hit points that attacks more often and takes at least as many parts and deaths, at least as
// many ghosts and stingers, and no more batteries or ammunition lying about. The figures are
// printed as a table.
TEST_F(Levels, EachFloorGrowsHarderFromLevelToLevel) {
    struct Figures {
        int32_t hitPoints, attackInterval, partsPerAttack, deathsNeeded, ghosts, stingers, batteries, ammo;
    };
    Figures figures[LEVEL_COUNT][FLOOR_COUNT] = {};
    std::printf("level floor | boss hp  interval parts deaths | ghosts stingers | batteries ammo\n");
    for (int level = 0; level < LEVEL_COUNT; ++level) {
        for (int16_t n = 1; n <= FLOOR_COUNT; ++n) {
            SCOPED_TRACE("level " + std::to_string(level) + " floor " + std::to_string(n));
            FloorHeader floor;
            ReadFloorOfFile(level, n, floor);
            Figures& f = figures[level][n - 1];
            f = {floor.boss.hitPoints,
                 floor.boss.attackInterval,
                 floor.boss.partsPerAttack,
                 floor.boss.deathsNeeded,
                 floor.ghostCount,
                 floor.stingers.count,
                 0,
                 0};
            for (int16_t i = 0; i < floor.pickups.count; ++i) {
                const int16_t code = static_cast<const PickupRecord*>(GetPointerAt(&floor.pickups, i))->code;
                f.batteries += code == PICKUP_BATTERY;
                f.ammo += code >= PICKUP_AMMO_FIRST && code <= PICKUP_AMMO_LAST;
            }
            FreeFloorRecords(floor);
            std::printf("%5d %5d | %7d %8d %5d %6d | %6d %8d | %9d %4d\n", level, n, f.hitPoints,
                        f.attackInterval, f.partsPerAttack, f.deathsNeeded, f.ghosts, f.stingers, f.batteries,
                        f.ammo);
        }
    }
    for (int level = 1; level < LEVEL_COUNT; ++level) {
        for (int n = 0; n < FLOOR_COUNT; ++n) {
            SCOPED_TRACE("level " + std::to_string(level) + " floor " + std::to_string(n + 1));
            const Figures& easier = figures[level - 1][n];
            const Figures& f = figures[level][n];
            EXPECT_GT(f.hitPoints, easier.hitPoints);
            EXPECT_LT(f.attackInterval, easier.attackInterval);
            EXPECT_GE(f.partsPerAttack, easier.partsPerAttack);
            EXPECT_GE(f.deathsNeeded, easier.deathsNeeded);
            EXPECT_GT(f.ghosts + f.stingers, easier.ghosts + easier.stingers);
            EXPECT_LE(f.batteries, easier.batteries);
            EXPECT_LE(f.ammo, easier.ammo);
        }
    }
}

// The battery of every robot lasts minutes of looking round and walking on the easiest level's
// first floor with the batteries that floor holds: turning on the spot at full rate for two
// minutes, or three minutes of turning and walking in turn.
TEST_F(Levels, ABatteryLastsMinutesOfTurningAndWalking) {
    for (int16_t robot = 0; robot < 3; ++robot) {
        SCOPED_TRACE("robot " + std::to_string(robot));
        SetQuestStart(QUEST_START_NEW, robot, 1, StagePath(0).c_str());
        ASSERT_EQ(ReadRobotRecord(StagePath(0).c_str(), robot), 0);
        ASSERT_EQ(LoadQuestWorld(), 1);
        int batteries = 0;
        for (int16_t i = 0; i < floorHeader.pickupCount; ++i)
            batteries += static_cast<const PickupRecord*>(GetPointerAt(&floorHeader.pickups, i))->code ==
                         PICKUP_BATTERY;
        const int16_t full = robotRecord.battery;
        for (int t = 0; t < 2 * MINUTE; ++t)
            TurnAndStepRobot(GFX_ONE, 0);
        EXPECT_GT(robotRecord.battery, 0) << "turning on the spot";
        robotRecord.battery = full;
        // Walking into a wall still drains: the step is what counts, not the way made.
        for (int t = 0; t < 3 * MINUTE; ++t) {
            if ((t / 50) % 2)
                TurnAndStepRobot(GFX_ONE, 0);
            else
                TurnAndStepRobot(0, GFX_ONE * 3 / 10);
        }
        EXPECT_GT(robotRecord.battery + 10 * batteries, 0) << "turning and walking";
        UnloadQuestWorld();
    }
}

}  // namespace
