// One fight played as a whole program, headless under the virtual clock, on floor 1 of the
// sample data: the robot shoots down the stinger that carries one of its parts, takes the part
// back, beats the boss until it leaves the elevator key, takes the key into the inventory, uses
// it at the elevator door and opens the door. The robot is carried from place to place by the
// script (the walk itself is another test's); the aim, the shots, the enemies and the pick-ups
// run through the quest view's keys, messages and tick.
#include <gtest/gtest.h>

#include <string>

#include "gfx3d/gfx3d.h"
#include "platform/system/files.h"
#include "platform/window/window.h"
#include "quest/floor_boss.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/floor_scene.h"
#include "quest/level_choice.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_view.h"
#include "quest/stage_data.h"
#include "quest/stingers.h"
#include "quest/weapons.h"
#include "quest_program.h"
#include "shell/application.h"
#include "shell/shell_state.h"
#include "support/platform_harness.h"
#include "support/test_paths.h"

using namespace plat;
using testing_support::PlatformHarness;

namespace {

struct QuestFight : QuestProgram {
    static void Aim(const GfxVector& p) { GfxPointCameraAt(robotRecord.camera, &p); }
    static GfxVector ModelPosition(GfxModel m) {
        GfxVector p{};
        GfxGetModelPosition(m, &p);
        return p;
    }
    static StingerRecord* Stinger() {
        return static_cast<StingerRecord*>(GetPointerAt(&floorHeader.stingers, 0));
    }
    static bool Holds(int16_t item) {
        for (int16_t i = 0; i < robotRecord.itemCount; ++i)
            if (robotRecord.items[i] == item) return true;
        return false;
    }
};

TEST_F(QuestFight, StingerPartBackBossDownKeyAndTheElevatorDoor) {
    const GfxVector nowhere{};
    GfxVector target{};
    std::vector<PlatformHarness::Step> script = StartLevelZeroQuest();
    const std::vector<PlatformHarness::Step> fight = {
        [&] {
            // Armed, shielded against the enemies' harm, with the boss made quicker to beat; the
            // floor lays no key of its own, so the one the boss leaves is the only one.
            RobotRecord& r = robotRecord;
            r.shieldOn = 1;
            r.shieldDuration = 1000000;
            SwitchWeapon(0);
            r.weapons[0].ammo = 500;
            BossRecord& boss = floorHeader.boss;
            boss.hitPoints = 2 * r.weapons[0].power;
            boss.respawnTicks = 30;
            boss.deathsNeeded = 2;
            ASSERT_EQ(FindPickup(ELEVATOR_KEY_CODE), nullptr);
            // The stinger in room d carries part 1; the robot stands two cells east of it.
            StingerRecord* s = Stinger();
            ASSERT_EQ(AttachCarriedPart(s, 1), 1);
            r.partPresent[1] = 0;
            s->timer = -5;  // about to wander: it keeps still for one tick
            CarryRobot(static_cast<int16_t>(s->cellX + 2), s->cellZ, s->position);
            // The floor's ghost goes far off, so that it does not drift into the line of fire.
            for (GhostRecord& g : floorHeader.ghosts)
                g.position = {100 * GFX_ONE, GFX_ONE, -100 * GFX_ONE};
        },
        harness.Until(
            [&] {
                StingerRecord* s = Stinger();
                if (s->state == STINGER_ACTIVE && !robotRecord.weapons[0].firing) {
                    Aim(ModelPosition(s->model));
                    harness.Key(VK_CONTROL);
                }
                return s->state == STINGER_DEAD;
            },
            10000, 20),
        [&] {
            const PickupRecord* part = FindPickup(22);
            ASSERT_TRUE(part) << "the stinger's part lies on the floor";
            CarryRobot(part->cellX, part->cellZ, nowhere);
        },
        harness.Until([] { return robotRecord.partPresent[1] == 1; }, 1000),
        [&] {
            EXPECT_FALSE(FindPickup(22));
            // Into the boss's room, two cells east of it.
            const BossRecord& boss = floorHeader.boss;
            CarryRobot(static_cast<int16_t>(boss.cellX + 2), boss.cellZ, boss.position);
        },
        harness.Until(
            [&] {
                const BossRecord& boss = floorHeader.boss;
                if (boss.phase == BOSS_ACTIVE && boss.animState != BOSS_HIT &&
                    !robotRecord.weapons[0].firing) {
                    Aim(ModelPosition(boss.sprite));
                    harness.Key(VK_CONTROL);
                }
                return FindPickup(ELEVATOR_KEY_CODE) != nullptr;
            },
            60000, 20),
        [&] {
            EXPECT_EQ(floorHeader.boss.deaths, 2);
            const PickupRecord* key = FindPickup(ELEVATOR_KEY_CODE);
            ASSERT_TRUE(key);
            CarryRobot(key->cellX, key->cellZ, nowhere);
        },
        harness.Until([&] { return Holds(ELEVATOR_KEY_CODE + 1); }, 1000),
        [&] {
            // The elevator door from the boss's room on its east (the lift lies right behind it,
            // on the west), the key used through the quest view, then the door command.
            const DoorRecord& door = floorHeader.doors[static_cast<size_t>(floorHeader.elevatorDoor)];
            target = {door.cellX * GFX_ONE + GFX_ONE / 2, GFX_ONE, -(door.cellZ * GFX_ONE + GFX_ONE / 2)};
            CarryRobot(static_cast<int16_t>(door.cellX + 1), door.cellZ, target);
            EXPECT_NE(SendMessage(GetQuestView(), MSG_USE_ITEM, ELEVATOR_KEY_CODE, 0), 0);
            EXPECT_EQ(floorHeader.elevatorDoor, -1);
            Aim(target);
            harness.Key(VK_SPACE);
        },
        harness.Until([] { return floorHeader.doors[2].state == DOOR_OPEN; }, 2000),
        [&] {
            EXPECT_EQ(GfxGetModelState(robotRecord.gunHolderModel), GFX_SHOWN);
            finished = true;
            QuitProgram(GetQuestFrame());
        },
    };
    script.insert(script.end(), fight.begin(), fight.end());
    harness.Script(script);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(finished) << "the script did not run to its end";
}

}  // namespace
