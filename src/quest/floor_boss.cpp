// The boss acts on every second quest tick. Its times are values of the quest's frame count,
// which a load resumes from the count the floor was saved at (any number a save holds); every sum
// and difference of them is taken as an unsigned 32-bit number, so that the count may wrap.
#include "quest/floor_boss.h"

#include <cstdint>
#include <cstdlib>

#include "audio/effect_names.h"
#include "audio/sound_front_end.h"
#include "gfx3d/gfx3d.h"
#include "quest/attack_effects.h"
#include "quest/camera_effects.h"
#include "quest/enemy_helpers.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/floor_scene.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_scene.h"
#include "quest/quest_view.h"
#include "quest/robot_status.h"
#include "quest/stage_data.h"
#include "quest/weapons.h"
#include "shell/gfx/model_helpers.h"
#include "shell/gfx/view_layer.h"

// Starts at 1, so the first TickBoss call flips it to 0 and the boss acts; from then on, calls
// alternate.
int32_t bossTickToggle = 1;

namespace {

constexpr GfxFixed CHASE_DIVISOR = 163840;       // 2.5
constexpr GfxFixed SIDESTEP_DIVISOR = 327680;    // 5.0
constexpr GfxFixed SIDESTEP_SIDE = 3276;         // 0.05
constexpr GfxFixed SLIDE_FACTOR = 13107;         // 0.2
constexpr GfxFixed STOP_DISTANCE = 45875;        // 0.7
constexpr GfxFixed STRAIGHT_HEIGHT = 117964;     // 1.8
constexpr GfxFixed SLIDE_HEIGHT = 98304;         // 1.5
constexpr GfxFixed FADE_STEP = 6553;             // 0.1
constexpr GfxFixed KNOCK_OFF_DISTANCE = 131072;  // 2.0 behind the robot
constexpr GfxFixed PRIZE_HEIGHT = 32768;         // 0.5
constexpr GfxFixed PRIZE_SCALE_Y = 58982;        // 0.9
constexpr GfxFixed FACING_LIMIT = 49152;         // 0.75
constexpr GfxFixed SHORT_STEP = 19660;           // 0.3
constexpr int32_t HIT_CHANCE = 25;
constexpr int32_t KNOCK_BACK_STEPS = 3;
constexpr int16_t ATTACK_RANGE = 1;
constexpr int16_t FIRST_HIT_RANGE = 2;

// The subtraction is unsigned, so a wrap gives the right gap: a moment stored as -2 (0xFFFFFFFE)
// with a count of 3 gives 5. A moment in the future gives a huge number and so counts as long
// past.
uint32_t FramesSince(int32_t moment) {
    return questFrameCount - static_cast<uint32_t>(moment);
}

int32_t Now() {
    return static_cast<int32_t>(questFrameCount);
}

// The moment frames after (or, negative, before) now.
int32_t NowPlus(int32_t frames) {
    // A negative `frames` wraps the unsigned add into a subtraction: a count of 10 with frames -20
    // gives 0xFFFFFFF6, which is -10.
    return static_cast<int32_t>(questFrameCount + static_cast<uint32_t>(frames));
}

void SetCellOccupancy(int16_t column, int16_t row, uint8_t value) {
    if (MapCell* cell = GetMapCell(floorHeader, column, row)) cell->occupancy = value;
}

// Tries the boss's step to (x, z); places the sprite there with height scale h when allowed.
bool TryBossStep(BossRecord* boss, GfxFixed x, GfxFixed z, GfxFixed h) {
    int16_t blocked = 0;
    // CheckBossStep reports through `blocked`; the sprite and the position change only when it
    // stays 0.
    CheckBossStep(boss, GfxVector{x, boss->position.y, z}, &blocked);
    if (blocked) return false;
    PlaceBossSprite(boss, x, z, h);
    return true;
}

// The sight test: the camera turned to the boss, one image rendered unseen and a pick at its
// centre; the camera then gets its own matrix back. True when the boss sprite is hit first.
bool IsRobotSeen(BossRecord* boss) {
    const GfxCamera camera = robotRecord.camera;
    const GfxMatrix saved = GfxCreateMatrix();
    // Without a spare matrix the camera is left untouched and the boss counts as not seeing the
    // robot.
    if (!saved) return false;
    GfxGetCameraMatrix(camera, saved);
    int32_t x = 0, y = 0, w = 0, h = 0;
    GfxGetCameraViewport(camera, &x, &y, &w, &h);
    const int32_t centreX = x + w / 2;
    const int32_t centreY = y + h / 2;
    GfxPointCameraAt(camera, &boss->position);
    GfxBeginCameraUpdate(camera, GetView(VIEW_QUEST).window);
    GfxRenderScene(globalTables.scene);
    GfxEndCameraUpdate(camera);
    GfxPickResult result{};
    GfxPickScene(globalTables.scene, centreX, centreY, camera, &result);
    // The saved matrix goes back whatever the pick found, so the player's view is never left
    // turned toward the boss.
    GfxTransformCamera(camera, saved, GFX_REPLACE);
    GfxDestroyMatrix(saved);
    // Any other model or surface nearer the centre makes the test fail, so a wall between the two
    // hides the robot.
    return result.kind == GFX_PICK_MODEL && GfxGetModelTag(result.model) == BOSS_SPRITE_TAG;
}

void AnimateIdle(BossRecord* boss, int32_t frame) {
    const BossFrameRange& r = boss->frameRanges[0];
    // Range 0 loops: at or past its last frame the texture goes back to the first.
    if (frame >= r.last) {
        GfxSetTextureFrame(boss->spriteTexture, r.first);
    } else {
        GfxNextTextureFrame(boss->spriteTexture);
    }
}

void AnimateAttack(BossRecord* boss, int32_t frame) {
    // An attack whose room is neither current nor in the scene is called off, and the timer
    // restarts from now.
    if (boss->room != floorHeader.currentRoom && !IsRoomInScene(boss->room)) {
        boss->animState = BOSS_IDLE;
        SetBossFrame(boss, 0, 0);
        boss->lastActionAt = Now();
        return;
    }
    if (frame < boss->frameRanges[ATTACK_RANGE].last) {
        GfxNextTextureFrame(boss->spriteTexture);
        return;
    }
    // At the last attack frame the effect flags are raised for every boss type, but only a
    // non-zero type tests for a hit.
    attackEffectPending = 1;
    overlayEffectShown = 1;
    if (boss->bossType != 0 && IsPlayerHit(boss)) ReactToBossAttack(boss);
    boss->animState = BOSS_IDLE;
    SetBossFrame(boss, 0, 0);
    PlayEffect(GetEnemyShotSoundName(boss->bossType));
    boss->lastActionAt = Now();
}

// The dying animation of the weapon that hit it (range 1, the attack, with no weapon).
int16_t DyingRange() {
    return static_cast<int16_t>(FIRST_HIT_RANGE + robotRecord.currentWeapon);
}

void AnimateHit(BossRecord* boss, int32_t frame) {
    // For example, with weapon 0 this is range 2, and with weapon 1 it is range 3.
    const BossFrameRange& r = boss->frameRanges[DyingRange()];
    if (frame >= r.last) {
        boss->phase = BOSS_DOWN;
        boss->animState = BOSS_FALLEN;
        boss->downSince = Now();
        // A save may hold any count of falls: the largest one stays as it is.
        if (boss->deaths < INT32_MAX) ++boss->deaths;
        // The test is for equality rather than at-least, so the prize drops only on the one fall
        // that reaches the count.
        if (boss->deaths == boss->deathsNeeded) DropBossPrize();
    } else if (frame < r.first) {
        GfxSetTextureFrame(boss->spriteTexture, r.first);
    } else {
        GfxNextTextureFrame(boss->spriteTexture);
    }
}

}  // namespace

void TickBoss() {
    BossRecord& boss = floorHeader.boss;
    bossTickToggle ^= 1;
    if (bossTickToggle == 1) return;
    // The boss wakes the first time its room is in the scene and never goes back to sleep.
    if (!boss.awake) {
        if (!IsRoomInScene(boss.room)) return;
        boss.awake = 1;
    }
    switch (boss.phase) {
        case BOSS_ACTIVE:
            MoveBossTowardPlayer(&boss);
            CheckBossAttack(&boss);
            PlayBossStepSound(&boss);
            AnimateBoss(&boss);
            break;
        case BOSS_DOWN:
            TickBossGone(&boss);
            break;
        case BOSS_FADING_IN:
            AnimateBoss(&boss);
            FadeInBoss(&boss);
            break;
        default:
            break;
    }
    // The attack effect advances on every acting tick once the boss is awake, whatever its phase.
    TickAttackEffect(&boss);
}

void PlaceBossSprite(BossRecord* boss, GfxFixed x, GfxFixed z, GfxFixed h) {
    const GfxMatrix place = GetScratchMatrixA();
    const GfxMatrix inverse = GetScratchMatrixB();
    // The translation and height scale are combined with the inverse of the room model's world
    // matrix before being applied to the sprite.
    GfxGetModelWorldMatrix(GetRoomModel(boss->room), place);
    GfxInvertMatrix(place, inverse);
    GfxTranslateMatrix(place, x, boss->position.y, z, GFX_REPLACE);
    GfxScaleMatrix(place, GFX_ONE, h, GFX_ONE, GFX_AFTER);
    GfxMultiplyMatrix(place, inverse, GFX_AFTER);
    GfxTransformModel(boss->sprite, place, GFX_REPLACE);
    // Only x and z are stored; the sprite keeps its record's y.
    boss->position.x = x;
    boss->position.z = z;
}

void MoveBossTowardPlayer(BossRecord* boss) {
    GfxVector toPlayer = QuestCameraPosition();
    GfxSubtractVectors(&toPlayer, &toPlayer, &boss->position);
    // toPlayer stays normalised on the record, where the knock-back, the part knock-off and the
    // hit test reuse it.
    GfxNormaliseVector(&boss->toPlayer, &toPlayer);
    const GfxVector& t = boss->toPlayer;
    // Dividing by 2.5 gives a step of 0.4 of toPlayer's length per acting tick.
    GfxVector step{GfxFixedDivide(t.x, CHASE_DIVISOR), 0, GfxFixedDivide(t.z, CHASE_DIVISOR)};
    // Within 0.7 on both axes the boss stands still, though toPlayer has already been updated.
    if (IsBossNearRobot(boss)) return;
    AddBossSidestep(boss, &step);
    const GfxVector& p = boss->position;
    // A full step is tried first at height 1.8. If it is blocked, the boss slides along z by 0.2
    // of the direction, then along x, each at height 1.5.
    if (TryBossStep(boss, p.x + step.x, p.z + step.z, STRAIGHT_HEIGHT)) return;
    if (TryBossStep(boss, p.x, p.z + GfxFixedMultiply(t.z, SLIDE_FACTOR), SLIDE_HEIGHT)) return;
    TryBossStep(boss, p.x + GfxFixedMultiply(t.x, SLIDE_FACTOR), p.z, SLIDE_HEIGHT);
}

void AddBossSidestep(BossRecord* boss, GfxVector* step) {
    const GfxVector s{-GfxFixedDivide(boss->toPlayer.x, SIDESTEP_DIVISOR), 0,
                      -GfxFixedDivide(boss->toPlayer.z, SIDESTEP_DIVISOR)};
    // With RandomChance(25), about one acting tick in four skips the sidestep.
    if (RandomChance(HIT_CHANCE)) return;
    GfxVector right{};
    GfxGetCameraRight(robotRecord.camera, &right);
    // `a` is the dot product of `s` with the camera's right vector. Its side of 0.05 picks one of
    // the two perpendiculars of `s` in the xz plane, (s.z, -s.x) or (-s.z, s.x), each 0.2 long
    // when toPlayer has unit length.
    const GfxFixed a = GfxFixedMultiply(s.z, right.z) + GfxFixedMultiply(s.x, right.x);
    if (a < SIDESTEP_SIDE) {
        step->x += s.z;
        step->z -= s.x;
    } else {
        step->x -= s.z;
        step->z += s.x;
    }
}

int16_t IsBossNearRobot(const BossRecord* boss) {
    const GfxVector& r = robotRecord.position;
    // The differences are taken in 64 bits so that far-apart coordinates cannot overflow.
    return std::abs(static_cast<int64_t>(boss->position.x) - r.x) < STOP_DISTANCE &&
                   std::abs(static_cast<int64_t>(boss->position.z) - r.z) < STOP_DISTANCE
               ? 1
               : 0;
}

void CheckBossAttack(BossRecord* boss) {
    if (FramesSince(boss->lastActionAt) < static_cast<uint32_t>(boss->attackInterval)) return;
    // While the boss is attacking or hit, the timer is left alone, so the check repeats on each
    // acting tick until the boss is idle.
    if (boss->animState != BOSS_IDLE || !IsRoomInScene(boss->room)) return;
    if (!IsRobotSeen(boss)) {
        // Unseen, the boss waits a full interval before trying again.
        boss->lastActionAt = Now();
        return;
    }
    boss->animState = BOSS_ATTACKING;
    SetBossFrame(boss, ATTACK_RANGE, 0);
    if (boss->bossType == 2) {
        if (!IsPlayerInReach(boss)) {
            boss->animState = BOSS_IDLE;
            SetBossFrame(boss, 0, 0);
            // Out of reach, the timer is set half an interval back: with an interval of 40, the
            // next try comes 20 frames on.
            boss->lastActionAt = NowPlus(-(boss->attackInterval / 2));
            return;
        }
        // Range 1's first frame is set again after ToggleBossAttackFrames.
        ToggleBossAttackFrames(boss);
        SetBossFrame(boss, ATTACK_RANGE, 0);
    }
    // AnimateAttack overwrites this with now when the animation ends or is called off, so the next
    // wait counts from then.
    boss->lastActionAt = NowPlus(boss->attackInterval);
    // Parts come off as the attack starts, before its animation plays; an active shield spares
    // every part.
    if (robotRecord.shieldOn) return;
    for (int16_t i = 0; i < boss->partsPerAttack; ++i)
        KnockOffRobotPart();
}

void KnockOffRobotPart() {
    const BossRecord& boss = floorHeader.boss;
    RobotRecord& robot = robotRecord;
    GfxVector v{};
    // The point lies 2.0 units along toPlayer from the robot, on its side away from the boss.
    GfxScaleVector(&v, &boss.toPlayer, KNOCK_OFF_DISTANCE);
    GfxAddVectors(&v, &v, &robot.position);
    // Keeping the integer part of a 16.16 value gives the cell. Rows use -z, as LayPickup places
    // them: a z of -3.5 gives row 3.
    auto column = static_cast<int16_t>(v.x >> 16);
    auto row = static_cast<int16_t>(std::abs(v.z) >> 16);
    // The cell comes first: a part with nowhere to fall stays on the robot, and the robot is
    // never reported as losing it.
    const int16_t room = floorHeader.currentRoom;
    if (!FindFreeCell(&column, &row, room) || !HasPickupRoom()) return;
    const int16_t part = LoseRandomPart();
    if (part == -1) return;
    const GfxModel orig = GfxFindChildModel(robot.model, part + ROBOT_PART_TAG_BASE);
    // A missing child or a failed copy hands the part back at once.
    const GfxModel copy = orig ? GfxDuplicateModel(orig) : GfxModel{};
    if (!copy) {
        GiveBackPart(part);
        return;
    }
    GfxRemoveChildModel(copy);
    // The outline marks the lost part on the robot; GiveBackPart fills it again.
    SetModelPolygonMode(orig, GFX_POLYGON_OUTLINE);
    if (!LayPickup(copy, static_cast<int16_t>(FIRST_PART_PICKUP + part), room, column, row, LYING_PART_HEIGHT,
                   LYING_PART_SCALE, LYING_PART_SCALE)) {
        GfxDestroyModel(copy);
        GiveBackPart(part);
        return;
    }
    // The copy joins the scene only once its pick-up is recorded.
    GfxAddModelToScene(globalTables.scene, copy);
    ReportIntegrity();
}

void PlayBossStepSound(BossRecord* boss) {
    if (FramesSince(boss->lastWalkSoundAt) < static_cast<uint32_t>(boss->walkSoundInterval)) return;
    if (IsRoomInScene(boss->room)) PlayEffect(GetEnemyStepSoundName(boss->bossType));
    // The timer restarts whether or not the sound played, so the steps keep their interval while
    // the room is out of view.
    boss->lastWalkSoundAt = Now();
}

void AnimateBoss(BossRecord* boss) {
    const int32_t frame = GfxGetTextureFrame(boss->spriteTexture);
    switch (boss->animState) {
        case BOSS_IDLE:
            AnimateIdle(boss, frame);
            break;
        case BOSS_ATTACKING:
            AnimateAttack(boss, frame);
            break;
        case BOSS_HIT:
            AnimateHit(boss, frame);
            break;
        default:
            break;
    }
}

void TickBossGone(BossRecord* boss) {
    // The boss rises only once more than respawnTicks frames have passed since it fell.
    if (FramesSince(boss->downSince) <= static_cast<uint32_t>(boss->respawnTicks)) return;
    // Opacity 0 comes first, so the fade starts from invisible; the FADING_IN phase makes TickBoss
    // animate and fade the boss.
    GfxSetMaterialOpacity(boss->material, 0);
    boss->phase = BOSS_FADING_IN;
    boss->animState = BOSS_IDLE;
    SetBossFrame(boss, 0, 0);
}

void FadeInBoss(BossRecord* boss) {
    const GfxFixed o = GfxGetMaterialOpacity(boss->material);
    // Each acting tick adds 0.1: from 0, ten steps reach 65530, still below GFX_ONE. The first
    // call that finds the opacity at or above GFX_ONE pins it at exactly GFX_ONE and reactivates
    // the boss.
    if (GFX_ONE - o > 0) {
        GfxSetMaterialOpacity(boss->material, o + FADE_STEP);
        return;
    }
    GfxSetMaterialOpacity(boss->material, GFX_ONE);
    boss->lastActionAt = Now();
    boss->phase = BOSS_ACTIVE;
    // The boss's cell blocks while the boss is up; ApplyShotToBoss writes savedCellByte back when
    // it goes down.
    SetCellOccupancy(boss->cellX, boss->cellZ, CELL_WALL);
}

void DropBossPrize() {
    const BossRecord& boss = floorHeader.boss;
    int16_t column = boss.cellX;
    int16_t row = boss.cellZ;
    // FindFreeCell may move column and row away from the boss's own cell.
    if (FindFreeCell(&column, &row, boss.room) && HasPickupRoom()) {
        const GfxModel sprite = GfxCreateSpriteModel(globalTables.pickupTextures[ELEVATOR_KEY_CODE].texture);
        if (sprite && LayPickup(sprite, ELEVATOR_KEY_CODE, boss.room, column, row, PRIZE_HEIGHT, GFX_ONE,
                                PRIZE_SCALE_Y))
            return;
        if (sprite) GfxDestroyModel(sprite);
    }
    // No cell, no sprite or no room in the list: the key goes straight into the inventory, since
    // the boss leaves it only once and the floor cannot be left without it.
    PlayEffect(GetPickupSoundName(ELEVATOR_KEY_CODE));
    // The item message carries the item number, which is the code plus one: 11 for the key.
    plat::PostMessage(questView.cockpitWindow, MSG_ADD_ITEM, ELEVATOR_KEY_CODE + 1, 0);
}

void KnockBackBoss(BossRecord* boss) {
    // The boss moves up to three steps of toPlayer's length away from the robot and stops at the
    // first blocked one.
    for (int32_t k = 0; k < KNOCK_BACK_STEPS; ++k) {
        if (!TryBossStep(boss, boss->position.x - boss->toPlayer.x, boss->position.z - boss->toPlayer.z,
                         SLIDE_HEIGHT))
            return;
    }
}

void ApplyShotToBoss() {
    BossRecord& boss = floorHeader.boss;
    // PickAtPoint sets robotRecord.pickKind, which is read next.
    PickAtPoint(-1, -1);
    // Shots count only while the boss is active and not already playing its hit.
    if (robotRecord.pickKind != PICK_BOSS || boss.phase != BOSS_ACTIVE || boss.animState == BOSS_HIT) return;
    // The knock-back comes before the damage, so even the felling shot pushes the boss back.
    KnockBackBoss(&boss);
    boss.damageTaken = static_cast<int16_t>(boss.damageTaken + CurrentWeaponPower());
    if (boss.damageTaken < boss.hitPoints) {
        // The hit sound is not restarted while it is still playing.
        if (!IsEffectPlaying("hitboss.wav")) PlayEffect("hitboss.wav");
        AddScore(robotRecord.pointsBossHit);
        return;
    }
    AddScore(robotRecord.pointsBossKill);
    // The damage starts again from 0 for the boss's next rise.
    boss.damageTaken = 0;
    boss.animState = BOSS_HIT;
    PlayEffect(GetWeaponHitSoundName(robotRecord.currentWeapon));
    SetBossFrame(&boss, FIRST_HIT_RANGE, 0);
    SetCellOccupancy(boss.cellX, boss.cellZ, static_cast<uint8_t>(boss.savedCellByte));
}

int16_t IsPlayerHit(BossRecord* boss) {
    if (RandomChance(HIT_CHANCE)) return 1;
    GfxVector look{};
    GfxGetCameraLookAt(robotRecord.camera, &look);
    // toPlayer points from the boss to the eye, so an absolute dot product above 0.75 means
    // looking within about 41 degrees of that line, facing the boss or turned away.
    if (std::abs(GfxDotVectors(&boss->toPlayer, &look)) > FACING_LIMIT) return 1;
    const GfxVector eye = QuestCameraPosition();
    const GfxVector& before = questView.previousPosition;
    // The last step counts as short when the eye moved less than 0.3 on both axes since
    // previousPosition.
    return std::abs(static_cast<int64_t>(eye.x) - before.x) < SHORT_STEP &&
                   std::abs(static_cast<int64_t>(eye.z) - before.z) < SHORT_STEP
               ? 1
               : 0;
}

int16_t RandomChance(int32_t p) {
    // The mask keeps only the bits worth 4, 32 and 64, so the value is one of 0, 4, 32, 36, 64,
    // 68, 96 or 100. With p at 25 only 0 and 4 pass, two of eight, which is one in four when those
    // bits are uniform.
    return (GfxRandom() & 100) <= p ? 1 : 0;
}

void ShowBossDown(BossRecord* boss) {
    SetBossFrame(boss, DyingRange(), 1);
}

void SetBossFrame(BossRecord* boss, int16_t range, int16_t end) {
    // An out-of-range index leaves the frame as it is.
    if (range < 0 || range >= BOSS_FRAME_RANGES) return;
    const BossFrameRange& r = boss->frameRanges[range];
    GfxSetTextureFrame(boss->spriteTexture, end ? r.last : r.first);
}
