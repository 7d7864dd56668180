// The attack effect and the camera's reactions on the small quest world: the flash's start and
// cancel by boss type and heading, the flash's run, the type-0 burst, and each reaction's camera
// path with the frames it renders (counted by the quest's frame count).
#include "quest/attack_effects.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "gfx3d/gfx3d.h"
#include "quest/camera_effects.h"
#include "quest/enemy_world.h"
#include "quest/quest_view.h"

namespace {

using enemy_world::EnemyWorld;
using enemy_world::Fx;

struct Effects : EnemyWorld {
    BossRecord* b = nullptr;
    void SetUp() override {
        EnemyWorld::SetUp();
        b = &floorHeader.boss;
        b->flashFrames = 3;
        // The stinger leaves room c, where the robot is pushed about.
        SetCell(4, 5, 2);
    }
    void Arm() {
        overlayEffectShown = 1;
        attackEffectPending = 1;
    }
    bool Started() const { return overlayEffectShown == 1 && attackEffectPending == 0; }
    bool Idle() const {
        return overlayEffectShown == 0 && attackEffectPending == 1 &&
               GfxGetModelState(overlayPlaneModel) == GFX_HIDDEN;
    }
    uint32_t FramesOf(const std::function<void()>& effect) {
        const uint32_t before = questFrameCount;
        effect();
        return questFrameCount - before;
    }
    void ExpectLevelFacing(const GfxVector& look) {
        const GfxVector now = Look();
        EXPECT_EQ(now.y, 0);
        EXPECT_NEAR(now.x, look.x, 64);
        EXPECT_NEAR(now.z, look.z, 64);
        GfxVector up{};
        GfxGetCameraUp(robotRecord.camera, &up);
        EXPECT_NEAR(up.y, GFX_ONE, 64);
    }
};

TEST_F(Effects, TheFlashStartsOrIsCancelledByTypeHeadingAndRange) {
    struct Row {
        int16_t type;
        double lookX;     // the robot looks along x; the boss lies to its west
        int16_t robotAt;  // column of room c
        bool starts;
    };
    const Row rows[] = {
        {1, 1, 2, true},  {1, -1, 2, false}, {2, -1, 2, true}, {2, 1, 2, false}, {3, -1, 2, true},
        {3, 1, 2, false}, {3, -1, 7, false}, {4, 1, 2, true},  {4, -1, 2, true},
    };
    PutBoss(1, 5);
    b->toPlayer = {GFX_ONE, 0, 0};
    for (const Row& row : rows) {
        PutRobot(row.robotAt, 5, row.lookX, 0);
        b->bossType = row.type;
        b->position.x = Fx(row.robotAt == 7 ? 0.5 : 1.5);
        Arm();
        TickAttackEffect(b);
        EXPECT_EQ(Started(), row.starts)
            << "type " << row.type << " look " << row.lookX << " at " << row.robotAt;
        if (row.starts) {
            EXPECT_EQ(GfxGetModelState(overlayPlaneModel), GFX_SHOWN);
        } else {
            EXPECT_TRUE(Idle());
        }
        overlayEffectShown = 0;
    }
}

TEST_F(Effects, TheFlashPlaysItsFramesOnePerStepThenLeavesTheScene) {
    PutRobot(2, 5, -1, 0);
    b->bossType = 4;
    Arm();
    TickAttackEffect(b);
    ASSERT_TRUE(Started());
    EXPECT_TRUE(IsModelInScene(overlayPlaneModel));
    for (int frame = 1; frame <= 3; ++frame) {
        TickAttackEffect(b);
        EXPECT_EQ(GfxGetTextureFrame(b->flashTexture), frame);
    }
    TickAttackEffect(b);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(GfxGetTextureFrame(b->flashTexture), 0);
    EXPECT_FALSE(IsModelInScene(overlayPlaneModel));
}

TEST_F(Effects, TypeTwoAlternatesItsAttackAndFlashFrames) {
    ToggleBossAttackFrames(b);
    EXPECT_EQ(attackToggle, 0);
    EXPECT_EQ(b->frameRanges[1].first, 4);
    ChooseFlashSequence();
    EXPECT_EQ(b->flashFrames, 2);
    EXPECT_EQ(GfxGetTextureFrame(b->flashTexture), 0);
    ToggleBossAttackFrames(b);
    EXPECT_EQ(b->frameRanges[1].first, 8);
    EXPECT_EQ(b->frameRanges[1].last, 11);
    ChooseFlashSequence();
    EXPECT_EQ(b->flashFrames, 4);
    EXPECT_EQ(GfxGetTextureFrame(b->flashTexture), 3);
}

TEST_F(Effects, TheBurstGrowsFiveConesFromAFifthOfTheDistanceThenTestsTheHit) {
    PutRobot(6, 5, -1, 0);  // facing the boss five units west: a hit, and its flash
    PutBoss(1, 5);
    b->toPlayer = {GFX_ONE, 0, 0};
    b->bossType = 0;
    Arm();
    TickAttackEffect(b);
    EXPECT_EQ(burstFinished, 0);
    EXPECT_NEAR(burstLength, 2 * Fx(1.0), 64);  // started at 1.0, doubled once
    for (int step = 1; step < BURST_STEPS; ++step) {
        for (GfxModel cone : burstModels)
            EXPECT_TRUE(IsModelInScene(cone)) << step;
        TickAttackEffect(b);
    }
    const uint32_t frames = FramesOf([&] { TickAttackEffect(b); });
    EXPECT_EQ(frames, 4u);  // the shake of the hit
    for (GfxModel cone : burstModels)
        EXPECT_FALSE(cone);
    EXPECT_EQ(burstFinished, 1);
    EXPECT_EQ(burstLength, 0);
    EXPECT_TRUE(Started());  // the flash follows at once
}

TEST_F(Effects, AMissedBurstEndsIdleWithNoFlash) {
    // Looking sideways to the boss, the last step long: only the one-in-four chance hits.
    PutRobot(2, 5, 0, -1);
    questView.previousPosition = {100 * GFX_ONE, GFX_ONE, -100 * GFX_ONE};
    b->bossType = 0;
    b->toPlayer = {GFX_ONE, 0, 0};
    int misses = 0;
    for (int burst = 0; burst < 20 && misses == 0; ++burst) {
        Arm();
        for (int step = 0; step < BURST_STEPS; ++step)
            TickAttackEffect(b);
        const uint32_t frames = FramesOf([&] { TickAttackEffect(b); });
        ASSERT_EQ(burstFinished, 1);
        if (frames == 0) {
            ++misses;
            EXPECT_TRUE(Idle());
        }
        overlayEffectShown = 0;
    }
    EXPECT_EQ(misses, 1);
}

TEST_F(Effects, ABurstCutShortOnAnotherFloorHoldsBackNoLaterFlash) {
    PutRobot(2, 5, -1, 0);
    b->bossType = 0;
    b->toPlayer = {GFX_ONE, 0, 0};
    Arm();
    TickAttackEffect(b);
    TickAttackEffect(b);
    ASSERT_EQ(burstFinished, 0);
    ASSERT_EQ(burstStep, 2);
    // The next floor's boss is of another type: its flash starts.
    b->bossType = 4;
    Arm();
    TickAttackEffect(b);
    EXPECT_TRUE(Started());
    EXPECT_EQ(burstFinished, 1);
    for (GfxModel cone : burstModels)
        EXPECT_FALSE(cone);
    // And a type-0 burst starts again from its first step.
    overlayEffectShown = 0;
    b->bossType = 0;
    Arm();
    TickAttackEffect(b);
    EXPECT_EQ(burstStep, 1);
}

TEST_F(Effects, APartBuiltBurstIsDestroyedConeByCone) {
    const GfxModel cone = BuildBurstCone(GFX_ONE);
    ASSERT_TRUE(cone);
    GfxAddModelToScene(globalTables.scene, cone);
    burstModels[0] = cone;
    DestroyBurstModels();
    EXPECT_FALSE(burstModels[0]);
    EXPECT_FALSE(IsModelInScene(cone));
    EXPECT_EQ(BurstStartLength(b) > 0, true);
}

TEST_F(Effects, TheShakeAndTheFallRenderTheirFramesAndLeaveTheViewLevel) {
    PutRobot(2, 5, 1, 0);
    const GfxVector look = Look();
    EXPECT_EQ(FramesOf(ShakeCamera), 4u);
    ExpectLevelFacing(look);
    const GfxFixed y = Eye().y;
    EXPECT_EQ(FramesOf(PlayRobotFall), 18u + 4u + 50u);
    EXPECT_EQ(y - Eye().y, 18 * 3276);
    ExpectLevelFacing(look);
}

TEST_F(Effects, TheSpinTurnsNineTimesTwiceWithinTenUnitsAndNotBeyond) {
    PutRobot(3, 5, 1, 0);
    PutBoss(1, 5);
    b->toPlayer = {GFX_ONE, 0, 0};
    b->bossType = 1;
    const GfxVector eye = Eye();
    const GfxVector look = Look();
    EXPECT_EQ(FramesOf([&] { ReactToBossAttack(b); }), 18u);
    EXPECT_EQ(Eye().y, eye.y);
    EXPECT_EQ(Eye().x, eye.x);
    ExpectLevelFacing(look);
    b->position.x = eye.x - Fx(10.5);
    EXPECT_EQ(FramesOf([&] { ReactToBossAttack(b); }), 0u);
}

TEST_F(Effects, TheTumbleGoesTwoAndAHalfBackWithoutAWallAndRollsForwardAtOne) {
    struct Row {
        int16_t startColumn;
        double endX;
        uint32_t frames;
    };
    // From column 1: five half-unit pushes. From column 6: the third push would reach the wall,
    // is taken back, and four forward rolls take the robot a unit each towards the boss.
    const Row rows[] = {{1, 1.5 + 2.5, 4 + 5 * 4}, {6, 7.5 - 4.0, 4 + 4 + 4 + 2 + 16 + 2}};
    b->bossType = 2;
    b->toPlayer = {GFX_ONE, 0, 0};  // the robot lies east of the boss
    for (const Row& row : rows) {
        PutRobot(row.startColumn, 5, -1, 0);
        const GfxVector look = Look();
        EXPECT_EQ(FramesOf([&] { ReactToBossAttack(b); }), row.frames) << row.startColumn;
        EXPECT_NEAR(GfxFixedToReal(Eye().x), row.endX, 0.001) << row.startColumn;
        EXPECT_EQ(robotRecord.cellX, static_cast<int16_t>(row.endX));
        ExpectLevelFacing(look);
        EXPECT_EQ(GfxGetModelState(robotRecord.gunHolderModel), GFX_SHOWN);
    }
}

TEST_F(Effects, BlownBackStopsAtTheFirstRefusedStep) {
    b->bossType = 3;
    b->toPlayer = {GFX_ONE, 0, 0};
    PutRobot(6, 5, -1, 0);
    const GfxVector look = Look();
    EXPECT_EQ(FramesOf([&] { ReactToBossAttack(b); }), 2u + 3u * 2u);
    EXPECT_EQ(Eye().x, Fx(7.5));
    EXPECT_EQ(robotRecord.position.x, Fx(7.5));
    ExpectLevelFacing(look);
}

TEST_F(Effects, TheOverlayPlaneFollowsTheEyeOnlyWhileAnEffectIsOn) {
    PutRobot(2, 5, 1, 0);
    const GfxMatrix m = GfxCreateMatrix();
    overlayEffectShown = 1;
    PlaceOverlayPlane();
    GfxGetModelMatrix(overlayPlaneModel, m);
    EXPECT_EQ(GfxGetMatrixElement(m, 3, 0), Eye().x + 11677);
    overlayEffectShown = 0;
    GfxTranslateMatrix(m, 0, 0, 0, GFX_REPLACE);
    GfxTransformModel(overlayPlaneModel, m, GFX_REPLACE);
    PlaceOverlayPlane();
    GfxGetModelMatrix(overlayPlaneModel, m);
    EXPECT_EQ(GfxGetMatrixElement(m, 3, 0), 0);
    GfxDestroyMatrix(m);
}

}  // namespace
