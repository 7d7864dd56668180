// The floor boss on the small quest world: asleep until its room is seen, its chase and where it
// stops, the attack that needs the sight test, the parts it knocks off, the knock-back that stops
// at a wall, its deaths until the elevator key, and the key's way into the inventory.
#include "quest/floor_boss.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "gfx3d/gfx3d.h"
#include "quest/enemy_world.h"
#include "quest/pickups.h"
#include "quest/quest_cockpit.h"

namespace {

using enemy_world::EnemyWorld;
using enemy_world::Fx;

struct Boss : EnemyWorld {
    BossRecord* b = nullptr;
    void SetUp() override {
        EnemyWorld::SetUp();
        b = &floorHeader.boss;
        b->position.y = Fx(0.9);
        b->hitPoints = 2;
        b->partsPerAttack = 1;
        b->attackInterval = 100000;
        b->walkSoundInterval = 1000;
        b->respawnTicks = 6;
        b->deathsNeeded = 2;
        for (int16_t r = 0; r < BOSS_FRAME_RANGES; ++r)
            b->frameRanges[r] = {static_cast<int16_t>(2 * r), static_cast<int16_t>(2 * r + 1)};
        robotRecord.currentWeapon = 0;
        robotRecord.weapons[0].power = 1;
        robotRecord.pointsBossHit = 1;
    }
    // The boss's tick with the frame the quest's tick would render after it.
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            TickBoss();
            ++questFrameCount;
        }
    }
    void Shoot() {
        AimAt(b->sprite);
        ApplyShotToBoss();
        ASSERT_EQ(robotRecord.pickKind, PICK_BOSS);
    }
};

TEST_F(Boss, AsleepUntilItsRoomIsSeenThenActsOnEverySecondTick) {
    PutRobot(1, 2);  // room a; room b is behind a closed door
    const GfxVector at = b->position;
    Tick(10);
    EXPECT_EQ(b->awake, 0);
    EXPECT_EQ(b->position.x, at.x);
    PutRobot(5, 2, 1, 0);
    TickBoss();
    EXPECT_EQ(b->awake, 1);
    const GfxVector moved = b->position;
    EXPECT_NE(moved.x, at.x);
    TickBoss();
    EXPECT_EQ(b->position.x, moved.x);
    EXPECT_EQ(b->position.z, moved.z);
}

TEST_F(Boss, TheChaseEndsNextToTheRobotAndStopsWithin0Point7) {
    PutRobot(5, 3, 1, 0);
    for (int i = 0; i < 80; ++i) {
        Tick();
        ASSERT_FALSE(b->cellX == 5 && b->cellZ == 3) << "the robot's cell is held";
    }
    EXPECT_LE(std::abs(b->cellX - 5), 1);
    EXPECT_LE(std::abs(b->cellZ - 3), 1);
    // Within 0.7 of the robot in x and z it stands still.
    b->position.x = robotRecord.position.x + Fx(0.6);
    b->position.z = robotRecord.position.z - Fx(0.6);
    const GfxVector rest = b->position;
    MoveBossTowardPlayer(b);
    EXPECT_EQ(b->position.x, rest.x);
    EXPECT_EQ(b->position.z, rest.z);
    b->position.x = robotRecord.position.x + Fx(0.7);
    EXPECT_EQ(IsBossNearRobot(b), 0);
}

TEST_F(Boss, ItAttacksOnlyWhenTheSightTestFindsItAndKnocksOffAPartThatFindsACell) {
    // The robot below door 1, the boss above it: the closed panel stands between them.
    PutRobot(5, 5, 0, 1);
    PutBoss(5, 3);
    ShowRoom(1);
    b->awake = 1;
    b->toPlayer = {0, 0, -GFX_ONE};
    b->attackInterval = 100;
    b->lastActionAt = 500;  // a saved time after the frame count started again: not waited for
    questFrameCount = 7;
    const int parts = PartsPresent();
    CheckBossAttack(b);
    EXPECT_EQ(b->animState, BOSS_IDLE);
    EXPECT_EQ(b->lastActionAt, 7);
    CheckBossAttack(b);  // within the interval: no test at all
    EXPECT_EQ(b->lastActionAt, 7);

    GfxSetModelState(floorHeader.doors[1].panelModel, GFX_HIDDEN);
    questFrameCount = 200;
    CheckBossAttack(b);
    ASSERT_EQ(b->animState, BOSS_ATTACKING);
    EXPECT_EQ(b->lastActionAt, 300);
    EXPECT_EQ(GfxGetTextureFrame(b->spriteTexture), 2);
    EXPECT_EQ(PartsPresent(), parts - 1);
    EXPECT_EQ(floorHeader.pickupCount, 3);
    const auto* lying = static_cast<PickupRecord*>(GetPointerAt(&floorHeader.pickups, 2));
    EXPECT_GE(lying->code, 21);
    EXPECT_EQ(lying->room, 2);
    EXPECT_EQ(GetMapCell(floorHeader, lying->cellX, lying->cellZ)->pickupCode, lying->code);
    // The camera has its own view back after the test.
    EXPECT_EQ(Look().z, GFX_ONE);

    // Shielded: the attack comes, no part goes.
    b->animState = BOSS_IDLE;
    robotRecord.shieldOn = 1;
    questFrameCount = 400;
    CheckBossAttack(b);
    EXPECT_EQ(b->animState, BOSS_ATTACKING);
    EXPECT_EQ(PartsPresent(), parts - 1);

    // No free cell for a part: the robot keeps it and nothing is reported lost.
    b->animState = BOSS_IDLE;
    robotRecord.shieldOn = 0;
    FillRoom(2);
    questFrameCount = 600;
    CheckBossAttack(b);
    EXPECT_EQ(b->animState, BOSS_ATTACKING);
    EXPECT_EQ(PartsPresent(), parts - 1);
    EXPECT_EQ(floorHeader.pickupCount, 3);
}

TEST_F(Boss, ATypeTwoBossOutOfReachWaitsHalfAnInterval) {
    PutRobot(5, 2, 1, 0);
    PutBoss(7, 2);
    b->bossType = 2;
    b->awake = 1;
    b->attackInterval = 100;
    b->lastActionAt = 0;
    questFrameCount = 150;
    CheckBossAttack(b);
    EXPECT_EQ(b->animState, BOSS_IDLE);
    EXPECT_EQ(b->lastActionAt, 100);
    EXPECT_EQ(GfxGetTextureFrame(b->spriteTexture), 0);
    // Within 1.5 it attacks with the other half of its attack frames.
    PutBoss(6, 2);
    questFrameCount = 300;
    CheckBossAttack(b);
    EXPECT_EQ(b->animState, BOSS_ATTACKING);
    EXPECT_EQ(b->frameRanges[1].first, 4);
    EXPECT_EQ(b->frameRanges[1].last, 7);
    EXPECT_EQ(GfxGetTextureFrame(b->spriteTexture), 4);
}

// A save may hold any frame count: the boss's moments run on across the count's sign and its wrap,
// whether a wait crosses the sign forwards (from just below it) or backwards (from just past it).
TEST_F(Boss, ItsMomentsRunOnAcrossTheFrameCountsSignAndWrap) {
    PutRobot(5, 2, 1, 0);
    b->awake = 1;
    b->attackInterval = 100;
    for (const uint32_t start : {0x7FFFFFD7u, 0x80000005u, 0xFFFFFFD7u}) {
        SCOPED_TRACE(start);
        // Within reach: the attack starts, and the next may come an interval after it ends.
        PutBoss(6, 2);
        b->bossType = 0;
        b->animState = BOSS_IDLE;
        questFrameCount = start;
        b->lastActionAt = static_cast<int32_t>(start - 100);
        CheckBossAttack(b);
        ASSERT_EQ(b->animState, BOSS_ATTACKING);
        EXPECT_EQ(b->lastActionAt, static_cast<int32_t>(start + 100));
        // Out of a type-two boss's reach: half an interval, counted back from now.
        PutBoss(7, 2);
        b->bossType = 2;
        b->animState = BOSS_IDLE;
        b->lastActionAt = static_cast<int32_t>(start - 100);
        CheckBossAttack(b);
        EXPECT_EQ(b->animState, BOSS_IDLE);
        EXPECT_EQ(b->lastActionAt, static_cast<int32_t>(start - 50));
        questFrameCount = start + 49;
        CheckBossAttack(b);  // the other half is not over
        EXPECT_EQ(b->lastActionAt, static_cast<int32_t>(start - 50));
        // Down since just before the count's turn: up after its wait and no sooner.
        b->phase = BOSS_DOWN;
        b->downSince = static_cast<int32_t>(start);
        questFrameCount = start + static_cast<uint32_t>(b->respawnTicks);
        TickBossGone(b);
        EXPECT_EQ(b->phase, BOSS_DOWN);
        ++questFrameCount;
        TickBossGone(b);
        EXPECT_EQ(b->phase, BOSS_FADING_IN);
        b->phase = BOSS_ACTIVE;
    }
}

TEST_F(Boss, AShotKnocksItBackUntilAWall) {
    PutRobot(5, 2, 1, 0);
    PutBoss(6, 2);
    b->toPlayer = {-GFX_ONE, 0, 0};
    Shoot();
    EXPECT_EQ(b->position.x, Fx(7.5));  // 8.5 would be in the wall
    EXPECT_EQ(b->cellX, 7);
    EXPECT_EQ(b->damageTaken, 1);
    EXPECT_EQ(b->animState, BOSS_IDLE);
    Shoot();
    EXPECT_EQ(b->position.x, Fx(7.5));
    EXPECT_EQ(b->animState, BOSS_HIT);
    EXPECT_EQ(b->damageTaken, 0);
    EXPECT_EQ(GetMapCell(floorHeader, 7, 2)->occupancy, 1);  // free while it is down
    Shoot();                                                 // already hit: nothing
    EXPECT_EQ(b->damageTaken, 0);
}

TEST_F(Boss, ItGoesDownFadesInAndLeavesTheKeyOnTheSecondFallOnly) {
    PutRobot(5, 2, 1, 0);
    PutBoss(7, 1);
    b->awake = 1;
    for (int fall = 1; fall <= 3; ++fall) {
        Shoot();
        Shoot();
        ASSERT_EQ(b->animState, BOSS_HIT);
        const GfxVector dying = b->position;
        Shoot();  // dying: neither hurt nor knocked back
        EXPECT_EQ(b->damageTaken, 0);
        EXPECT_EQ(b->position.x, dying.x);
        EXPECT_EQ(b->position.z, dying.z);
        int ticks = 0;
        while (b->phase == BOSS_ACTIVE && ticks < 20) {
            Tick();
            ++ticks;
        }
        ASSERT_EQ(b->phase, BOSS_DOWN);
        EXPECT_EQ(b->deaths, fall);
        EXPECT_EQ(GfxGetTextureFrame(b->spriteTexture), 5);  // the last of weapon 0's range
        EXPECT_EQ(CountPickups(ELEVATOR_KEY_CODE), fall >= 2 ? 1 : 0);
        const int16_t damage = b->damageTaken;
        Shoot();  // down: not hurt
        EXPECT_EQ(b->damageTaken, damage);
        ticks = 0;
        while (b->phase == BOSS_DOWN && ticks < 40) {
            Tick();
            ++ticks;
        }
        ASSERT_EQ(b->phase, BOSS_FADING_IN);
        EXPECT_EQ(GfxGetMaterialOpacity(b->material), 0);
        Shoot();  // fading in: not hurt
        EXPECT_EQ(b->damageTaken, damage);
        ticks = 0;
        while (b->phase == BOSS_FADING_IN && ticks < 60) {
            Tick();
            ++ticks;
        }
        ASSERT_EQ(b->phase, BOSS_ACTIVE);
        EXPECT_EQ(GfxGetMaterialOpacity(b->material), GFX_ONE);
        EXPECT_EQ(GetMapCell(floorHeader, b->cellX, b->cellZ)->occupancy, CELL_WALL);
    }
    Dispatch();
    EXPECT_FALSE(WasPosted(MSG_ADD_ITEM, 11));
}

// A save may hold any count of its falls: the largest stays the largest when it goes down again.
TEST_F(Boss, ItsCountOfFallsStopsAtTheLargestASaveMayHold) {
    PutRobot(5, 2, 1, 0);
    PutBoss(7, 1);
    b->awake = 1;
    b->deaths = INT32_MAX;
    Shoot();
    Shoot();
    for (int i = 0; i < 20 && b->phase == BOSS_ACTIVE; ++i)
        Tick();
    ASSERT_EQ(b->phase, BOSS_DOWN);
    EXPECT_EQ(b->deaths, INT32_MAX);
    EXPECT_EQ(CountPickups(ELEVATOR_KEY_CODE), 0);
}

TEST_F(Boss, BroughtDownByTheVanishItemWithNoWeaponItDiesOnItsAttackFrames) {
    PutRobot(5, 2, 1, 0);
    PutBoss(7, 1);
    b->awake = 1;
    b->frameRanges[1] = {6, 9};  // the attack; weapon 0's dying range stays 4..5
    robotRecord.currentWeapon = -1;
    VanishVisibleEnemies();
    ASSERT_EQ(b->animState, BOSS_HIT);
    EXPECT_EQ(GfxGetTextureFrame(b->spriteTexture), 4);  // the first frame of range 2
    std::vector<int32_t> frames;
    for (int i = 0; i < 20 && b->phase == BOSS_ACTIVE; ++i) {
        Tick();
        if (i % 2 == 0) frames.push_back(GfxGetTextureFrame(b->spriteTexture));
    }
    EXPECT_EQ(b->phase, BOSS_DOWN);
    EXPECT_EQ(frames, (std::vector<int32_t>{6, 7, 8, 9, 9}));
}

TEST_F(Boss, WithNoCellForTheKeyItGoesStraightIntoTheInventory) {
    PutRobot(5, 2, 1, 0);
    b->deathsNeeded = 1;
    Shoot();
    Shoot();
    FillRoom(1);  // its own cell too, freed while it is down
    for (int i = 0; i < 10 && b->phase == BOSS_ACTIVE; ++i)
        Tick();
    EXPECT_EQ(b->deaths, 1);
    EXPECT_EQ(CountPickups(ELEVATOR_KEY_CODE), 0);
    Dispatch();
    EXPECT_TRUE(WasPosted(MSG_ADD_ITEM, 11));
}

TEST_F(Boss, TheChanceTestPassesForTwoOfTheEightMaskedValues) {
    int passed = 0;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i)
        passed += RandomChance(25);
    EXPECT_NEAR(passed / static_cast<double>(draws), 0.25, 0.03);
    EXPECT_EQ(RandomChance(100), 1);
}

}  // namespace
