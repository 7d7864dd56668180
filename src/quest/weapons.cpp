// The gun holder is placed by a translation only: its model faces the camera by itself. A shot
// is shown where the last pick hit, before the hit routines pick again, so what a shot hits is
// what lay under the sight when it was fired.
#include "quest/weapons.h"

#include <cmath>
#include <cstdlib>

#include "audio/effect_names.h"
#include "audio/sound_front_end.h"
#include "gfx3d/gfx3d.h"
#include "platform/window/window.h"
#include "quest/attack_effects.h"
#include "quest/effect_frames.h"
#include "quest/floor_boss.h"
#include "quest/floor_file.h"
#include "quest/quest_cockpit.h"
#include "quest/quest_scene.h"
#include "quest/quest_view.h"
#include "quest/stage_data.h"
#include "quest/stingers.h"

// Shared between TickGun, which reads the phase and turns the direction at ±SWAY_LIMIT, and
// StepGunSway, which moves the phase one step in that direction.
GunSway gunSway;

namespace {

// These two offsets place the gun along the camera's look and up vectors in TickGun, before the
// sway is added.
constexpr GfxFixed GUN_AHEAD = 64880;   // 0.99 along the look
constexpr GfxFixed GUN_BELOW = -16384;  // 0.25 down
// With GFX_ONE at 65536, phase 5 gives trunc(5 * 0.02 * 65536) = 6553: the gun goes 0.1 right and
// 0.1 up. Phase -5 gives -6553: 0.1 left and still 0.1 up, because the up offset takes the
// absolute value. The gun is lowest at phase 0.
constexpr double SWAY_STEP = 0.02;
// GfxFixedDivide by 6 * GFX_ONE takes a sixth of the look's x and z. PlaceShot subtracts that from
// the pick point.
constexpr GfxFixed SHOT_PULL_BACK = 6 * GFX_ONE;
// Four frames of a quarter of the look each move the gun by the whole look vector in x and z.
constexpr int SLIDE_FRAMES = 4;
// ClassifyPick never reports a ghost in this state.
constexpr int16_t GHOST_VANISHED = 3;

// Null while no weapon is current (currentWeapon -1) or the index is out of range. Every caller
// treats null as being unarmed.
WeaponRecord* CurrentWeapon() {
    RobotRecord& r = robotRecord;
    if (r.currentWeapon < 0 || r.currentWeapon >= WEAPON_COUNT) return nullptr;
    return &r.weapons[r.currentWeapon];
}

// The cockpit window shows the count it is sent here.
void SendAmmo(int16_t ammo) {
    plat::SendMessage(questView.cockpitWindow, MSG_SET_AMMO, 0, ammo);
}

// Fixed-point p += v * scale. The scaled copy is built first so that v itself is left unchanged.
void AddScaled(GfxVector& p, const GfxVector& v, GfxFixed scale) {
    GfxVector scaled{};
    GfxScaleVector(&scaled, &v, scale);
    GfxAddVectors(&p, &p, &scaled);
}

// Four rendered frames of the gun moving by a quarter of the look in x and z each: back out of
// sight (sign -1) or in again (+1).
void SlideGun(int32_t sign, const GfxVector& look) {
    RobotRecord& r = robotRecord;
    for (int i = 0; i < SLIDE_FRAMES; ++i) {
        // GFX_BEFORE composes this step onto the matrix that TickGun last set, so the steps add
        // up. A slide with -1 followed by one with +1 and the same look returns the gun to where
        // it started.
        GfxTranslateMatrix(r.gunHolderMatrix, sign * (look.x / 4), 0, sign * (look.z / 4), GFX_BEFORE);
        GfxTransformModel(r.gunHolderModel, r.gunHolderMatrix, GFX_REPLACE);
        RenderEffectFrame();
    }
}

// A kind and index kept from an earlier pick (the pick hit the robot's own shot) may come from a
// floor since left or from a saved game: they stand only while they still name a record here.
bool IsPickOnThisFloor() {
    const RobotRecord& r = robotRecord;
    const FloorHeader& f = floorHeader;
    switch (r.pickKind) {
        case PICK_DOOR:
            return r.pickIndex >= 0 && r.pickIndex < f.doorCount;
        case PICK_STINGER:
            // The lookup gives null when the index names no stinger in the list.
            return GetPointerAt(&f.stingers, r.pickIndex) != nullptr;
        case PICK_GHOST:
            return r.pickIndex >= 0 && r.pickIndex < f.ghostCount &&
                   static_cast<size_t>(r.pickIndex) < f.ghosts.size();
        default:
            // Other kinds carry no index that needs checking.
            return true;
    }
}

// False as soon as any cone is missing. SetPickBlockersState then leaves all the cones alone.
bool AllBurstModelsExist() {
    for (const GfxModel& m : burstModels)
        if (!m) return false;
    return true;
}

// The models that must not catch a pick: the overlay plane, the water while it is up, and the
// boss's burst while all its cones exist.
void SetPickBlockersState(int32_t state) {
    if (floorHeader.waterDirection != 0) GfxSetModelState(floorHeader.waterModel, state);
    GfxSetModelState(overlayPlaneModel, state);
    if (AllBurstModelsExist())
        for (const GfxModel& m : burstModels)
            GfxSetModelState(m, state);
}

void SetPick(int16_t kind, int16_t index) {
    robotRecord.pickKind = kind;
    robotRecord.pickIndex = index;
}

// The checks run in a fixed order and the first match wins: the current weapon's shot, then closed
// doors of the current room, the boss sprite, ghosts that have not vanished, and stingers. A null
// model means nothing was picked.
void ClassifyPick(GfxModel picked) {
    RobotRecord& r = robotRecord;
    FloorHeader& f = floorHeader;
    if (!picked) {
        SetPick(PICK_NONE, 0);
        return;
    }
    const WeaponRecord* weapon = CurrentWeapon();
    // Hitting the robot's own shot keeps the earlier kind and index. They are cleared only once
    // they no longer name a record on this floor.
    if (weapon && picked == weapon->shotModel) {
        if (!IsPickOnThisFloor()) SetPick(PICK_NONE, 0);
        return;
    }
    if (f.currentRoom >= 0 && f.currentRoom < f.roomCount &&
        static_cast<size_t>(f.currentRoom) < f.rooms.size()) {
        const RoomRecord& room = f.rooms[static_cast<size_t>(f.currentRoom)];
        for (int16_t k = 0; k < room.doorCount && k < MAX_ROOM_DOORS; ++k) {
            const int16_t d = room.doors[k];
            if (d < 0 || d >= f.doorCount || static_cast<size_t>(d) >= f.doors.size()) continue;
            const DoorRecord& door = f.doors[static_cast<size_t>(d)];
            // A door that is not closed does not count, so the pick goes on to the later checks.
            if (door.panelModel == picked && door.state == DOOR_CLOSED) {
                SetPick(PICK_DOOR, d);
                return;
            }
        }
    }
    if (picked == f.boss.sprite) {
        // Only the kind is set here; pickIndex keeps whatever value it had before.
        r.pickKind = PICK_BOSS;
        return;
    }
    for (int16_t i = 0; i < f.ghostCount && static_cast<size_t>(i) < f.ghosts.size(); ++i) {
        const GhostRecord& ghost = f.ghosts[static_cast<size_t>(i)];
        if (ghost.sprite == picked && ghost.state != GHOST_VANISHED) {
            SetPick(PICK_GHOST, i);
            return;
        }
    }
    int16_t index = -1;
    // The stinger list is searched with MatchStingerModel, comparing model ids. On a match, index
    // receives the stinger's position in the list.
    if (FindPointer(&f.stingers, MatchStingerModel, static_cast<intptr_t>(picked.id), &index))
        SetPick(PICK_STINGER, index);
    else
        SetPick(PICK_NONE, 0);
}

}  // namespace

void ResetGunSway() {
    gunSway = GunSway{};
}

// Returns 1 or 0 so that it can serve as a FindPointer predicate.
int16_t MatchStingerModel(void* stinger, intptr_t model) {
    return static_cast<StingerRecord*>(stinger)->model.id == static_cast<uint32_t>(model) ? 1 : 0;
}

void TickGun() {
    RobotRecord& r = robotRecord;
    WeaponRecord* weapon = CurrentWeapon();
    if (!weapon) return;
    GfxVector p{}, look{}, up{}, right{};
    GfxGetCameraPosition(r.camera, &p);
    GfxGetCameraLookAt(r.camera, &look);
    GfxGetCameraUp(r.camera, &up);
    GfxGetCameraRight(r.camera, &right);
    AddScaled(p, look, GUN_AHEAD);
    AddScaled(p, up, GUN_BELOW);
    // The direction flips only here, so the phase can overshoot the limit by at most the one step
    // StepGunSway makes before this tick.
    if (gunSway.swayPhase >= SWAY_LIMIT) gunSway.swayDirection = -1;
    if (gunSway.swayPhase <= -SWAY_LIMIT) gunSway.swayDirection = 1;
    const auto sway = static_cast<GfxFixed>(std::trunc(gunSway.swayPhase * SWAY_STEP * GFX_ONE));
    AddScaled(p, up, std::abs(sway));
    AddScaled(p, right, sway);
    GfxTranslateMatrix(r.gunHolderMatrix, p.x, p.y, p.z, GFX_REPLACE);
    GfxTransformModel(r.gunHolderModel, r.gunHolderMatrix, GFX_REPLACE);
    // While firing, each tick moves the gun texture and the shot texture on by one frame. With
    // frameCount 3, frames advance on ticks 1 to 3, and tick 4 ends the firing, hides the shots
    // and rewinds to frame 0.
    if (weapon->firing != 1) return;
    if (weapon->frame < weapon->frameCount) {
        GfxNextTextureFrame(weapon->texture);
        GfxNextTextureFrame(r.shotTexture);
        ++weapon->frame;
    } else {
        weapon->firing = 0;
        HideShots();
        weapon->frame = 0;
    }
}

void StepGunSway() {
    // With no weapon current, the phase stays where it is.
    if (robotRecord.currentWeapon == -1) return;
    gunSway.swayPhase = static_cast<int16_t>(gunSway.swayPhase + gunSway.swayDirection);
}

void FireWeapon() {
    WeaponRecord* weapon = CurrentWeapon();
    // A new shot is refused while the previous one is still animating, and when there is no ammo
    // left.
    if (!weapon || weapon->firing == 1 || weapon->ammo <= 0) return;
    weapon->firing = 1;
    --weapon->ammo;
    SendAmmo(weapon->ammo);
    PlaceShot();
    // At or above DEEP_WATER_LEVEL, the water sound plays instead of the weapon's own.
    PlayEffect(floorHeader.waterLevel < DEEP_WATER_LEVEL ? GetWeaponShotSoundName(robotRecord.currentWeapon)
                                                         : "wtrgn.wav");
    ApplyShotToBoss();
    ApplyShotToStinger();
    ApplyShotToGhost();
}

void PlaceShot() {
    RobotRecord& r = robotRecord;
    const WeaponRecord* weapon = CurrentWeapon();
    if (!weapon) return;
    const GfxModel shot = weapon->shotModel;
    // The matrix is built for this one placement and destroyed once the shot has been transformed.
    const GfxMatrix m = GfxCreateMatrix();
    GfxVector d{};
    GfxGetCameraLookAt(r.camera, &d);
    // The shot joins the scene on each firing. HideShots takes it out again when the animation
    // ends.
    GfxAddModelToScene(globalTables.scene, shot);
    GfxSetMatrixElement(m, 3, 0, r.pickPoint.x - GfxFixedDivide(d.x, SHOT_PULL_BACK));
    GfxSetMatrixElement(m, 3, 1, r.pickPoint.y);
    GfxSetMatrixElement(m, 3, 2, r.pickPoint.z - GfxFixedDivide(d.z, SHOT_PULL_BACK));
    GfxTransformModel(shot, m, GFX_REPLACE);
    GfxSetModelState(shot, GFX_SHOWN);
    GfxDestroyMatrix(m);
}

void HideShots() {
    // Every weapon's shot is hidden, not only the current one, so a shot from an earlier weapon
    // cannot stay visible.
    for (WeaponRecord& w : robotRecord.weapons) {
        GfxSetModelState(w.shotModel, GFX_HIDDEN);
        GfxRemoveModelFromScene(w.shotModel);
    }
}

void SelectWeapon(int16_t index) {
    RobotRecord& r = robotRecord;
    // A weapon's first arming happens through SwitchWeapon directly; this path needs one to be
    // current already.
    if (r.currentWeapon == -1 || index < 0 || index >= WEAPON_COUNT) return;
    if (r.weapons[index].owned && index != r.currentWeapon) SwitchWeapon(index);
}

void SwitchWeapon(int16_t index) {
    RobotRecord& r = robotRecord;
    if (index < 0 || index >= WEAPON_COUNT) return;
    const WeaponRecord* current = CurrentWeapon();
    // No switch is made during a firing animation.
    if ((current && current->firing == 1) || index == r.currentWeapon) return;
    // When no weapon was current, the gun simply appears without sliding.
    const bool wasArmed = current != nullptr;
    // The change sound is not restarted while it is still playing.
    if (!IsEffectPlaying("chgun.wav")) PlayEffect("chgun.wav");
    WeaponRecord& weapon = r.weapons[index];
    weapon.owned = 1;
    r.currentWeapon = index;
    GfxVector look{};
    GfxGetCameraLookAt(r.camera, &look);
    // Sliding out happens with the old texture, then the texture is swapped, then sliding in
    // happens. The look is read once, so both slides cover the same distance and cancel each other
    // out.
    if (wasArmed) SlideGun(-1, look);
    SendAmmo(weapon.ammo);
    GfxSetMaterialTexture(r.gunHolderMaterial, weapon.texture);
    GfxSetModelState(r.gunHolderModel, GFX_SHOWN);
    if (wasArmed) SlideGun(1, look);
}

void PickAtPoint(int32_t x, int32_t y) {
    RobotRecord& r = robotRecord;
    // When the view is not full size, h = 1 halves the coordinates. A client point (320, 240)
    // becomes (160, 120), and for the centre a view 640 wide gives 640 / 4 = 160.
    const int32_t h = IsQuestViewFullSize() ? 0 : 1;
    int32_t px = 0;
    int32_t py = 0;
    if (x == -1 || y == -1) {
        plat::RECT view{};
        plat::GetWindowRect(GetQuestView(), &view);
        px = (view.right - view.left) / (2 << h);
        py = (view.bottom - view.top) / (2 << h);
    } else {
        px = x >> h;
        py = y >> h;
    }
    // The blockers are hidden only for the pick itself and shown again straight after, so they
    // stay drawn.
    SetPickBlockersState(GFX_HIDDEN);
    GfxPickResult result{};
    GfxPickScene(globalTables.scene, px, py, r.camera, &result);
    SetPickBlockersState(GFX_SHOWN);
    // A miss gives a point far along the ray, which from the floor's edge may lie beyond its reach.
    r.pickPoint = KeepWithinFloorReach(result.point);
    // Only a model result is classified; every other result counts as no pick.
    ClassifyPick(result.kind == GFX_PICK_MODEL ? result.model : GfxModel{});
}
