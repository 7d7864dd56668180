// The quest played as a whole program, headless under the virtual clock: the robot walks over a
// weapon, its ammunition (on a cell that lets the water in) and the air item, fires, walks back
// through the water, and uses the air item from the cockpit's inventory to drain it; the
// cockpit's counters show it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "gfx3d/gfx3d.h"
#include "platform/window/window.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/floor_scene.h"
#include "quest/pickups.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_view.h"
#include "quest/stage_data.h"
#include "quest_program.h"
#include "shell/application.h"
#include "support/platform_harness.h"
#include "support/test_paths.h"

using namespace plat;
using testing_support::PlatformHarness;

namespace {

// A floor cell by its column x and row z on the floor map, the form that LayPickup and GetMapCell
// take.
struct Cell {
    int16_t x, z;
};

// Level 0's stage data; the test starts the quest on its floor 2.
std::string StageFile() {
    return testing_support::TestDataDir() + "/RESOURCE/resource.008";
}

// The cells ahead of the robot, in its room, with nothing on them.
std::vector<Cell> FreeCellsAhead() {
    // Each axis of the camera's look direction counts only when it is beyond half of GFX_ONE,
    // giving a step of -1, 0 or 1; z is negated because rows grow as world z falls. For example,
    // looking along -z gives dx 0 and dz 1, so the cells are cellZ+1, cellZ+2 and so on.
    GfxVector look{};
    GfxGetCameraLookAt(robotRecord.camera, &look);
    const int dx = look.x > GFX_ONE / 2 ? 1 : look.x < -GFX_ONE / 2 ? -1 : 0;
    const int dz = look.z < -GFX_ONE / 2 ? 1 : look.z > GFX_ONE / 2 ? -1 : 0;
    std::vector<Cell> cells;
    // At most nine cells, ending at the first one that is not a free cell of the current room or
    // that holds a trigger other than 0 or 255. The list is therefore a run of cells straight
    // ahead that the robot can walk in order.
    for (int i = 1; i < 10; ++i) {
        const int x = robotRecord.cellX + i * dx, z = robotRecord.cellZ + i * dz;
        const MapCell* cell = GetMapCell(floorHeader, x, z);
        if (!IsFreeRoomCell(x, z, floorHeader.currentRoom) || (cell->trigger != 0 && cell->trigger != 255))
            break;
        cells.push_back({static_cast<int16_t>(x), static_cast<int16_t>(z)});
    }
    return cells;
}

// Pixels of a counter (design and screen units agree at 640 x 480).
std::vector<COLORREF> CounterPixels(const PlatformHarness& h, int32_t x) {
    // An 82 by 17 block of pixels starting at row 67, read row by row; column 344 is the
    // ammunition counter and 217 the score counter.
    std::vector<COLORREF> pixels;
    for (int32_t y = 67; y < 67 + 17; ++y)
        for (int32_t i = x; i < x + 82; ++i)
            pixels.push_back(h.Pixel(i, y));
    return pixels;
}

bool Shows(const std::vector<COLORREF>& pixels, bool (*colour)(COLORREF)) {
    for (COLORREF c : pixels)
        if (colour(c)) return true;
    return false;
}

// COLORREF holds red in its low byte, then green, then blue: red is strong red with little green
// and blue, and cyan is the reverse.
bool Red(COLORREF c) {
    return (c & 0xFF) > 200 && ((c >> 8) & 0xFF) < 60 && ((c >> 16) & 0xFF) < 60;
}
bool Cyan(COLORREF c) {
    return (c & 0xFF) < 60 && ((c >> 8) & 0xFF) > 200 && ((c >> 16) & 0xFF) > 200;
}

using QuestArmed = QuestProgram;

TEST_F(QuestArmed, AWeaponAmmunitionAShotTheWaterAndTheAirItem) {
    std::vector<Cell> cells;
    std::vector<COLORREF> scoreBefore;
    int16_t waterAtUse = 0;
    std::vector<PlatformHarness::Step> script = {
        [] {
            DestroyWindow(FindWindow("LogoWnd", nullptr));
            SetQuestStart(QUEST_START_NEW, 0, 2, StageFile().c_str());
            CreateQuestFrame(GetProgramInstance(), GetMainWindow());
        },
        harness.Until([] { return IsWindowVisible(GetQuestView()); }, 2000),
        harness.Wait(100),
        [&] {
            // Three cells are needed: the weapon, the ammunition and the air item. The robot
            // starts unarmed, so the counter shows 0, which is printed in red.
            cells = FreeCellsAhead();
            ASSERT_GE(cells.size(), 3u);
            EXPECT_EQ(robotRecord.currentWeapon, -1);
            EXPECT_EQ(cockpit.ammo, 0u);
            EXPECT_TRUE(Shows(CounterPixels(harness, 344), Red));
            scoreBefore = CounterPixels(harness, 217);
            LayPickup(PICKUP_WEAPON_FIRST, cells[0].x, cells[0].z);
            LayPickup(PICKUP_AMMO_FIRST, cells[1].x, cells[1].z);
            // The water trigger on the ammunition cell makes stepping there start the water
            // rising.
            GetMapCell(floorHeader, cells[1].x, cells[1].z)->trigger = TRIGGER_WATER;
            LayPickup(ITEM_AIR, cells[2].x, cells[2].z);
            // Up is held until the robot stands on the third cell, so it passes over the first two
            // on the way.
            harness.KeyDown(VK_UP);
        },
        harness.Until([&] { return robotRecord.cellX == cells[2].x && robotRecord.cellZ == cells[2].z; },
                      3000, 1),
        [&] { harness.KeyUp(VK_UP); },
        harness.Wait(100),
        [&] {
            const WeaponRecord& w = robotRecord.weapons[0];
            EXPECT_EQ(robotRecord.currentWeapon, 0);
            // The expected total is the weapon's rounds plus one pickup's worth. For example, with
            // ammoPerPickup 5 it is 20 + 20 + 5 = 45, above 30, so the counter turns cyan.
            EXPECT_EQ(w.ammo, 20 + 4 * w.ammoPerPickup + w.ammoPerPickup);
            EXPECT_EQ(cockpit.ammo, static_cast<uint32_t>(w.ammo));
            EXPECT_TRUE(Shows(CounterPixels(harness, 344), Cyan));
            EXPECT_EQ(cockpit.score, robotRecord.score);
            // Each of the three pickups scores pointsPickup. The score pixels are compared only
            // when the score is not zero, because a zero score would print the same as before.
            EXPECT_EQ(robotRecord.score, 3 * robotRecord.pointsPickup);
            if (robotRecord.score > 0) {
                EXPECT_NE(CounterPixels(harness, 217), scoreBefore);
            }
            EXPECT_EQ(robotRecord.itemCount, 1);
            // The inventory stores the item's code plus one.
            EXPECT_EQ(robotRecord.items[0], ITEM_AIR + 1);
            EXPECT_EQ(floorHeader.waterDirection, 1);
            EXPECT_GT(floorHeader.waterLevel, 0);
            EXPECT_TRUE(floorHeader.waterModel);
            // Control fires one shot, which spends one round.
            harness.Key(VK_CONTROL);
        },
        harness.Wait(50),
        [&] {
            EXPECT_EQ(robotRecord.weapons[0].ammo, 20 + 5 * robotRecord.weapons[0].ammoPerPickup - 1);
            EXPECT_EQ(cockpit.ammo, static_cast<uint32_t>(robotRecord.weapons[0].ammo));
            // A few steps back through the water.
            harness.KeyDown(VK_DOWN);
        },
        harness.Until([&] { return robotRecord.cellX != cells[2].x || robotRecord.cellZ != cells[2].z; },
                      2000, 1),
        [&] {
            harness.KeyUp(VK_DOWN);
            EXPECT_EQ(floorHeader.waterDirection, 1);
            // The air item from the inventory: its row, then Use.
            ClickControl(ID_INVENTORY_ROW0);
        },
        harness.Wait(50),
        [&] {
            EXPECT_EQ(robotRecord.inventorySelected, 0);
            // The level is kept here so the next step can show that it has fallen.
            waterAtUse = floorHeader.waterLevel;
            ClickControl(ID_USE);
        },
        harness.Wait(50),
        [&] {
            EXPECT_EQ(robotRecord.itemCount, 0);  // used up
            EXPECT_EQ(floorHeader.waterDirection, -1);
            EXPECT_LT(floorHeader.waterLevel, waterAtUse);
        },
        harness.Until([] { return floorHeader.waterDirection == 0; }, 20000),
        [&] {
            EXPECT_EQ(floorHeader.waterLevel, 0);
            EXPECT_FALSE(floorHeader.waterModel);
            EXPECT_EQ(cockpit.gameOver, 0);
            // Out of the water, the robot walks on.
            harness.KeyDown(VK_DOWN);
        },
        harness.Wait(200),
        [&] {
            harness.KeyUp(VK_DOWN);
            EXPECT_NE(robotRecord.cellX * 100 + robotRecord.cellZ, cells[2].x * 100 + cells[2].z);
            // Setting finished proves that every step ran. Quitting makes Run return 0.
            finished = true;
            QuitProgram(GetQuestFrame());
        },
    };
    harness.Script(script);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(harness.boxes.empty());  // no leak report
    EXPECT_TRUE(finished) << "the script did not run to its end";
}

}  // namespace
