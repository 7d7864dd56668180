// The 20 ms tick that runs the whole quest in one fixed order, and the robot's movement step
// with its battery drain, step sounds and sliding along walls.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "audio/sound_front_end.h"
#include "quest/floor_boss.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/floor_hazards.h"
#include "quest/overview.h"
#include "quest/pickups.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_scene.h"
#include "quest/quest_view.h"
#include "quest/robot_status.h"
#include "quest/stage_data.h"
#include "quest/status_overlay.h"
#include "quest/stingers.h"
#include "quest/weapons.h"
#include "screens/help_window.h"
#include "screens/movie_screens.h"
#include "screens/options_window.h"
#include "screens/quit_window.h"
#include "shell/gfx/view_layer.h"
#include "workshop/workshop_frame.h"

using namespace plat;

namespace {

constexpr int16_t DEEP_WATER = 970;
constexpr int64_t LONGEST_TESTED_STEP = GFX_ONE / 2;

GfxFixed ToFixed(float rate) {
    return static_cast<GfxFixed>(std::trunc(rate * 65536.0f));
}

void PlayUnlessPlaying(const char* name) {
    if (!IsEffectPlaying(name)) PlayEffect(name);
}

void DrainBattery(GfxFixed turn, GfxFixed step) {
    RobotRecord& robot = robotRecord;
    robot.drainAccumulator += static_cast<float>(std::abs(step) + std::abs(turn)) / 65536.0f;
    if (!(robot.drainAccumulator > robot.drainStep)) return;
    robot.drainAccumulator = 0;
    robot.battery -= 1;
    if (robot.battery <= 0) PostMessage(questView.cockpitWindow, MSG_GAME_OVER, 0, 0);
    PostMessage(questView.cockpitWindow, MSG_SET_BATTERY, robot.battery >= 100 ? 100 : robot.battery, 0);
}

// One tested step with the slide along a wall: the whole step, else its part along x alone,
// else its part along z alone, else none. False when all three were refused.
bool SlideCamera(const GfxVector& direction, GfxFixed d) {
    const GfxCamera camera = robotRecord.camera;
    GfxVector old{};
    GfxGetCameraPosition(camera, &old);
    const GfxFixed dx = GfxFixedMultiply(direction.x, d);
    const GfxFixed dz = GfxFixedMultiply(direction.z, d);
    auto blockedNow = [&] {
        GfxVector p{};
        GfxGetCameraPosition(camera, &p);
        int16_t blocked = 0;
        CheckRobotStep(p, &blocked);
        return blocked != 0;
    };
    GfxMoveCamera(camera, dx, 0, dz);
    if (!blockedNow()) return true;
    // Along x alone, then along z alone: a step at an angle into a wall keeps its part along it.
    GfxSetCameraPosition(camera, old.x, old.y, old.z);
    GfxMoveCamera(camera, dx, 0, 0);
    if (!blockedNow()) return true;
    GfxSetCameraPosition(camera, old.x, GFX_ONE, old.z);
    GfxMoveCamera(camera, 0, 0, dz);
    if (!blockedNow()) return true;
    GfxSetCameraPosition(camera, old.x, GFX_ONE, old.z);
    return false;
}

}  // namespace

void TickQuestFrame() {
    if (IsOverviewShown()) {
        RenderOverview();
        return;
    }
    if (questView.paused) return;
    if (questFrameCount % 10 == 0 && !IsBigViewShown())
        PostMessage(questView.cockpitWindow, MSG_PANEL_PHASE, 0, 0);
    TickTextureAnimations();
    // -1: the floor has changed; this view and its world are gone.
    if (CheckCellTrigger() == -1) return;
    CollectPickup();
    TickBoss();
    TickStingers();
    TickGhosts();
    TickFlames();
    ApplyMovement();
    TickGun();
    TickDoors();
    TickFloorEffects();
    TickShield();
    questView.pickPhase = !questView.pickPhase;
    if (questView.pickPhase == 1 && questView.pickAtSight == 1) PickAtPoint(-1, -1);
    RenderQuestFrame();
}

void ApplyMovement() {
    switch (questView.moveMode) {
        case MOVE_WALK:
            TurnAndStepRobot(ToFixed(questView.turnRate), ToFixed(questView.stepRate));
            break;
        case MOVE_STRAFE:
            StrafeRobot(ToFixed(questView.turnRate));
            break;
        default:
            questView.idleBeforeStep = 1;
            break;
    }
}

void TurnAndStepRobot(GfxFixed turn, GfxFixed step) {
    RobotRecord& robot = robotRecord;
    StepGunSway();
    GfxGetCameraPosition(robot.camera, &questView.previousPosition);
    DrainBattery(turn, step);
    if (turn != 0) {
        GfxMatrix rotation = GetScratchMatrixA();
        GfxRotateMatrix(rotation, 0, GFX_ONE, 0, turn * 10, GFX_REPLACE);
        GfxTurnCamera(robot.camera, rotation);
    }
    if (step == 0) return;
    if (questView.idleBeforeStep) {
        PlayUnlessPlaying("turn.wav");
        questView.idleBeforeStep = 0;
    }
    if (floorHeader.waterDirection != 0)
        PlayUnlessPlaying(floorHeader.waterLevel < DEEP_WATER ? "stepwatr.wav" : "stpdepwr.wav");
    GfxVector direction{};
    GfxGetCameraLookAt(robot.camera, &direction);
    MoveCameraWithSlide(direction, step);
    GfxGetCameraPosition(robot.camera, &robot.position);
}

void StrafeRobot(GfxFixed amount) {
    RobotRecord& robot = robotRecord;
    GfxGetCameraPosition(robot.camera, &questView.previousPosition);
    if (amount == 0) return;
    GfxVector right{};
    GfxGetCameraRight(robot.camera, &right);
    MoveCameraWithSlide(right, -(amount / 2));
    GfxGetCameraPosition(robot.camera, &robot.position);
}

void MoveCameraWithSlide(const GfxVector& direction, GfxFixed d) {
    // The mover tests only where a step ends, so a step must not reach past a whole cell: one of
    // half a unit or less cannot carry the robot over a wall cell or a closed door's cell. A
    // longer one (the mouse's strafe goes up to 4.75 units a tick) is taken in equal pieces of
    // at most that, each tested and slid on its own; a piece refused in all three tries ends
    // it, since the rest would meet the same wall.
    const int64_t whole = d;
    const int64_t pieces =
        std::max<int64_t>(1, (std::abs(whole) + LONGEST_TESTED_STEP - 1) / LONGEST_TESTED_STEP);
    GfxFixed done = 0;
    for (int64_t i = 1; i <= pieces; ++i) {
        const auto upTo = static_cast<GfxFixed>(whole * i / pieces);
        if (!SlideCamera(direction, upTo - done)) return;
        done = upTo;
    }
}
