// What a whole-program run of the quest leaves behind, undone between tests, the fixture that
// runs the program on the sample data with a script, and the scripts' ways of setting a scene up.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx3d/gfx3d.h"
#include "platform/system/files.h"
#include "platform/window/window.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/floor_scene.h"
#include "quest/level_choice.h"
#include "quest/pickups.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_view.h"
#include "quest/stage_data.h"
#include "shell/application.h"
#include "shell/pointer_list.h"
#include "shell/shell_state.h"
#include "support/platform_harness.h"
#include "support/test_paths.h"

// The robot carried to cell (x, z) of the running floor, as the start places it, looking at the
// point p; the rooms in sight follow.
inline void CarryRobot(int16_t x, int16_t z, const GfxVector& p) {
    RobotRecord& r = robotRecord;
    if (MapCell* old = GetMapCell(floorHeader, r.cellX, r.cellZ))
        old->occupancy = static_cast<uint8_t>(r.savedCellByte);
    floorHeader.startCellX = x;
    floorHeader.startCellZ = z;
    floorHeader.currentRoom = static_cast<int16_t>(GetMapCell(floorHeader, x, z)->occupancy);
    PlaceRobotAtStart();
    questView.previousPosition = r.position;
    UpdateVisibleRooms();
    GfxPointCameraAt(r.camera, &p);
}

// A pick-up laid on cell (x, z) as the floor lays one: its sprite under the robot's room, its
// code on the cell.
inline void LayPickup(int16_t code, int16_t x, int16_t z) {
    const GfxModel model = GfxCreateSpriteModel(globalTables.pickupTextures[code].texture);
    const GfxMatrix m = GfxCreateMatrix();
    GfxTranslateMatrix(m, x * GFX_ONE + GFX_ONE / 2, GFX_ONE / 2, -(z * GFX_ONE + GFX_ONE / 2), GFX_REPLACE);
    GfxTransformModel(model, m, GFX_REPLACE);
    GfxDestroyMatrix(m);
    ASSERT_EQ(DropPickup(code, floorHeader.currentRoom, x, z, model), 1);
    ASSERT_EQ(HangModelUnderRoom(model, floorHeader.currentRoom), 1);
}

inline void ResetAfterQuestRun(const std::string& folder) {
    plat::SetCurrentFolder(folder.c_str());
    ResetShellState();
    ResetCockpitState();
    ResetQuestViewState();
    ResetQuestLevel();
}

// The harness's script runs inside the program; its last step sets finished and quits.
struct QuestProgram : ::testing::Test {
    testing_support::PlatformHarness harness;
    bool finished = false;
    std::string savedFolder = plat::GetCurrentFolder();

    void TearDown() override { ResetAfterQuestRun(savedFolder); }

    int Run() {
        EXPECT_TRUE(plat::SetCurrentFolder(testing_support::TestDataDir().c_str()));
        return WinMain(plat::GetProgramInstance(), nullptr, "", plat::SW_SHOWNORMAL);
    }

    // The first steps of a script: from the logos to the level choice, Start on level 0, and
    // past the quest's start movie until the quest view shows.
    std::vector<testing_support::PlatformHarness::Step> StartLevelZeroQuest() {
        return {
            [] {
                plat::DestroyWindow(plat::FindWindow("LogoWnd", nullptr));
                CreateGameWnd(plat::GetProgramInstance(), GetMainWindow());
            },
            harness.Wait(100),
            [this] { harness.Click(155 + 96 + 70, 43 + 316 + 15); },  // Start on level 0
            harness.Until([] { return plat::FindWindow("DemoWnd", nullptr) != nullptr; }, 2000),
            [this] { harness.Key(plat::VK_ESCAPE); },  // past the start movie
            harness.Until([] { return plat::IsWindowVisible(GetQuestView()); }, 1000),
        };
    }

    // The floor's pick-up of this code (past the first `skip` of them), or null.
    static const PickupRecord* FindPickup(int16_t code, int skip = 0) {
        for (int16_t i = 0; i < floorHeader.pickups.count; ++i) {
            const auto* p = static_cast<const PickupRecord*>(GetPointerAt(&floorHeader.pickups, i));
            if (p->code == code && skip-- == 0) return p;
        }
        return nullptr;
    }

    // A click in the middle of one of the cockpit's controls.
    void ClickControl(int32_t id) {
        plat::RECT r{};
        plat::GetWindowRect(plat::GetDlgItem(GetQuestFrame(), id), &r);
        harness.Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
};
