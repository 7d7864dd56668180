// What the floor grid and the quest scene call in parts of the quest still to come (weapons,
// pick-ups, hazards, the quest view and the cockpit) and in the workshop frame. Each is a weak
// definition in quest_standins.cpp, so the real one takes its place when it is linked in; a
// declaration moves to its own subject's header when that subject lands, and the file goes once
// they all exist.
#pragma once

#include <cstdint>

#include "gfx3d/gfx_types.h"

// Aiming: pick at client point (x, y) of the quest view, (-1, -1) for its centre, leaving the
// result in the robot record's pickPoint, pickKind and pickIndex. The stand-in leaves them.
void PickAtPoint(int32_t x, int32_t y);
// The trap flash's two textures; 1 when both are loaded. The stand-in loads nothing and gives 1.
int16_t LoadTrapFlashTextures();
int16_t FreeTrapFlashTextures();
// The darkness look, put back on a floor saved in the dark. The stand-in does nothing.
void LightsOff();
// The ceiling's per-model callback: a top-level model other than the water shrinks in height by
// factor. The stand-in leaves the model as it is.
GfxModel ScaleModelHeight(GfxModel model, GfxFixed factor);
// The robot's polygons take value as their opacity. The stand-in does nothing.
void ApplyRobotOpacity(GfxFixed value);
// The workshop's score, which every load of the quest world starts from. The stand-in gives 0.
int32_t GetWorkshopScore();
