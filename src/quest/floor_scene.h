// The current floor in the quest scene. The floor model holds every room and every door's panel
// and frame as a tagged child: each is detached into its record. Pick-ups, stingers, flames and
// the boss's sprite hang under the model of their room, so that showing or hiding a room shows or
// hides them and destroying it destroys them; ghosts and the water are top-level models.
#pragma once

#include <cstdint>

#include "gfx3d/gfx_types.h"
#include "quest/floor_records.h"

constexpr int32_t BOSS_SPRITE_TAG = 5678;  // how the picks know the boss

// Counts the rendered quest frames: the quest's clock. The floor build sets it to the count the
// floor was saved at, 0 for a floor fresh from the stage data.
extern uint32_t questFrameCount;

// After the floor is read and the robot placed: 1, or -1 at the first step that fails (what was
// made stays for TearDownFloorScene).
int16_t BuildFloorScene();
// 0, or -1 at the first destroy that fails; every handle is cleared as it goes, and a floor that
// was never built, or was freed, is passed over.
int16_t TearDownFloorScene();
// The child carrying tag, detached from the floor model; null when there is none.
GfxModel DetachFloorChild(GfxModel floorModel, int32_t tag);
// A copy of robot part `part` for the stinger to carry; the robot then shows the part as missing.
// 1, or 0 when the robot has no such part.
int16_t AttachCarriedPart(StingerRecord* stinger, int16_t part);
// Puts model under the room's model where it stands in the world; 1, or 0 for no room model.
int16_t HangModelUnderRoom(GfxModel model, int16_t room);
