// Skipping models hidden behind what is drawn already. The depth buffer is summed up in
// tiles, each holding the farthest depth of its pixels; a model whose nearest point lies
// behind the farthest depth of every tile its screen box touches cannot show a pixel.
#pragma once

#include <cstdint>

#include "gfx3d/gfx_objects.h"

// A screen box within the viewport: pixels [x0, x1) x [y0, y1), and 1 / the nearest depth
// of anything drawn in it.
struct GfxScreenBox {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float nearestIz = 0;
};

// The depth buffer was emptied within the viewport.
void GfxResetOcclusion(GfxCameraObj* c);
// Pixels within the box may have been drawn nearer.
void GfxMarkDrawn(GfxCameraObj* c, const GfxScreenBox& box);
// True when every pixel of the box already holds something at least as near as the box.
bool GfxBoxHidden(GfxCameraObj* c, const GfxScreenBox& box);

// Whether hidden models are skipped (the default): the pixels are the same either way.
// Returns the previous setting.
bool GfxSkipHiddenModels(bool on);
bool GfxSkippingHiddenModels();
// How many models have been skipped since the program started.
uint64_t GfxSkippedModelCount();
void GfxCountSkippedModel();
