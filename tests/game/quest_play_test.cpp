// The quest played as a whole program, headless under the virtual clock: the level choice,
// the start movie, the cockpit on floor 1, a walk to the lift, floor 2, and a
// battery that runs out back to the main menu.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "golden_image.h"
#include "platform/gdi/gdi_object.h"
#include "platform/system/files.h"
#include "platform/window/window.h"
#include "quest/floor_boss.h"
#include "quest/floor_file.h"
#include "quest/floor_records.h"
#include "quest/level_choice.h"
#include "quest/pickups.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_view.h"
#include "quest/stage_data.h"
#include "quest_program.h"
#include "shell/application.h"
#include "shell/shell_state.h"
#include "support/platform_harness.h"
#include "support/test_paths.h"

using namespace plat;
using testing_support::PlatformHarness;

namespace {

struct QuestPlay : QuestProgram {
    // The program starts with its logo; the test goes straight to the level choice.
    PlatformHarness::Step OpenLevelChoice() {
        return [] {
            DestroyWindow(FindWindow("LogoWnd", nullptr));
            CreateGameWnd(GetProgramInstance(), GetMainWindow());
        };
    }

    GfxVector Position() const {
        GfxVector v{};
        GfxGetCameraPosition(robotRecord.camera, &v);
        return v;
    }
    GfxVector LookAt() const {
        GfxVector v{};
        GfxGetCameraLookAt(robotRecord.camera, &v);
        return v;
    }

    // Holds a key until the condition holds (checked every millisecond of virtual time).
    std::vector<PlatformHarness::Step> HoldUntil(uint32_t vk, std::function<bool()> done, uint32_t maxMs) {
        return {[this, vk] { harness.KeyDown(vk); }, harness.Until(std::move(done), maxMs, 1),
                [this, vk] { harness.KeyUp(vk); }, harness.Wait(60)};
    }

    // Floor 1's cells as drawn in its map, placed by door 0 at (5, 2): the offset is read once the
    // floor is loaded (MapOrigin).
    int16_t ox = 0, oz = 0;
    PlatformHarness::Step MapOrigin() {
        return [this] {
            ox = static_cast<int16_t>(floorHeader.doors[0].cellX - 5);
            oz = static_cast<int16_t>(floorHeader.doors[0].cellZ - 2);
        };
    }
    // Turns left until the robot faces 0 east (+x), 1 north (+z, the rows counting down the map),
    // 2 west or 3 south: the direction as the step runs.
    std::vector<PlatformHarness::Step> Face(std::function<int()> direction) {
        return HoldUntil(
            VK_LEFT,
            [this, direction] {
                const GfxVector l = LookAt();
                const GfxFixed along[4] = {l.x, l.z, -l.x, -l.z};
                return along[direction()] > 65000;
            },
            2000);
    }
    std::vector<PlatformHarness::Step> Face(int direction) {
        return Face([direction] { return direction; });
    }
    // Walks ahead to within 0.15 of the middle of a column or a row (as the step runs); a step
    // is 0.3.
    std::vector<PlatformHarness::Step> WalkToColumn(std::function<int()> column) {
        return HoldUntil(
            VK_UP,
            [this, column] { return std::abs(Position().x - ((ox + column()) * 65536 + 32768)) < 9830; },
            3000);
    }
    std::vector<PlatformHarness::Step> WalkToColumn(int column) {
        return WalkToColumn([column] { return column; });
    }
    std::vector<PlatformHarness::Step> WalkToRow(std::function<int()> row) {
        return HoldUntil(
            VK_UP, [this, row] { return std::abs(Position().z + ((oz + row()) * 65536 + 32768)) < 9830; },
            3000);
    }
    std::vector<PlatformHarness::Step> WalkToRow(int row) {
        return WalkToRow([row] { return row; });
    }
    PlatformHarness::Step At(int column, int row) {
        return [this, column, row] {
            EXPECT_EQ(robotRecord.cellX - ox, column);
            EXPECT_EQ(robotRecord.cellZ - oz, row);
        };
    }
    // Space opens the door under the sight.
    std::vector<PlatformHarness::Step> OpenDoorAhead() {
        return {[this] { harness.Key(VK_SPACE); }, harness.Wait(300)};
    }
    // The boss, once awake, shot down through the door it waits behind: the player turns to it
    // (at eye height), opens the door when it is shut and fires whenever the gun is ready.
    std::vector<PlatformHarness::Step> ShootBossDown(size_t door) {
        return {harness.Until([] { return floorHeader.boss.awake != 0; }, 2000),
                harness.Until(
                    [this, door] {
                        const BossRecord& boss = floorHeader.boss;
                        if (boss.phase != BOSS_ACTIVE) return true;
                        const GfxVector eye = Position();
                        const GfxVector p{boss.position.x, eye.y, boss.position.z};
                        GfxPointCameraAt(robotRecord.camera, &p);
                        if (floorHeader.doors[door].state == DOOR_CLOSED)
                            harness.Key(VK_SPACE);
                        else if (floorHeader.doors[door].state == DOOR_OPEN && boss.animState != BOSS_HIT &&
                                 !robotRecord.weapons[0].firing)
                            harness.Key(VK_CONTROL);
                        return false;
                    },
                    30000, 20),
                [this] {
                    EXPECT_EQ(floorHeader.boss.phase, BOSS_DOWN);
                    EXPECT_EQ(cockpit.gameOver, 0);
                    // The player looks east again, so that the walk's turns line up with the map.
                    const GfxVector eye = Position();
                    const GfxVector east{eye.x + GFX_ONE, eye.y, eye.z};
                    GfxPointCameraAt(robotRecord.camera, &east);
                }};
    }
    // The door ahead, which may be closing: once it has stopped, opened again if it is shut.
    std::vector<PlatformHarness::Step> DoorOpenAgain(size_t door) {
        return {harness.Until(
                    [door] {
                        return floorHeader.doors[door].state == DOOR_CLOSED ||
                               floorHeader.doors[door].state == DOOR_OPEN;
                    },
                    2000),
                [this, door] {
                    if (floorHeader.doors[door].state == DOOR_CLOSED) harness.Key(VK_SPACE);
                },
                harness.Until([door] { return floorHeader.doors[door].state == DOOR_OPEN; }, 2000)};
    }
    // The gun that lies two cells ahead of the start (1, 2) on floor 1 of level 0, and its clip
    // behind it, taken on the walk east down the middle row to the first door, which the robot
    // then faces.
    std::vector<PlatformHarness::Step> TakeTheGunAhead() {
        std::vector<PlatformHarness::Step> steps;
        auto add = [&](std::vector<PlatformHarness::Step> more) {
            steps.insert(steps.end(), more.begin(), more.end());
        };
        steps.push_back(At(1, 2));
        steps.push_back([this] {
            EXPECT_GT(LookAt().x, 65000) << "the start looks east";
            EXPECT_EQ(robotRecord.weapons[0].owned, 0);
        });
        add(WalkToColumn(3));
        steps.push_back(At(3, 2));
        steps.push_back([this] {
            EXPECT_EQ(robotRecord.weapons[0].owned, 1);
            EXPECT_EQ(robotRecord.currentWeapon, 0);
            ammoWithTheGun = robotRecord.weapons[0].ammo;
        });
        add(WalkToColumn(4));
        steps.push_back(At(4, 2));
        steps.push_back([this] { EXPECT_GT(robotRecord.weapons[0].ammo, ammoWithTheGun) << "the clip"; });
        return steps;
    }
    int32_t ammoWithTheGun = 0;
    // Level 0 from the level choice, past the start movie, to the quest view on floor 1.
    std::vector<PlatformHarness::Step> StartLevelZero() {
        return {OpenLevelChoice(),
                harness.Wait(100),
                [this] { harness.Click(155 + 96 + 70, 43 + 316 + 15); },
                harness.Until([] { return FindWindow("DemoWnd", nullptr) != nullptr; }, 2000),
                [this] { harness.Key(VK_ESCAPE); },
                harness.Until([] { return IsWindowVisible(GetQuestView()); }, 1000),
                MapOrigin()};
    }
};

testing_support::RgbImage Desktop(const PlatformHarness& h) {
    testing_support::RgbImage image{640, 480, std::vector<uint8_t>(640 * 480 * 3)};
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            const COLORREF c = h.Pixel(x, y);
            uint8_t* p = &image.rgb[(y * 640 + x) * 3];
            p[0] = c & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = (c >> 16) & 0xFF;
        }
    return image;
}

// Pixels that differ by more than 24 in a channel; at most 1% of them may.
::testing::AssertionResult NearGolden(const std::string& name, const testing_support::RgbImage& image) {
    const std::string path = testing_support::SourceDir() + "/tests/game/golden/" + name + ".png";
    if (const char* update = std::getenv("VELKOR_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        testing_support::WritePng(path, image);
        return ::testing::AssertionSuccess();
    }
    testing_support::RgbImage golden;
    if (!testing_support::ReadPng(path, golden)) return ::testing::AssertionFailure() << "no golden " << path;
    if (golden.width != image.width || golden.height != image.height)
        return ::testing::AssertionFailure() << "size differs";
    size_t differ = 0;
    for (size_t i = 0; i < image.rgb.size(); i += 3)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(image.rgb[i + c]) - int(golden.rgb[i + c])) > 24) {
                ++differ;
                break;
            }
    if (differ * 100 <= size_t(image.width) * image.height) return ::testing::AssertionSuccess();
    testing_support::WritePng(name + ".actual.png", image);
    return ::testing::AssertionFailure() << differ << " pixels differ from " << path;
}

TEST_F(QuestPlay, FromTheLevelChoiceThroughFloorOneToFloorTwo) {
    HWND firstCockpit = nullptr;
    int16_t batteryBeforeChange = 0;
    std::vector<PlatformHarness::Step> script = {
        OpenLevelChoice(),
        harness.Wait(100),
        [&] {
            HWND choice = FindWindow("GameWnd", nullptr);
            ASSERT_TRUE(IsWindowVisible(choice));
            EXPECT_EQ(GetQuestLevel(), 0);
            // Start: the button at design (96, 316) of the window at design (155, 43).
            harness.Click(155 + 96 + 70, 43 + 316 + 15);
        },
        harness.Until([] { return FindWindow("DemoWnd", nullptr) != nullptr; }, 2000),
        [&] {
            firstCockpit = GetQuestFrame();
            EXPECT_EQ(GetScreenMode(), SCREEN_QUEST);
            EXPECT_EQ(floorHeader.floorNumber, 1);
            EXPECT_EQ(robotRecord.robotType, 0);
            // The start movie plays in the view's place while the view waits hidden.
            EXPECT_NE(cockpit.movieDevice, 0u);
            EXPECT_FALSE(IsWindowVisible(GetQuestView()));
            harness.Key(VK_ESCAPE);
        },
        harness.Until([] { return IsWindowVisible(GetQuestView()); }, 1000),
        harness.Wait(500),
        [&] {
            EXPECT_EQ(cockpit.movieDevice, 0u);
            EXPECT_TRUE(NearGolden("cockpit_floor1", Desktop(harness)));
            EXPECT_EQ(robotRecord.cellX, floorHeader.startCellX);
            EXPECT_EQ(robotRecord.cellZ, floorHeader.startCellZ);
        },
    };
    auto add = [&](std::vector<PlatformHarness::Step> steps) {
        script.insert(script.end(), steps.begin(), steps.end());
    };
    // Floor 1's own way to the next floor, as the sample data lays it out (cells as drawn in its
    // map, placed by door 0 at (5, 2)): from the start (1, 2) in room a straight east down the
    // middle row over the gun at (3, 2) and its clip at (4, 2) to door 0, through it into room b,
    // where the boss is not, to (9, 2), south onto the access card at (9, 3), the card at the
    // card door (9, 4), the boss that waits in room d shot down through that door, through room d
    // past the elevator key at (9, 6) to (6, 6), the key at the elevator door (5, 6), and west
    // through it onto the lift (4, 6), the first cell of room c. The robot walks only along the
    // rows and columns, facing east, north, west or south.
    script.push_back(MapOrigin());
    auto face = [&](int direction) { add(Face(direction)); };
    auto walkToColumn = [&](int column) { add(WalkToColumn(column)); };
    auto walkToRow = [&](int row) { add(WalkToRow(row)); };
    auto at = [&](int column, int row) { script.push_back(At(column, row)); };
    auto holds = [](int16_t item) {
        for (int16_t i = 0; i < robotRecord.itemCount; ++i)
            if (robotRecord.items[i] == item + 1) return true;
        return false;
    };
    // The item's row of the inventory, then Use: the item acts on the door under the sight.
    auto useItem = [&](int16_t item) {
        script.push_back([this, item] {
            int16_t row = -1;
            for (int16_t i = 0; i < robotRecord.itemCount; ++i)
                if (robotRecord.items[i] == item + 1) row = i;
            ASSERT_GE(row, 0);
            ASSERT_LT(row, 3);
            ClickControl(ID_INVENTORY_ROW0 + row);
        });
        script.push_back(harness.Wait(50));
        script.push_back([this] { ClickControl(ID_USE); });
        script.push_back(harness.Wait(50));
        script.push_back([&, item] { EXPECT_FALSE(holds(item)) << "used up"; });
    };
    auto openDoorAhead = [&] { add(OpenDoorAhead()); };

    add(TakeTheGunAhead());
    openDoorAhead();
    script.push_back([&] { EXPECT_NE(floorHeader.doors[0].state, DOOR_CLOSED); });
    walkToColumn(9);
    at(9, 2);
    script.push_back([&] { EXPECT_FALSE(holds(ITEM_ACCESS_CARD)); });
    face(3);
    walkToRow(3);
    at(9, 3);
    script.push_back([&] {
        EXPECT_TRUE(holds(ITEM_ACCESS_CARD)) << "the card beside its door";
        EXPECT_EQ(floorHeader.boss.awake, 0) << "the boss is not behind the first door";
        EXPECT_EQ(floorHeader.cardDoors[0], 1);
    });
    useItem(ITEM_ACCESS_CARD);
    script.push_back([&] { EXPECT_NE(floorHeader.cardDoors[0], 1); });
    openDoorAhead();
    add(ShootBossDown(1));
    // The boss leaves the elevator key where it fell, in its room; the player walks down the
    // east column to the key's row, along it to the key, then to the elevator door's row.
    int keyColumn = -1, keyRow = -1;
    script.push_back([&] {
        EXPECT_FALSE(holds(ITEM_ELEVATOR_KEY));
        const PickupRecord* key = FindPickup(ELEVATOR_KEY_CODE);
        ASSERT_NE(key, nullptr) << "the boss left its key";
        keyColumn = key->cellX - ox;
        keyRow = key->cellZ - oz;
        ASSERT_GE(keyColumn, 6) << "the key lies in the boss's room";
        ASSERT_LE(keyColumn, 9);
        ASSERT_GE(keyRow, 5);
        ASSERT_LE(keyRow, 7);
    });
    face(3);
    add(DoorOpenAgain(1));
    add(WalkToRow([&] { return keyRow; }));
    face(2);
    add(WalkToColumn([&] { return keyColumn; }));
    script.push_back([&] { EXPECT_TRUE(holds(ITEM_ELEVATOR_KEY)) << "the boss's key"; });
    add(Face([&] { return keyRow > 6 ? 1 : 3; }));
    walkToRow(6);
    face(2);
    walkToColumn(6);
    at(6, 6);
    useItem(ITEM_ELEVATOR_KEY);
    script.push_back([&] { EXPECT_EQ(floorHeader.elevatorDoor, -1); });
    openDoorAhead();
    std::vector<int16_t> itemsBeforeChange;
    script.push_back([&] {
        itemsBeforeChange.assign(robotRecord.items, robotRecord.items + robotRecord.itemCount);
        batteryBeforeChange = robotRecord.battery;
        harness.KeyDown(VK_UP);
    });
    script.push_back(harness.Until(
        [&] { return GetQuestFrame() != firstCockpit && IsWindowVisible(GetQuestView()); }, 3000, 1));
    script.push_back([&] {
        harness.KeyUp(VK_UP);
        EXPECT_FALSE(IsWindow(firstCockpit));
        EXPECT_EQ(floorHeader.floorNumber, 2);
        EXPECT_EQ(robotRecord.cellX, floorHeader.startCellX);
        EXPECT_EQ(robotRecord.cellZ, floorHeader.startCellZ);
        // The robot record stays across the change: the inventory and the battery (the last
        // step may have drained one more unit).
        EXPECT_EQ(std::vector<int16_t>(robotRecord.items, robotRecord.items + robotRecord.itemCount),
                  itemsBeforeChange);
        EXPECT_LE(robotRecord.battery, batteryBeforeChange);
        EXPECT_GE(robotRecord.battery, batteryBeforeChange - 1);
        EXPECT_EQ(cockpit.movieDevice, 0u);  // no start movie on floor 2
        finished = true;
        QuitProgram(GetQuestFrame());
    });
    harness.Script(script);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(harness.boxes.empty());  // no leak report
    EXPECT_TRUE(finished) << "the script did not run to its end";
}

TEST_F(QuestPlay, AnEmptyBatteryEndsTheGameAndOkLeadsToTheMainMenu) {
    std::vector<PlatformHarness::Step> script = {
        OpenLevelChoice(),
        harness.Wait(100),
        [&] { harness.Click(155 + 96 + 70, 43 + 316 + 15); },
        harness.Until([] { return FindWindow("DemoWnd", nullptr) != nullptr; }, 2000),
        [&] { harness.Key(VK_ESCAPE); },
        harness.Until([] { return IsWindowVisible(GetQuestView()); }, 1000),
        [&] {
            // Two units left: turning on the spot drains the battery without moving.
            robotRecord.battery = 2;
            harness.KeyDown(VK_LEFT);
        },
        harness.Until([] { return cockpit.gameOver == 1; }, 20000, 5),
        [&] {
            harness.KeyUp(VK_LEFT);
            EXPECT_FALSE(IsWindow(GetQuestView()));
            EXPECT_EQ(cockpit.batteryPercent, 0);
            EXPECT_NE(GetDlgItem(GetQuestFrame(), ID_GAME_OVER_OK), nullptr);
        },
        harness.Wait(200),
        [&] {
            // The menu strip no longer comes down.
            harness.MouseMove(300, 5);
        },
        harness.Wait(50),
        [&] {
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(GetQuestFrame(), ID_MENU_SAVE)));
            harness.Click(290 + 37, 260 + 16);
        },
        harness.Until([] { return FindWindow("MainDlg", nullptr) != nullptr; }, 2000),
        [&] {
            EXPECT_FALSE(IsWindow(GetQuestFrame()));
            finished = true;
            QuitProgram(FindWindow("MainDlg", nullptr));
        },
    };
    harness.Script(script);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(harness.boxes.empty());  // no leak report
    EXPECT_TRUE(finished) << "the script did not run to its end";
}

// A new player's way past floor 1's boss on the easiest level, with no help: the gun that lies
// ahead of the start on the way to door 0, door 0 opened on room b where the boss is not, the
// card door opened on room d where it waits, the boss shot down through that doorway, and the
// walk on to the elevator key while it is down, the robot whole enough to play on.
TEST_F(QuestPlay, OnLevelZeroTheGunAheadOfTheStartGetsTheRobotPastTheBoss) {
    std::vector<PlatformHarness::Step> script = StartLevelZero();
    auto add = [&](std::vector<PlatformHarness::Step> steps) {
        script.insert(script.end(), steps.begin(), steps.end());
    };
    add(TakeTheGunAhead());
    add(OpenDoorAhead());
    add(WalkToColumn(9));
    script.push_back(At(9, 2));
    add(Face(3));
    add(WalkToRow(3));
    script.push_back(At(9, 3));
    script.push_back([] {
        EXPECT_EQ(floorHeader.boss.awake, 0) << "room b holds no boss";
        // The card door is unlocked here: the walk to the next floor uses the card on it.
        floorHeader.cardDoors[0] = -1;
    });
    add(OpenDoorAhead());
    add(ShootBossDown(1));
    add(Face(3));
    add(DoorOpenAgain(1));
    add(WalkToRow(6));
    script.push_back(At(9, 6));
    script.push_back([&] {
        int16_t parts = 0;
        for (int16_t i = 0; i < robotRecord.partCount; ++i)
            parts += robotRecord.partPresent[i] != 0;
        EXPECT_GE(parts * 2, robotRecord.partCount) << "half the parts or more still on";
        EXPECT_GT(robotRecord.energy, GFX_ONE / 2);
        EXPECT_EQ(cockpit.gameOver, 0);
        EXPECT_EQ(floorHeader.boss.phase, BOSS_DOWN);
        finished = true;
        QuitProgram(GetQuestFrame());
    });
    harness.Script(script);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(finished) << "the script did not run to its end";
}

}  // namespace
