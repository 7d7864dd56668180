// The attack effect runs on the boss's tick, one step a tick: a type-0 boss first throws its
// burst of cones, and every type then shows its hit flash on the overlay plane, frame by frame,
// unless the robot's heading (or, for type 3, its distance) cancels it.
#include "quest/attack_effects.h"

#include <cmath>
#include <cstdlib>

#include "gfx3d/gfx3d.h"
#include "quest/camera_effects.h"
#include "quest/enemy_helpers.h"
#include "quest/floor_boss.h"
#include "quest/floor_file.h"
#include "quest/floor_scene.h"
#include "quest/quest_scene.h"
#include "quest/stage_data.h"
#include "quest/weapons.h"
#include "shell/gfx/view_layer.h"

// TickAttackEffect does nothing while this is 0; EndAttackEffect clears it, and setting it to 1 is
// left to the callers.
int32_t overlayEffectShown = 0;
// At 1 the next TickAttackEffect or TickBurst begins the effect; StartFlash and TickBurst set it
// to 0 as they begin, and EndBurst and EndAttackEffect set it back to 1.
int32_t attackEffectPending = 1;
int32_t burstFinished = 1;
// Counts the burst's steps from 0; the step that reads BURST_STEPS (5) builds nothing and ends the
// burst instead.
int16_t burstStep = 0;
GfxModel burstModels[BURST_MODEL_COUNT] = {};
// 0 outside a burst; TickBurst returns early on 0, which keeps a type-0 boss from restarting its
// burst while the flash after EndBurst plays.
GfxFixed burstLength = 0;
// Starts at 1, so the first ToggleBossAttackFrames gives 0: attack frames 4..7 and, in
// ChooseFlashSequence, flash frames 0 to 2.
int32_t attackToggle = 1;

namespace {

constexpr GfxFixed BURST_HEIGHT = 49152;             // 0.75 above the boss
constexpr GfxFixed BURST_WIDEN_LENGTH = 917504;      // 14: longer cones widen in proportion
constexpr GfxFixed CONE_BASE_RADIUS = 3276;          // 0.05
constexpr GfxFixed CONE_END_RADIUS = 1966;           // 0.03
constexpr GfxFixed CONE_RED = 32768;                 // 0.5
constexpr GfxFixed CONE_BUILD_PARAMETER = 16908288;  // 258.0
constexpr int32_t CONE_SIDES = 4;
constexpr GfxFixed OVERLAY_DISTANCE = 11677;  // 0.178 in front of the eye
constexpr GfxFixed REACH = 98304;             // 1.5
constexpr GfxFixed FLASH_RANGE = 393216;      // 6.0
constexpr int32_t REACH_RETRY_FRAMES = 10;

// The differences are taken in 64 bits so that two far-apart 32-bit coordinates cannot overflow; y
// is ignored and the bound is strict, so a difference of exactly `range` is out.
bool WithinInXZ(const GfxVector& a, const GfxVector& b, GfxFixed range) {
    return std::abs(static_cast<int64_t>(a.x) - b.x) < range &&
           std::abs(static_cast<int64_t>(a.z) - b.z) < range;
}

void HideOverlayPlane() {
    GfxSetModelState(overlayPlaneModel, GFX_HIDDEN);
}

// Back to idle: no overlay effect, the next step a start.
void EndAttackEffect() {
    overlayEffectShown = 0;
    attackEffectPending = 1;
    HideOverlayPlane();
}

// Whether the flash of this boss may start now, by its type.
bool FlashMayStart(const BossRecord* boss) {
    // Range is tested before heading, so a type-3 boss more than 6.0 away never flashes, whichever
    // way the robot looks; types other than 0 to 3 always flash.
    if (boss->bossType == 3 && !IsPlayerNearBoss()) return false;
    GfxVector look{};
    GfxGetCameraLookAt(robotRecord.camera, &look);
    const GfxFixed t = GfxDotVectors(&boss->toPlayer, &look);
    switch (boss->bossType) {
        case 0:
        case 2:
        case 3:
            return t <= 0;  // the robot faces the boss
        case 1:
            return t >= 0;  // the robot faces away from the boss
        default:
            return true;
    }
}

void StartFlash(BossRecord* boss) {
    GfxAddModelToScene(globalTables.scene, overlayPlaneModel);
    GfxSetMaterialTexture(overlayPlaneMaterial, boss->flashTexture);
    // The frame is reset before ChooseFlashSequence so that its type-2 start frame, 0 or 3, is the
    // one that stays.
    GfxSetTextureFrame(boss->flashTexture, 0);
    GfxSetModelState(overlayPlaneModel, GFX_SHOWN);
    attackEffectPending = 0;
    if (boss->bossType == 2) ChooseFlashSequence();
}

void StepFlash(BossRecord* boss) {
    PlaceOverlayPlane();
    // One frame a tick from the start frame up to flashFrames: starting at 3 with 4 frames, the
    // first tick shows 4 and the second ends it; starting at 0 with 2, it shows 1, then 2, then
    // ends.
    if (GfxGetTextureFrame(boss->flashTexture) < boss->flashFrames) {
        GfxNextTextureFrame(boss->flashTexture);
        GfxSetMaterialTexture(overlayPlaneMaterial, boss->flashTexture);
        return;
    }
    GfxSetTextureFrame(boss->flashTexture, 0);
    GfxRemoveModelFromScene(overlayPlaneModel);
    EndAttackEffect();
}

// The burst's matrix: 0.75 above the boss, turned to point at the robot.
void AimBurst(const BossRecord* boss) {
    // The matrix handle is written in place: set to the boss's position, raised 0.75, then turned
    // about the y axis by the negated z and x of toPlayer.
    const GfxMatrix m = overlayPlaneMatrix;
    GfxTranslateMatrix(m, boss->position.x, boss->position.y, boss->position.z, GFX_REPLACE);
    GfxTranslateMatrix(m, 0, BURST_HEIGHT, 0, GFX_BEFORE);
    GfxRotateMatrixByCosSin(m, 0, GFX_ONE, 0, -boss->toPlayer.z, -boss->toPlayer.x, GFX_BEFORE);
}

void EndBurst(BossRecord* boss) {
    burstStep = 0;
    burstLength = 0;
    burstFinished = 1;
    attackEffectPending = 1;
    // On a hit, pending is already 1 again, so the same TickAttackEffect goes straight on to
    // FlashMayStart.
    if (IsPlayerHit(boss)) {
        ShakeCamera();
        GfxSetModelState(overlayPlaneModel, GFX_SHOWN);  // the flash follows at once
    } else {
        EndAttackEffect();  // missed: no flash
    }
}

// The cone and four copies: straight, 4 degrees left and right, 8 degrees up and down.
void BuildBurstCones() {
    // burstLength is already this step's length; the cone is placed by overlayPlaneMatrix as
    // AimBurst left it.
    const GfxModel cone = BuildBurstCone(burstLength);
    burstModels[0] = cone;
    if (!cone) return;
    GfxTransformModel(cone, overlayPlaneMatrix, GFX_REPLACE);
    GfxAddModelToScene(globalTables.scene, cone);
    for (int i = 1; i < BURST_MODEL_COUNT; ++i) {
        burstModels[i] = GfxDuplicateModel(cone);
        // A failed build or copy leaves the later entries null, which DestroyBurstModels skips.
        if (!burstModels[i]) return;
    }
    struct Turn {
        GfxFixed x, y, degrees;
    };
    // The turns pile up on one matrix: -4 about y for copy 1, +8 more to reach +4 for copy 2, -4
    // back to straight for copy 3, and +16 about x for copy 4.
    constexpr Turn TURNS[] = {{0, GFX_ONE, -4 * GFX_ONE},
                              {0, GFX_ONE, 8 * GFX_ONE},
                              {0, GFX_ONE, -4 * GFX_ONE},
                              {GFX_ONE, 0, 16 * GFX_ONE}};
    const GfxMatrix m = overlayPlaneMatrix;
    for (int i = 1; i < BURST_MODEL_COUNT; ++i) {
        const Turn& t = TURNS[i - 1];
        GfxRotateMatrix(m, t.x, t.y, 0, t.degrees, GFX_BEFORE);
        // Copy 3's y turn is back to 0, so this -8 about x is its whole turn, and copy 4's +16
        // lands it at +8.
        if (i == 3) GfxRotateMatrix(m, GFX_ONE, 0, 0, -8 * GFX_ONE, GFX_BEFORE);
        GfxTransformModel(burstModels[i], m, GFX_REPLACE);
    }
}

// Carries the wanted model in and the result out through the iteration's void pointer.
struct SceneSearch {
    GfxModel wanted;
    int16_t found = 0;
};

GfxModel MatchSceneModel(GfxModel model, void* search) {
    auto* s = static_cast<SceneSearch*>(search);
    if (model == s->wanted) {
        s->found = 1;
        // Ends the walk at the first match; the model is returned unchanged either way.
        GfxStopIteration();
    }
    return model;
}

}  // namespace

void TickAttackEffect(BossRecord* boss) {
    if (!overlayEffectShown) return;
    // The burst comes first; a type-0 flash cannot begin until EndBurst has set burstFinished, in
    // this tick or an earlier one.
    if (boss->bossType == 0) {
        TickBurst(boss);
    } else if (!burstFinished) {
        // A burst cut short by a change of floor would hold back every flash after it.
        DestroyBurstModels();
        burstStep = 0;
        burstLength = 0;
        burstFinished = 1;
    }
    // overlayEffectShown is tested again because EndBurst clears it within this tick when the
    // robot was missed.
    if (!burstFinished || !overlayEffectShown) return;
    if (attackEffectPending == 1) {
        if (FlashMayStart(boss)) {
            StartFlash(boss);
        } else {
            EndAttackEffect();
        }
        return;
    }
    StepFlash(boss);
}

// Uses the horizontal distance in reals: a camera 10 units away gives 10 / 5 = 2.0, so the five
// cones are 2, 4, 8, 16 and 32 long; under 1.0 away the 0.2 floor applies.
GfxFixed BurstStartLength(const BossRecord* boss) {
    const GfxVector eye = QuestCameraPosition();
    const double dx = GfxFixedToReal(eye.x) - GfxFixedToReal(boss->position.x);
    const double dz = GfxFixedToReal(eye.z) - GfxFixedToReal(boss->position.z);
    const GfxFixed length = GfxRealToFixed(std::sqrt(dx * dx + dz * dz) / BURST_STEPS);
    return length < BURST_MIN_LENGTH ? BURST_MIN_LENGTH : length;
}

void TickBurst(BossRecord* boss) {
    // Setting up does not end the tick: the first cone is built below in the same call.
    if (attackEffectPending == 1) {
        burstLength = BurstStartLength(boss);
        burstStep = 0;
        attackEffectPending = 0;
        burstFinished = 0;
        HideOverlayPlane();
    }
    if (burstLength == 0) return;
    // Each step hides the plane, re-aims and rebuilds all five cones, so the burst follows the
    // boss's current position and toPlayer.
    HideOverlayPlane();
    AimBurst(boss);
    DestroyBurstModels();
    // The step is read before the increment: steps 0 to 4 build cones, step 5 ends the burst.
    const int16_t step = burstStep++;
    if (step == BURST_STEPS) {
        EndBurst(boss);
        return;
    }
    BuildBurstCones();
    // Doubling stops once another would pass INT32_MAX, and the length then stays as it is.
    if (burstLength <= INT32_MAX / 2) burstLength *= 2;
}

GfxModel BuildBurstCone(GfxFixed length) {
    // From length 14 up the radii grow in proportion: a 28-long cone gets widen 2.0, a base radius
    // of 0.1 and an end radius of about 0.06.
    const GfxFixed widen =
        length >= BURST_WIDEN_LENGTH ? GfxFixedDivide(length, BURST_WIDEN_LENGTH) : GFX_ONE;
    GfxBeginBuild();
    GfxBeginBuildModel();
    GfxSetBuildColour(CONE_RED, 0, 0);
    GfxSetBuildSurface(GFX_ONE, GFX_ONE, 0);
    GfxSetBuildParameters(GFX_ONE, 0, 0, CONE_BUILD_PARAMETER);
    GfxBuildCone(length, GfxFixedMultiply(CONE_BASE_RADIUS, widen), GfxFixedMultiply(CONE_END_RADIUS, widen),
                 CONE_SIDES);
    const GfxModel cone = GfxEndBuildModel();
    GfxEndBuild();
    if (cone) GfxConfigureModel(cone, 0);
    return cone;
}

void DestroyBurstModels() {
    // Entry by entry: a burst whose copies could not all be made still leaves nothing behind.
    for (GfxModel& cone : burstModels) {
        if (cone) GfxDestroyModel(cone);
        cone = {};
    }
}

void ChooseFlashSequence() {
    BossRecord& boss = floorHeader.boss;
    if (attackToggle == 0) {
        // StepFlash stops at flashFrames, so toggle 0 plays frames 0 to 2 and toggle 1 frames 3 to
        // 4.
        boss.flashFrames = 2;
        GfxSetTextureFrame(boss.flashTexture, 0);
    } else {
        boss.flashFrames = 4;
        GfxSetTextureFrame(boss.flashTexture, 3);
    }
}

void ToggleBossAttackFrames(BossRecord* boss) {
    attackToggle ^= 1;
    boss->frameRanges[1] = attackToggle == 0 ? BossFrameRange{4, 7} : BossFrameRange{8, 11};
}

int16_t IsPlayerInReach(BossRecord* boss) {
    if (WithinInXZ(QuestCameraPosition(), boss->position, REACH)) return 1;
    boss->animState = 0;
    SetBossFrame(boss, 0, 0);
    // The boss goes back to idle frames and its next attempt is held until 10 frames from now.
    boss->lastActionAt = static_cast<int32_t>(questFrameCount + REACH_RETRY_FRAMES);
    return 0;
}

int16_t IsPlayerNearBoss() {
    return WithinInXZ(QuestCameraPosition(), floorHeader.boss.position, FLASH_RANGE) ? 1 : 0;
}

void PlaceOverlayPlane() {
    // Only the value 1 places it; the plane is moved to the eye plus the look vector scaled by
    // 0.178, a translation with no turn.
    if (overlayEffectShown != 1) return;
    GfxVector p = QuestCameraPosition();
    GfxVector look{};
    GfxGetCameraLookAt(robotRecord.camera, &look);
    GfxScaleVector(&look, &look, OVERLAY_DISTANCE);
    GfxAddVectors(&p, &p, &look);
    const GfxMatrix m = GetScratchMatrixC();
    GfxTranslateMatrix(m, p.x, p.y, p.z, GFX_REPLACE);
    GfxTransformModel(overlayPlaneModel, m, GFX_REPLACE);
}

void SwayGunAndPlaceOverlay() {
    TickGun();
    PlaceOverlayPlane();
}

int16_t IsModelInScene(GfxModel model) {
    // found stays 0 unless MatchSceneModel meets the model during the walk.
    SceneSearch search{model};
    GfxForEachSceneModelWithPointer(globalTables.scene, MatchSceneModel, &search);
    return search.found;
}
