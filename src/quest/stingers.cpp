// A stinger's timer is its behaviour: above 0 it wanders (counting down), at 0 it chases, from
// -10 to -1 it is about to wander again, and below -10 it retreats (counting up from -15 after a
// sting). Its turns come from the game's own random sequence, so every run draws the same.
#include <cmath>

#include "audio/sound_front_end.h"
#include "gfx3d/gfx3d.h"
#include "quest/camera_effects.h"
#include "quest/enemy_helpers.h"
#include "quest/floor_file.h"
#include "quest/floor_grid.h"
#include "quest/floor_scene.h"
#include "quest/robot_status.h"
#include "quest/stage_data.h"
#include "quest/stingers.h"
#include "quest/weapons.h"
#include "shell/game_random.h"
#include "shell/gfx/model_helpers.h"
#include "shell/gfx/view_layer.h"

namespace {

// A chasing stinger stings when its model is closer than this to the camera.
constexpr GfxFixed STING_DISTANCE = GFX_ONE;
constexpr GfxFixed CHASE_STEP = 32768;   // 0.5
constexpr GfxFixed BOB_STEP = 1966;      // 0.03
constexpr GfxFixed BOB_TOP = 98304;      // 1.5
constexpr GfxFixed BOB_BOTTOM = 32768;   // 0.5
// Negative: a hit stinger drops by this much each tick.
constexpr GfxFixed FALL_STEP = -6553;    // 0.1 a tick
// A falling stinger below this height is dead.
constexpr GfxFixed DEAD_HEIGHT = 13107;  // 0.2
constexpr double FULL_TURN = 6.283185307;
constexpr double WANDER_TURN = 0.1;
constexpr double QUARTER_PI = 0.785398163375;
// flapCount runs from 0 to 10, 11 ticks in all, and at FLAP_REST the wings are not rescaled.
constexpr int16_t FLAP_CYCLE = 10;
constexpr int16_t FLAP_REST = 5;

const StingerKind& KindOf(const StingerRecord* s) {
    // s->kind indexes the global tables' stinger kinds, which hold the hit points and wander
    // ticks.
    return globalTables.stingerKinds[s->kind];
}

// The step of length |scale| from the stinger towards the camera (away for a negative scale).
GfxVector StepTowardCamera(const StingerRecord* s, GfxFixed scale) {
    GfxVector v = QuestCameraPosition();
    GfxSubtractVectors(&v, &v, &s->position);
    // Normalised first, so the step always has length |scale| however far away the camera is.
    GfxNormaliseVector(&v, &v);
    GfxScaleVector(&v, &v, scale);
    return v;
}

GfxVector WanderStep(double heading) {
    // A step of length 0.2 along the heading, with z negated; for example, heading 0 gives x =
    // 13107 and z = 0.
    return {static_cast<GfxFixed>(std::trunc(std::cos(heading) / 5 * 65536)), 0,
            static_cast<GfxFixed>(-std::trunc(std::sin(heading) / 5 * 65536))};
}

void FaceAlong(StingerRecord* s, const GfxVector& v) {
    // The heading is atan2(x, z) of the step, so a stinger looks where it moved.
    s->heading = std::atan2(static_cast<double>(v.x), static_cast<double>(v.z));
}

void Sting(StingerRecord* s) {
    // The shield only keeps the part on the robot; the stinger still resets its timer and the
    // camera still shakes.
    if (!robotRecord.shieldOn) {
        const int16_t part = LoseRandomPart();
        // When the robot has no part left, the stinger does not reset its timer and keeps chasing.
        if (part == -1) return;
        // A part that cannot be copied onto the stinger stays on the robot.
        if (!AttachCarriedPart(s, part)) GiveBackPart(part);
    }
    s->timer = STING_TIMER;
    PlayEffect("sting.wav");
    ShakeCamera();
}

void TickActive(StingerRecord* s) {
    // Stingers in rooms outside the scene stay frozen.
    if (!IsRoomInScene(s->room)) return;
    const StingerKind& kind = KindOf(s);
    // Retreating: it counts up towards -10 and steps 0.5 per tick straight away from the camera.
    if (s->timer < -10) {
        ++s->timer;
        const GfxVector v = StepTowardCamera(s, -CHASE_STEP);
        FaceAlong(s, v);
        MoveStinger(s, v);
    } else if (s->timer < 0) {
        s->timer = kind.wanderTicks;
    } else if (s->timer > 0) {
        --s->timer;
        // Each of the two draws nudges the heading by a multiple of WANDER_TURN, and the heading
        // is then brought back within one full turn either way.
        s->heading += WANDER_TURN * (std::floor(3.0 * GameRand() / 32768) - 1);
        s->heading += WANDER_TURN * (std::trunc(3.0 * GameRand() / GAME_RAND_MAX) - 1);
        if (s->heading > FULL_TURN) s->heading -= FULL_TURN;
        if (s->heading < -FULL_TURN) s->heading += FULL_TURN;
        MoveStinger(s, WanderStep(s->heading));
    } else {
        // A stinger that carries a part must lay it down on a free cell before it can chase again.
        if (s->carriedPart != -1) {
            int16_t column = s->cellX;
            int16_t row = s->cellZ;
            // No free cell, a ceiling that is moving, or a failed drop all send it back to
            // wandering with the part.
            if (!FindFreeCell(&column, &row, s->room) || floorHeader.ceilingDirection != 0 ||
                !DropCarriedPart(s, column, row)) {
                s->timer = kind.wanderTicks;  // it keeps the part and wanders again
                return;
            }
        }
        const GfxVector eye = QuestCameraPosition();
        // Within STING_DISTANCE it stings this tick instead of moving.
        if (GfxGetModelDistance(s->model, &eye) < STING_DISTANCE) {
            Sting(s);
            return;
        }
        const GfxVector v = StepTowardCamera(s, CHASE_STEP);
        FaceAlong(s, v);
        MoveStinger(s, v);
    }
}

// A hit stinger lets go of its part: onto a free cell near it, else back onto the robot.
void LetGoOfPart(StingerRecord* s) {
    // The part model is detached from the stinger before anything else happens to it.
    GfxRemoveChildModel(s->carriedPartModel);
    int16_t column = s->cellX;
    int16_t row = s->cellZ;
    // If the part cannot be laid on the floor, it goes back to the robot and its copied model is
    // destroyed.
    if (!FindFreeCell(&column, &row, s->room) || !DropCarriedPart(s, column, row)) {
        GiveBackPart(s->carriedPart);
        if (s->carriedPartModel) GfxDestroyModel(s->carriedPartModel);
    }
    s->carriedPartModel = {};
    s->carriedPart = -1;
}

void TickHit(StingerRecord* s) {
    // While the ceiling is moving, the hit is dropped without damage.
    if (floorHeader.ceilingDirection != 0) {
        s->state = STINGER_ACTIVE;
        return;
    }
    if (s->carriedPart != -1) LetGoOfPart(s);
    // Damage adds up over hits using the power of the current weapon.
    s->damageTaken = static_cast<int16_t>(s->damageTaken + CurrentWeaponPower());
    // A stinger that survives the hit goes back to wandering.
    if (s->damageTaken < KindOf(s).hitPoints) {
        s->state = STINGER_ACTIVE;
        s->timer = KindOf(s).wanderTicks;
        return;
    }
    // A fatally hit stinger keeps falling until it is under DEAD_HEIGHT; only then does it count
    // as dead.
    if (s->position.y < DEAD_HEIGHT) {
        s->state = STINGER_DEAD;
        AddScore(robotRecord.pointsStingerKill);
        PlayEffect("target.wav");
        // The cell gets back the byte the stinger held, unless that byte was a wall.
        if (s->savedCellByte != CELL_WALL) {
            if (MapCell* cell = GetMapCell(floorHeader, s->cellX, s->cellZ))
                cell->occupancy = static_cast<uint8_t>(s->savedCellByte);
        }
        return;
    }
    // It keeps drifting along its heading while it falls 0.1 per tick.
    GfxVector v = WanderStep(s->heading);
    v.y = FALL_STEP;
    MoveStinger(s, v);
}

bool TryStingerStep(StingerRecord* s, const GfxVector& p) {
    int16_t blocked = 0;
    // CheckStingerStep sets blocked to nonzero when the step would collide.
    CheckStingerStep(s, p, &blocked);
    return blocked == 0;
}

}  // namespace

void TickStingers() {
    ForEachPointer(&floorHeader.stingers, TickStinger, 0);
}

int16_t TickStinger(void* item, intptr_t) {
    auto* s = static_cast<StingerRecord*>(item);
    switch (s->state) {
        case STINGER_ACTIVE:
            TickActive(s);
            break;
        case STINGER_HIT:
            // Dead stingers and any other states are skipped.
            TickHit(s);
            break;
        default:
            break;
    }
    return 0;
}

void MoveStinger(StingerRecord* s, const GfxVector& v) {
    // Facing: the step's own direction in x and z turns the model about its joint.
    GfxVector u{};
    // Only the step's x and z turn the model about the y axis, by the cosine and sine of the unit
    // step.
    GfxNormaliseVector(&u, &v);
    const GfxMatrix joint = GfxGetCurrentMatrix();
    GfxRotateMatrixByCosSin(joint, 0, GFX_ONE, 0, u.x, -u.z, GFX_REPLACE);
    GfxTransformModelJoint(s->model, joint, GFX_REPLACE);

    GfxFixed height = s->position.y;
    // An active stinger bobs between 0.5 and 1.5 at 0.03 per tick and ignores v.y; a hit one takes
    // v.y as its fall.
    if (s->state == STINGER_ACTIVE) {
        if (height >= BOB_TOP) s->bobDirection = -1;
        if (height <= BOB_BOTTOM) s->bobDirection = 1;
        height += s->bobDirection * BOB_STEP;
    } else {
        height += v.y;
    }
    const GfxVector& p = s->position;
    GfxVector candidate{p.x + v.x, height, p.z + v.z};
    // Tries the full step, then x alone, then z alone, and stays in place if all three are
    // blocked; the new height applies in every case.
    if (!TryStingerStep(s, candidate)) {
        // A blocked full step also nudges the heading, so a wandering stinger turns away from the
        // obstacle.
        s->heading += (3.0 * GameRand() / 32767.0 - 1.0) * QUARTER_PI / 2.0;
        candidate = {p.x + v.x, height, p.z};
        if (!TryStingerStep(s, candidate)) {
            candidate = {p.x, height, p.z + v.z};
            if (!TryStingerStep(s, candidate)) candidate = {p.x, height, p.z};
        }
    }
    const GfxMatrix place = GetScratchMatrixA();
    const GfxMatrix inverse = GetScratchMatrixB();
    // The position is kept in world terms; combining the translation with the room model's inverse
    // world matrix gives the transform that puts the stinger there while it hangs under its room.
    GfxGetModelWorldMatrix(GetRoomModel(s->room), place);
    GfxInvertMatrix(place, inverse);
    GfxTranslateMatrix(place, candidate.x, candidate.y, candidate.z, GFX_REPLACE);
    GfxMultiplyMatrix(place, inverse, GFX_AFTER);
    GfxTransformModel(s->model, place, GFX_REPLACE);
    s->position = candidate;

    // The wings: 1.4 down to 1.0 and up to 1.5 wide over an 11-tick cycle.
    if (++s->flapCount > FLAP_CYCLE) s->flapCount = 0;
    // The wings keep their last scale at the rest tick.
    if (s->flapCount == FLAP_REST) return;
    // Before the rest tick the width falls from 1.4 at count 0 to 1.0 at count 4; after it the
    // width rises from 1.1 at count 6 to 1.5 at count 10.
    const double width = s->flapCount > FLAP_REST ? (s->flapCount + 5) / 10.0 : (14 - s->flapCount) / 10.0;
    const GfxFixed w = GfxRealToFixed(width);
    // The scale is applied after the heading rotation already on the joint.
    GfxScaleMatrix(joint, w, GFX_ONE, w, GFX_REPLACE);
    GfxTransformModelJoint(s->model, joint, GFX_AFTER);
}

bool DropCarriedPart(StingerRecord* s, int16_t column, int16_t row) {
    // With no room for another pickup, the part stays where it is.
    if (!HasPickupRoom()) return false;
    const GfxModel part = s->carriedPartModel;
    GfxRemoveChildModel(part);
    // The pickup's id is FIRST_PART_PICKUP plus the part's index, so the part can be identified
    // when it is picked up again.
    if (!part || !LayPickup(part, static_cast<int16_t>(FIRST_PART_PICKUP + s->carriedPart), s->room, column,
                            row, LYING_PART_HEIGHT, LYING_PART_SCALE, LYING_PART_SCALE)) {
        // On failure the part is put back onto the stinger, so it is never left detached.
        if (part) GfxAddChildModel(s->model, part);
        return false;
    }
    s->carriedPartModel = {};
    s->carriedPart = -1;
    return true;
}

void ApplyShotToStinger() {
    // Picks at the view's own point, which fills in robotRecord's pick kind and index.
    PickAtPoint(-1, -1);
    if (robotRecord.pickKind != PICK_STINGER) return;
    // A pick kept from another floor or a saved game may name no stinger of this one.
    auto* s = static_cast<StingerRecord*>(GetPointerAt(&floorHeader.stingers, robotRecord.pickIndex));
    if (!s || s->state == STINGER_DEAD) return;
    PlayEffect("flyhit.wav");
    AddScore(robotRecord.pointsStingerHit);
    // The hit is resolved on the stinger's next tick; a timer of 0 there means the hit branch runs
    // from a known state.
    s->state = STINGER_HIT;
    s->timer = 0;
}
