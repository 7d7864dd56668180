// Ghosts have no place on the map: they pass through walls and act whether or not their room is
// in the scene. Each drifting ghost advances its kind's shared texture, so a kind with several
// drifting ghosts animates faster.
#include <cstdint>

#include "audio/sound_front_end.h"
#include "gfx3d/gfx3d.h"
#include "quest/camera_effects.h"
#include "quest/enemy_helpers.h"
#include "quest/floor_file.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_view.h"
#include "quest/robot_status.h"
#include "quest/stage_data.h"
#include "quest/stingers.h"
#include "quest/weapons.h"

namespace {

constexpr GfxFixed DRIFT_STEP = 3276;   // 0.05
constexpr GfxFixed BOB_STEP = 1310;     // 0.02
constexpr GfxFixed BOB_TOP = 98304;     // 1.5
constexpr GfxFixed BOB_BOTTOM = 32768;  // 0.5
constexpr GfxFixed RUSH_STEP = 13107;   // 0.2
constexpr GfxFixed TOUCH_DISTANCE = 98304;
constexpr GfxFixed ENERGY_PER_DAMAGE = 1310;  // 0.02
constexpr GfxFixed VANISHED_OPACITY = 32768;
constexpr int32_t ENERGY_GAUGE_STEPS = 12;

const GhostKind& KindOf(const GhostRecord& g) {
    return globalTables.ghostKinds[g.kind];
}

void PlaceGhost(GhostRecord& g) {
    const GfxMatrix m = GfxGetCurrentMatrix();
    GfxTranslateMatrix(m, g.position.x, g.position.y, g.position.z, GFX_REPLACE);
    GfxTransformModel(g.sprite, m, GFX_REPLACE);
}

GfxVector Scaled(const GfxVector& v, GfxFixed length) {
    GfxVector d{};
    GfxNormaliseVector(&d, &v);
    GfxScaleVector(&d, &d, length);
    return d;
}

void Drift(GhostRecord& g, const GfxVector& eye) {
    const GhostKind& kind = KindOf(g);
    GfxNextTextureFrame(kind.texture);
    g.frame = static_cast<int16_t>(GfxGetTextureFrame(kind.texture));
    // The middle component is the camera's height itself, not a difference.
    GfxVector d = Scaled(GfxVector{eye.x - g.position.x, eye.y, eye.z - g.position.z}, DRIFT_STEP);
    g.position.x += d.z;
    g.position.z -= d.x;
    if (g.position.y >= BOB_TOP) g.bobDirection = -1;
    if (g.position.y <= BOB_BOTTOM) g.bobDirection = 1;
    d.y = GfxFixedMultiply(BOB_STEP, g.bobDirection * GFX_ONE);
    GfxAddVectors(&g.position, &g.position, &d);
    // Circling, it slowly draws away from the robot: never past the floor's reach.
    g.position = KeepWithinFloorReach(g.position);
    PlaceGhost(g);
    if (GfxGetModelDistance(g.sprite, &eye) < kind.attackRange * GFX_ONE) g.state = GHOST_ATTACKING;
}

// Thrown back twice its reach from within the floor's reach, a ghost's place is still a
// fixed-point number; where it lands beyond the reach, it stops there.
static_assert(FLOOR_REACH + 2 * int64_t{GHOST_RANGE_MAX} * GFX_ONE <= INT32_MAX,
              "a ghost thrown back from within the floor's reach stays a fixed-point place");

void Touch(GhostRecord& g, const GfxVector& rush) {
    const GhostKind& kind = KindOf(g);
    RobotRecord& robot = robotRecord;
    ShakeCamera();
    const GfxVector back = Scaled(rush, kind.attackRange * 2 * GFX_ONE);
    GfxSubtractVectors(&g.position, &g.position, &back);
    g.position = KeepWithinFloorReach(g.position);
    g.state = GHOST_DRIFTING;
    if (!robot.shieldOn) robot.energy -= GfxFixedMultiply(kind.damage * GFX_ONE, ENERGY_PER_DAMAGE);
    ApplyRobotOpacity(robot.energy);
    const plat::HWND cockpit = questView.cockpitWindow;
    if (robot.energy >= 0)
        plat::SendMessage(cockpit, MSG_SET_ENERGY,
                          static_cast<plat::WPARAM>((int64_t{ENERGY_GAUGE_STEPS} * robot.energy) >> 16), 0);
    if (robot.energy <= 0) plat::PostMessage(cockpit, MSG_GAME_OVER, 0, 0);
}

void Attack(GhostRecord& g, const GfxVector& eye) {
    GfxVector d{};
    GfxSubtractVectors(&d, &eye, &g.position);
    d = Scaled(d, RUSH_STEP);
    GfxAddVectors(&g.position, &g.position, &d);
    PlaceGhost(g);
    PlayEffect(KindOf(g).soundFile);
    if (GfxGetModelDistance(g.sprite, &eye) < TOUCH_DISTANCE) Touch(g, d);
}

void ComeBack(GhostRecord& g) {
    const int16_t old = g.vanishedTicks++;
    if (old < KindOf(g).respawnTicks) return;
    g.vanishedTicks = 0;
    g.state = GHOST_DRIFTING;
    GfxSetMaterialOpacity(g.material, GFX_ONE);
}

}  // namespace

void TickGhosts() {
    FloorHeader& floor = floorHeader;
    for (int16_t i = 0; i < floor.ghostCount && static_cast<size_t>(i) < floor.ghosts.size(); ++i) {
        GhostRecord& g = floor.ghosts[static_cast<size_t>(i)];
        GfxVector eye{};
        GfxGetCameraPosition(robotRecord.camera, &eye);
        switch (g.state) {
            case GHOST_DRIFTING:
                Drift(g, eye);
                break;
            case GHOST_ATTACKING:
                Attack(g, eye);
                break;
            case GHOST_VANISHED:
                ComeBack(g);
                break;
            default:
                break;
        }
    }
}

void ApplyShotToGhost() {
    PickAtPoint(-1, -1);
    if (robotRecord.pickKind != PICK_GHOST) return;
    // A pick kept from another floor or a saved game may name no ghost of this one.
    const int16_t i = robotRecord.pickIndex;
    FloorHeader& floor = floorHeader;
    if (i < 0 || i >= floor.ghostCount || static_cast<size_t>(i) >= floor.ghosts.size()) return;
    GhostRecord& g = floor.ghosts[static_cast<size_t>(i)];
    if (g.state == GHOST_VANISHED) return;
    const int16_t power = CurrentWeaponPower();
    AddScore(robotRecord.pointsGhostHit);
    g.damageTaken = static_cast<int16_t>(g.damageTaken + power);
    if (g.damageTaken < KindOf(g).hitPoints) return;
    g.damageTaken = 0;
    PlayEffect("gsthit.wav");
    AddScore(robotRecord.pointsGhostKill);
    g.state = GHOST_VANISHED;
    g.vanishedTicks = 0;
    GfxSetMaterialOpacity(g.material, VANISHED_OPACITY);
}
