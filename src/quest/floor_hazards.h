// The hazards of the current floor, run from the quest tick: the floor model's texture
// animations, the trigger of the cell the robot stands on with its trap flash, the rising water,
// the darkness and the lowering ceiling that then run tick by tick, and the moving flames. Their
// lasting state is the floor's, so that a saved game carries a running hazard on.
#pragma once

#include <cstdint>

#include "gfx3d/gfx_types.h"
#include "quest/floor_records.h"

constexpr int16_t WATER_WARNING_LEVEL = 60;
constexpr int16_t DARKNESS_TICKS = 500;
constexpr GfxFixed CEILING_LOWER_FACTOR = 65404;  // 0.998
constexpr GfxFixed CEILING_RAISE_FACTOR = 65667;  // 1.002
constexpr GfxFixed FLAME_STEP = 6553;             // 0.1 per unit of speed
constexpr GfxFixed FLAME_BURN = 1310;             // 0.02 per unit of damage
constexpr int TRAP_FLASH_COUNT = 2;

// Step 4 of the tick: the animations act on every third tick.
void TickTextureAnimations();
// Step 5 of the tick: -1 when it has moved the quest to the next floor (the caller then
// touches nothing of the quest), else 0.
int16_t CheckCellTrigger();
// Step 10 of the tick.
void TickFlames();
// Step 14 of the tick: water, then darkness, then ceiling, each while it runs.
void TickFloorEffects();
void TickWater();
void TickDarkness();
void TickCeiling();

// The trap flash's two textures, from the floor build to its tear-down: 1 when both are loaded.
int16_t LoadTrapFlashTextures();
int16_t FreeTrapFlashTextures();
// The flash of a hazard trigger, played to its end inside the tick.
void PlayTrapFlash(uint8_t code);

// The darkness look on and off.
void LightsOff();
void LightsOn();
// The ceiling's per-model callback: a top-level model other than the water shrinks (or grows)
// in height by factor.
GfxModel ScaleModelHeight(GfxModel model, GfxFixed factor);

// Back to the values at program start (tests).
void ResetFloorHazardState();
int16_t GetTextureAnimPhase();
