// The reactions move and turn the quest camera directly, frame by frame, and test every move
// that takes the robot somewhere with the robot's own mover, so that it never ends inside a wall.
#include "quest/camera_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/sound_front_end.h"
#include "gfx3d/gfx3d.h"
#include "quest/attack_effects.h"
#include "quest/effect_frames.h"
#include "quest/enemy_helpers.h"
#include "quest/floor_grid.h"
#include "quest/stage_data.h"

namespace {

constexpr GfxFixed DEGREES = GFX_ONE;
constexpr GfxFixed SPIN_RISE = 6553;   // 0.1 a turn
constexpr GfxFixed FALL_STEP = -3276;  // 0.05 a frame
constexpr int32_t FALL_STEPS = 18;
constexpr int32_t FALL_HOLD_FRAMES = 50;
constexpr int32_t TUMBLE_PASSES = 5;
constexpr int32_t BLOW_BACK_STEPS = 4;
constexpr double SPIN_REACH = 10.0;

GfxCamera Camera() {
    return robotRecord.camera;
}

void SetCameraPosition(const GfxVector& p) {
    GfxSetCameraPosition(Camera(), p.x, p.y, p.z);
}

// Moves the camera and asks the robot's mover whether it may stand there; a refused move is
// taken back. True when the move stands.
bool MoveRobotBy(GfxFixed dx, GfxFixed dz) {
    const GfxVector before = QuestCameraPosition();
    GfxMoveCamera(Camera(), dx, 0, dz);
    int16_t blocked = 0;
    CheckRobotStep(QuestCameraPosition(), &blocked);
    if (!blocked) return true;
    SetCameraPosition(before);
    return false;
}

void LevelView(const GfxVector& look) {
    GfxSetCameraLookAt(Camera(), look.x, 0, look.z);
    GfxSetCameraUp(Camera(), 0, GFX_ONE, 0);
}

// Type 1: nine turns of 180/i degrees, each twice, rising 0.1 a turn; none beyond 10 units.
void SpinRobot(BossRecord* boss, double distance, const GfxVector& toBoss) {
    const GfxVector saved = QuestCameraPosition();
    int32_t n = 180;
    int32_t m = 10;
    if (distance > SPIN_REACH) {
        const auto k = static_cast<int32_t>(SPIN_REACH / distance);
        n *= k;
        m *= k;
    }
    GfxVector right{};
    GfxGetCameraRight(Camera(), &right);
    const GfxFixed side = GfxDotVectors(&toBoss, &right);
    for (int32_t i = 1; i < m; ++i) {
        GfxFixed a = GfxFixedDivide(n * GFX_ONE, i * GFX_ONE);
        if (side < 0) a = 360 * DEGREES - a;
        GfxMoveCamera(Camera(), 0, SPIN_RISE, 0);
        GfxPanCamera(Camera(), a);
        RenderFullFrame(boss);
        GfxPanCamera(Camera(), a);
        RenderFullFrame(boss);
        if (a < 10 * DEGREES) break;
    }
    SetCameraPosition(saved);
}

void TiltTwice(GfxFixed degrees) {
    GfxTiltCamera(Camera(), degrees);
    RenderBareFrames(2);
    GfxTiltCamera(Camera(), degrees);
    RenderBareFrames(2);
}

// Type 2: a somersault backwards, pushed half a unit back on each of five passes; a wall rolls
// the view forward again by as much as it had turned.
void TumbleRobot(BossRecord* boss, const GfxVector& toBoss) {
    for (int32_t k = 0; overlayEffectShown == 1 && k < boss->flashFrames + 2; ++k)
        RenderFullFrame(boss);
    GfxSetModelState(robotRecord.gunHolderModel, GFX_HIDDEN);
    TiltTwice(-30 * DEGREES);
    bool stopped = false;
    for (int32_t j = 0; j < TUMBLE_PASSES && !stopped; ++j) {
        GfxTiltCamera(Camera(), -30 * DEGREES);
        RenderBareFrames(2);
        GfxTiltCamera(Camera(), -30 * DEGREES);
        if (!MoveRobotBy(-toBoss.x / 2, -toBoss.z / 2)) {
            bool forwardRefused = false;
            for (int32_t k = 0; k <= j + 1; ++k) {
                TiltTwice(30 * DEGREES);
                if (!forwardRefused) forwardRefused = !MoveRobotBy(toBoss.x, toBoss.z);
            }
            stopped = true;
        }
        RenderBareFrames(2);
    }
    GfxSetModelState(robotRecord.gunHolderModel, GFX_SHOWN);
}

// Type 3: up to four half-unit pushes back, stopping at the first refused one.
void BlowBack(BossRecord* boss, const GfxVector& toBoss) {
    GfxTiltCamera(Camera(), -7 * DEGREES);
    RenderFullFrame(boss);
    RenderFullFrame(boss);
    bool stopped = false;
    for (int32_t k = 0; k < BLOW_BACK_STEPS && !stopped; ++k) {
        stopped = !MoveRobotBy(-toBoss.x / 2, -toBoss.z / 2);
        RenderFullFrame(boss);
        RenderFullFrame(boss);
    }
    GfxTiltCamera(Camera(), 7 * DEGREES);
    SwayGunAndPlaceOverlay();
    TickAttackEffect(boss);
}

}  // namespace

void RenderFullFrame(BossRecord* boss) {
    SwayGunAndPlaceOverlay();
    TickAttackEffect(boss);
    RenderEffectFrame();
}

void RenderBareFrames(int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        RenderEffectFrame();
}

void ReactToBossAttack(BossRecord* boss) {
    GfxVector look0{};
    GfxGetCameraLookAt(Camera(), &look0);
    const GfxVector eye = QuestCameraPosition();
    const double distance = std::max(std::abs(GfxFixedToReal(boss->position.x) - GfxFixedToReal(eye.x)),
                                     std::abs(GfxFixedToReal(boss->position.z) - GfxFixedToReal(eye.z)));
    // From the robot to the boss in x and z.
    const GfxVector toBoss{-boss->toPlayer.x, boss->toPlayer.y, -boss->toPlayer.z};
    switch (boss->bossType) {
        case 1:
            SpinRobot(boss, distance, toBoss);
            break;
        case 2:
            TumbleRobot(boss, toBoss);
            break;
        case 3:
            BlowBack(boss, toBoss);
            break;
        default:
            ShakeCamera();
            break;
    }
    LevelView(look0);
    // The robot stands where the reaction left its eye.
    robotRecord.position = QuestCameraPosition();
}

void ShakeCamera() {
    GfxVector look{};
    GfxGetCameraLookAt(Camera(), &look);
    GfxRollCamera(Camera(), -3 * DEGREES);
    SwayGunAndPlaceOverlay();
    RenderBareFrames(2);
    GfxRollCamera(Camera(), 6 * DEGREES);
    SwayGunAndPlaceOverlay();
    RenderBareFrames(2);
    GfxRollCamera(Camera(), -3 * DEGREES);
    LevelView(look);
    SwayGunAndPlaceOverlay();
}

void PlayRobotFall() {
    GfxSetModelState(robotRecord.gunHolderModel, GFX_HIDDEN);
    for (int32_t i = 0; i < FALL_STEPS; ++i) {
        GfxMoveCamera(Camera(), 0, FALL_STEP, 0);
        RenderBareFrames(1);
    }
    PlayEffect("rbtfall.wav");
    ShakeCamera();
    RenderBareFrames(FALL_HOLD_FRAMES);
    GfxSetModelState(robotRecord.gunHolderModel, GFX_SHOWN);
}
