// The floor's small enemies. Stingers are flying models that wander, chase the robot, sting it,
// steal one of its parts and drop it again on the floor, and fall dead when shot enough. Ghosts
// are flat sprites that spiral in on the robot, rush at it when close, drain its energy on
// contact and fade out for a while when shot enough.
#pragma once

#include <cstdint>

#include "gfx3d/gfx_types.h"
#include "quest/floor_records.h"

constexpr int16_t STINGER_ACTIVE = 0;
constexpr int16_t STINGER_HIT = 2;
constexpr int16_t STINGER_DEAD = 3;
constexpr int16_t STING_TIMER = -15;  // the retreat after a sting counts up from here
constexpr int16_t GHOST_DRIFTING = 0;
constexpr int16_t GHOST_ATTACKING = 1;
constexpr int16_t GHOST_VANISHED = 3;

// Every quest tick: each stinger in list order.
void TickStingers();
// One stinger's tick by its state; the result is not used.
int16_t TickStinger(void* stinger, intptr_t unused);
// Moves a stinger by step v (falling back to x alone, then z alone, at a wall), turns it to face
// its way, bobs it while active and beats its wings.
void MoveStinger(StingerRecord* stinger, const GfxVector& v);
// Lays the stinger's part on cell (column, row) of its room as a part pick-up; false, with the
// part still carried, when the pick-up list is full.
bool DropCarriedPart(StingerRecord* stinger, int16_t column, int16_t row);
// A fired shot: the stinger under the sight is hit.
void ApplyShotToStinger();

// Every quest tick: each ghost in index order, whether or not its room is in the scene.
void TickGhosts();
// A fired shot: the ghost under the sight is hurt, and vanishes when hurt enough.
void ApplyShotToGhost();
