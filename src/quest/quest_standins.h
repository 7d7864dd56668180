// What the floor grid and the quest scene call in the workshop frame, still to come. Each is a weak
// definition in quest_standins.cpp, so the real one takes its place when it is linked in; a
// declaration moves to its own subject's header when that subject lands, and the file goes once
// they all exist.
#pragma once

#include <cstdint>

#include "gfx3d/gfx_types.h"

// The workshop's score, which every load of the quest world starts from. The stand-in gives 0.
int32_t GetWorkshopScore();
