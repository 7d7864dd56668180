/*
 * Paces effect frames: each call sleeps off whatever is left of EFFECT_FRAME_MS since the previous
 * call, then renders.
 */
#include "quest/effect_frames.h"

#include "platform/system/clock.h"
#include "shell/gfx/view_layer.h"

namespace {

uint32_t lastEffectFrameAt = 0;

}  // namespace

void RenderEffectFrame() {
    const uint32_t since = plat::GetTickCount() - lastEffectFrameAt;
    if (since < EFFECT_FRAME_MS) plat::ClockSleep(EFFECT_FRAME_MS - since);
    lastEffectFrameAt = plat::GetTickCount();
    RenderQuestFrame();
}
