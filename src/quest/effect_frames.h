// Frames that an effect draws one after another from inside a quest tick (the trap flash, the
// weapon change): each is held to the tick's own 20 ms on the platform clock, so that a player
// sees the effect play rather than a blink. On the virtual clock the wait costs no real time.
#pragma once

#include <cstdint>

constexpr uint32_t EFFECT_FRAME_MS = 20;

// Waits until EFFECT_FRAME_MS have passed since the last effect frame, then renders one quest
// frame.
void RenderEffectFrame();
