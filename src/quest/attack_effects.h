// What the player sees when the floor's boss attacks: the burst of cones of boss type 0, the hit
// flash on the screen-filling overlay plane, and the steps of the attack that belong to the
// effect (type 2's reach and alternating frames, type 3's range). The overlay plane is kept in
// front of the camera while any overlay effect is on, the trap flash's too. The camera's own
// reactions are in camera_effects.h.
#pragma once

#include <cstdint>

#include "gfx3d/gfx_types.h"
#include "quest/floor_records.h"

constexpr int BURST_MODEL_COUNT = 5;
constexpr int16_t BURST_STEPS = 5;

// Kept for the whole run; none is reset between floors.
extern int32_t overlayEffectShown;   // 1 while the attack effect or the trap flash is on
extern int32_t attackEffectPending;  // 1 while the effect's next step is its start
extern int32_t burstFinished;        // 0 while a type-0 burst runs; the flash waits for it
extern int16_t burstStep;
extern GfxModel burstModels[BURST_MODEL_COUNT];  // the cone and its four turned copies
extern GfxFixed burstLength;
extern int32_t attackToggle;  // flips at every type-2 attack

// Once per boss tick once the boss is awake, and once per full frame of a camera reaction.
void TickAttackEffect(BossRecord* boss);
// Type 0: one step of the burst (five growing cones, then the hit test).
void TickBurst(BossRecord* boss);
// A dark red four-sided cone of the given length pointing along -z; null when it cannot be built.
GfxModel BuildBurstCone(GfxFixed length);
// Destroys every cone there is and clears its entry.
void DestroyBurstModels();
// The burst's first length: a fifth of the boss's distance to the camera, never below
// BURST_MIN_LENGTH.
GfxFixed BurstStartLength(const BossRecord* boss);
constexpr GfxFixed BURST_MIN_LENGTH = 13107;  // 0.2

// Type 2: flash frames 0..2 after attack frames 4..7, flash frames 3..4 after 8..11.
void ChooseFlashSequence();
void ToggleBossAttackFrames(BossRecord* boss);
// Type 2's reach: 1 when the camera is within 1.5 of the boss in x and z; otherwise the attack
// is dropped (idle frames, the next check in 10 frames) and 0.
int16_t IsPlayerInReach(BossRecord* boss);
// Type 3's flash range: 1 when the camera is within 6.0 of the boss in x and z.
int16_t IsPlayerNearBoss();

// Keeps the overlay plane just in front of the camera while an overlay effect is on.
void PlaceOverlayPlane();
// The gun's tick, then the overlay plane: what a frame drawn inside an effect moves first.
void SwayGunAndPlaceOverlay();

// 1 when the model is one of the quest scene's models, else 0.
int16_t IsModelInScene(GfxModel model);
