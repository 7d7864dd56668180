// One fight on the small quest world, through the quest's own tick, weapons and pick-ups: the
// robot shoots down the stinger that carries one of its parts, takes the part back from the
// floor, beats the boss until it leaves the elevator key, takes the key and opens the elevator
// door with it.
#include <gtest/gtest.h>

#include "gfx3d/gfx3d.h"
#include "quest/enemy_world.h"
#include "quest/pickups.h"
#include "quest/stingers.h"
#include "quest/weapons.h"

namespace {

using enemy_world::EnemyWorld;

struct Fight : EnemyWorld {
    // The cell of the first pick-up of the code; false when there is none.
    static bool FindPickup(int16_t code, int16_t* x, int16_t* z) {
        for (int16_t i = 0; i < floorHeader.pickups.count; ++i) {
            const auto* p = static_cast<PickupRecord*>(GetPointerAt(&floorHeader.pickups, i));
            if (p->code != code) continue;
            *x = p->cellX;
            *z = p->cellZ;
            return true;
        }
        return false;
    }
    static void Fire() {
        if (!robotRecord.weapons[0].firing) FireWeapon();
    }
};

TEST_F(Fight, StingerPartBackBossDownKeyAndTheElevatorDoor) {
    RobotRecord& robot = robotRecord;
    StingerRecord* s = Stinger(0);
    robot.partPresent[2] = 0;  // the stinger's part
    globalTables.stingerKinds[0].hitPoints = 2;
    robot.shieldOn = 1;  // the boss's attacks play out but take nothing
    robot.shieldDuration = 100000;
    BossRecord& boss = Boss();
    boss.position.y = enemy_world::Fx(0.9);
    boss.hitPoints = 4;
    boss.deathsNeeded = 2;
    boss.attackInterval = 60;
    boss.respawnTicks = 20;
    for (int16_t r = 0; r < BOSS_FRAME_RANGES; ++r)
        boss.frameRanges[r] = {static_cast<int16_t>(2 * r), static_cast<int16_t>(2 * r + 1)};
    floorHeader.elevatorDoor = 1;

    PutRobot(1, 5, 1, 0);
    SwitchWeapon(0);
    robot.weapons[0].ammo = 50;
    robot.weapons[0].power = 2;

    // The stinger: its wings across the line of fire, one shot, and it drops the part and falls.
    const GfxMatrix across = GfxCreateMatrix();
    GfxRotateMatrix(across, 0, GFX_ONE, 0, 90 * GFX_ONE, GFX_REPLACE);
    GfxTransformModelJoint(s->model, across, GFX_REPLACE);
    GfxDestroyMatrix(across);
    AimAt(s->model);
    Fire();
    EXPECT_EQ(s->state, STINGER_HIT);
    for (int tick = 0; tick < 20 && s->state != STINGER_DEAD; ++tick)
        TickQuestFrame();
    EXPECT_EQ(s->state, STINGER_DEAD);
    int16_t x = 0, z = 0;
    ASSERT_TRUE(FindPickup(23, &x, &z));

    // The part back: the robot steps onto its cell.
    PutRobot(x, z, 1, 0);
    TickQuestFrame();
    EXPECT_EQ(robot.partPresent[2], 1);
    EXPECT_FALSE(FindPickup(23, &x, &z));

    // The boss, shot whenever the gun is ready, until the key lies on the floor.
    PutRobot(5, 2, 1, 0);
    int ticks = 0;
    while (!FindPickup(ELEVATOR_KEY_CODE, &x, &z) && ticks < 3000) {
        if (boss.phase == BOSS_ACTIVE && boss.animState != BOSS_HIT) {
            AimAt(boss.sprite);
            Fire();
        }
        TickQuestFrame();
        ++ticks;
    }
    ASSERT_TRUE(FindPickup(ELEVATOR_KEY_CODE, &x, &z)) << "after " << ticks << " ticks";
    EXPECT_EQ(boss.deaths, 2);
    EXPECT_EQ(robot.partCount, 3);

    // The key into the inventory, then used at the elevator door below the room.
    PutRobot(x, z, 1, 0);
    TickQuestFrame();
    Dispatch();
    EXPECT_TRUE(WasPosted(MSG_ADD_ITEM, ELEVATOR_KEY_CODE + 1));
    PutRobot(5, 2, 0, -1);
    Face(0, -1);
    EXPECT_EQ(DispatchFloorEvent(ELEVATOR_KEY_CODE), 1);
    EXPECT_EQ(floorHeader.elevatorDoor, -1);
    OperateDoor(0);
    for (int tick = 0; tick < 12; ++tick)
        TickDoors();
    EXPECT_EQ(floorHeader.doors[1].state, DOOR_OPEN);
}

}  // namespace
