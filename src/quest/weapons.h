// The robot's four weapons: the current one shown as a gun in front of the camera that sways
// while the robot walks, firing with its animation and shot, the change of weapon with the gun
// sliding out and in, and the aim: a pick of the quest scene that says what lies under the
// sight (a closed door, the boss, a ghost, a stinger or nothing).
#pragma once

#include <cstdint>

#include "gfx3d/gfx_types.h"

constexpr int16_t SWAY_LIMIT = 5;  // the sway phase runs from -5 to +5
constexpr int16_t DEEP_WATER_LEVEL = 970;
constexpr int16_t WEAPON_PICKUP_AMMO_FACTOR = 4;

// Kept for the whole run.
struct GunSway {
    int16_t swayPhase = 0;
    int16_t swayDirection = 1;
};

extern GunSway gunSway;

// The fire key and the right mouse button.
void FireWeapon();
// The number keys: a change only to an owned weapon other than the current one, and only once
// a weapon is current.
void SelectWeapon(int16_t index);
// Makes weapon index current (and owned) with the gun's change animation.
void SwitchWeapon(int16_t index);
// Every tick: the gun in front of the camera with its sway, and the firing animation.
void TickGun();
// Every walking tick: the sway goes one step on.
void StepGunSway();
// The current weapon's shot, shown where the last pick hit.
void PlaceShot();
void HideShots();
// Picks at client point (x, y) of the quest view, or its centre for (-1, -1), leaving what lies
// there in the robot record's pickPoint, pickKind and pickIndex.
void PickAtPoint(int32_t x, int32_t y);
// List predicate: 1 when the stinger (a StingerRecord) has the model whose id is `model`.
int16_t MatchStingerModel(void* stinger, intptr_t model);

// Back to the values at start (tests).
void ResetGunSway();
