// The small quest world of world_fixture.h, loaded for the enemies' tests, with helpers that put
// the robot, the boss and a stinger on chosen cells, and a window that collects what the quest
// posts and sends to the cockpit.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "gfx3d/gfx3d.h"
#include "platform/window/window.h"
#include "quest/attack_effects.h"
#include "quest/floor_boss.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/floor_scene.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_scene.h"
#include "quest/quest_view.h"
#include "quest/stage_data.h"
#include "quest/world_fixture.h"
#include "shell/game_random.h"
#include "support/platform_harness.h"

namespace enemy_world {

struct Posted {
    uint32_t msg;
    plat::WPARAM wParam;
};

inline std::vector<Posted>& CockpitMessages() {
    static std::vector<Posted> messages;
    return messages;
}

inline plat::LRESULT RecordingProc(plat::HWND hwnd, uint32_t msg, plat::WPARAM wParam, plat::LPARAM lParam) {
    if (msg >= 300 && msg < 2000) CockpitMessages().push_back({msg, wParam});
    return plat::DefWindowProc(hwnd, msg, wParam, lParam);
}

inline GfxFixed Fx(double v) {
    return GfxRealToFixed(v);
}

struct EnemyWorld : ::testing::Test {
    testing_support::PlatformHarness harness;
    world_fixture::WorldFiles files;
    plat::HWND cockpit = nullptr;
    plat::HWND view = nullptr;

    void SetUp() override {
        robotRecord = {};
        globalTables = {};
        SetQuestStart(QUEST_START_NEW, 0, 1, files.StagePath().c_str());
        ASSERT_EQ(ReadRobotRecord(files.StagePath().c_str(), 0), 0);
        ASSERT_EQ(LoadQuestWorld(), 1);
        plat::WNDCLASS wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.lpszClassName = "EnemyTestCockpit";
        plat::RegisterClass(&wc);
        cockpit = plat::CreateWindowEx(0, "EnemyTestCockpit", "", plat::WS_POPUP, 0, 0, 10, 10, nullptr, 0,
                                       nullptr, nullptr);
        questView.cockpitWindow = cockpit;
        // The quest view at half size: the pick at its centre is the camera image's centre.
        view = plat::CreateWindowEx(0, "EnemyTestCockpit", "", plat::WS_POPUP, 0, 0, QUEST_VIEW_WIDTH,
                                    QUEST_VIEW_HEIGHT, nullptr, 0, nullptr, nullptr);
        ::cockpit.questViewWindow = view;
        CockpitMessages().clear();
        GameSrand(1);
        overlayEffectShown = 0;
        attackEffectPending = 1;
        burstFinished = 1;
        burstStep = 0;
        burstLength = 0;
        attackToggle = 1;
        bossTickToggle = 1;
    }
    void TearDown() override {
        UnloadQuestWorld();
        if (cockpit) plat::DestroyWindow(cockpit);
        if (view) plat::DestroyWindow(view);
        ::cockpit.questViewWindow = nullptr;
        questView.cockpitWindow = nullptr;
        robotRecord = {};
        globalTables = {};
    }

    static FloorHeader& Floor() { return floorHeader; }
    static BossRecord& Boss() { return floorHeader.boss; }
    static StingerRecord* Stinger(int i) {
        return static_cast<StingerRecord*>(GetPointerAt(&floorHeader.stingers, static_cast<int16_t>(i)));
    }
    static GfxVector Eye() {
        GfxVector p{};
        GfxGetCameraPosition(robotRecord.camera, &p);
        return p;
    }
    static GfxVector Look() {
        GfxVector p{};
        GfxGetCameraLookAt(robotRecord.camera, &p);
        return p;
    }
    static void SetCell(int x, int z, uint8_t value) { GetMapCell(floorHeader, x, z)->occupancy = value; }

    // Turns the robot's eye to the model, so that the pick at the centre of the view finds it.
    static void AimAt(GfxModel model) {
        GfxVector p{};
        GfxGetModelPosition(model, &p);
        GfxPointCameraAt(robotRecord.camera, &p);
    }
    // The robot on cell (x, z), looking along (lookX, lookZ); the rooms in view follow.
    static void PutRobot(int16_t x, int16_t z, double lookX = 0, double lookZ = -1) {
        RobotRecord& r = robotRecord;
        SetCell(r.cellX, r.cellZ, static_cast<uint8_t>(r.savedCellByte));
        floorHeader.startCellX = x;
        floorHeader.startCellZ = z;
        floorHeader.currentRoom = static_cast<int16_t>(GetMapCell(floorHeader, x, z)->occupancy);
        r.lookAt = {Fx(lookX), 0, Fx(lookZ)};
        PlaceRobotAtStart();
        questView.previousPosition = r.position;
        UpdateVisibleRooms();
    }
    static void Face(double lookX, double lookZ) {
        GfxSetCameraLookAt(robotRecord.camera, Fx(lookX), 0, Fx(lookZ));
        GfxSetCameraUp(robotRecord.camera, 0, GFX_ONE, 0);
    }
    // The boss on cell (x, z) of room, its sprite placed there.
    static void PutBoss(int16_t x, int16_t z) {
        BossRecord& b = floorHeader.boss;
        SetCell(b.cellX, b.cellZ, static_cast<uint8_t>(b.savedCellByte));
        b.cellX = x;
        b.cellZ = z;
        b.savedCellByte = GetMapCell(floorHeader, x, z)->occupancy;
        b.room = b.savedCellByte;
        SetCell(x, z, CELL_WALL);
        GfxAddChildModel(floorHeader.rooms[static_cast<size_t>(b.room)].model, b.sprite);
        PlaceBossSprite(&b, x * GFX_ONE + GFX_ONE / 2, -(z * GFX_ONE + GFX_ONE / 2), 117964);
    }
    static void PutStinger(StingerRecord* s, int16_t x, int16_t z, double height = 1.0) {
        SetCell(s->cellX, s->cellZ, static_cast<uint8_t>(s->savedCellByte));
        s->cellX = x;
        s->cellZ = z;
        s->savedCellByte = GetMapCell(floorHeader, x, z)->occupancy;
        SetCell(x, z, CELL_WALL);
        s->position = {x * GFX_ONE + GFX_ONE / 2, Fx(height), -(z * GFX_ONE + GFX_ONE / 2)};
        PlaceStingerModel(s);
    }
    // The stinger's model where its record says, under its room.
    static void PlaceStingerModel(StingerRecord* s) {
        const GfxMatrix m = GfxCreateMatrix();
        GfxTranslateMatrix(m, s->position.x, s->position.y, s->position.z, GFX_REPLACE);
        GfxTransformModel(s->model, m, GFX_REPLACE);
        GfxDestroyMatrix(m);
        HangModelUnderRoom(s->model, s->room);
    }
    // Every free cell of room gets a pick-up mark, so that nothing more can be dropped there.
    static void FillRoom(int room) {
        for (MapCell& cell : floorHeader.map) {
            if (cell.occupancy == room && cell.pickupCode == NO_PICKUP) cell.pickupCode = 3;
        }
    }
    static int CountPickups(int16_t code) {
        int n = 0;
        for (int16_t i = 0; i < floorHeader.pickups.count; ++i) {
            if (static_cast<PickupRecord*>(GetPointerAt(&floorHeader.pickups, i))->code == code) ++n;
        }
        return n;
    }
    static int PartsPresent() {
        int n = 0;
        for (int i = 0; i < robotRecord.partCount; ++i)
            n += robotRecord.partPresent[i] != 0;
        return n;
    }
    void Dispatch() { harness.RunUntilIdle(); }
    static bool WasPosted(uint32_t msg, plat::WPARAM wParam) {
        for (const Posted& p : CockpitMessages()) {
            if (p.msg == msg && p.wParam == wParam) return true;
        }
        return false;
    }
};

inline double Distance(const GfxVector& a, const GfxVector& b) {
    const double dx = GfxFixedToReal(a.x - b.x), dz = GfxFixedToReal(a.z - b.z);
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace enemy_world
