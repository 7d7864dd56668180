// What the weapons, the pick-ups and the hazards call in the enemies and their attack effects,
// which are still to come. Each stand-in is a weak definition in attack_standins.cpp, so the
// real one takes its place when it is linked in; an entry goes when its own code lands.
#pragma once

#include <cstdint>

#include "gfx3d/gfx_types.h"
#include "quest/floor_records.h"

constexpr int BURST_MODEL_COUNT = 5;

// 1 while an overlay effect (the boss's hit flash or the trap flash) is on.
extern int32_t overlayEffectShown;
// The cones of the boss's burst; all null while no burst runs.
extern GfxModel burstModels[BURST_MODEL_COUNT];

// A fired shot's hits, each with its own pick at the centre of the view. The stand-ins hit
// nothing.
void ApplyShotToBoss();
void ApplyShotToStinger();
void ApplyShotToGhost();
// The boss sprite's texture on the first (end 0) or last (end 1) frame of frame range `range`.
void SetBossFrame(BossRecord* boss, int16_t range, int16_t end);
// 1 when the model is in the quest scene, else 0.
int16_t IsModelInScene(GfxModel model);
