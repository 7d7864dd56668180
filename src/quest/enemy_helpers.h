// What the boss and the stingers share: the room test, the current weapon's power, putting a part
// back on the robot, and laying a model on a cell as a new pick-up.
#pragma once

#include <cstdint>

#include "gfx3d/gfx_types.h"

constexpr int16_t FIRST_PART_PICKUP = 21;      // robot part i lies as pick-up code 21 + i
constexpr int16_t ROBOT_PART_TAG_BASE = 2;     // robot part i is the robot model's child tagged i + 2
constexpr GfxFixed LYING_PART_SCALE = 45875;   // 0.7
constexpr GfxFixed LYING_PART_HEIGHT = 16384;  // 0.25

// Where the quest camera (the robot's eye) stands.
GfxVector QuestCameraPosition();
// 1 when the room exists and is in the scene.
int16_t IsRoomInScene(int16_t room);
GfxModel GetRoomModel(int16_t room);
// The power of the current weapon; 0 with none.
int16_t CurrentWeaponPower();
// Part `part` is on the robot again, shown and counted.
void GiveBackPart(int16_t part);
// Room for one more pick-up in the floor's list.
bool HasPickupRoom();
// Puts model on cell (column, row) scaled (xz, y, xz) at the height, under the room's model, and
// records it as a pick-up of code: the list, the map and the count. False, with nothing changed
// but the model's place, when the list is full or the room has no model.
bool LayPickup(GfxModel model, int16_t code, int16_t room, int16_t column, int16_t row, GfxFixed height,
               GfxFixed scaleXZ, GfxFixed scaleY);
