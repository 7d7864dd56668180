// Filling screen triangles: depth-tested, textured with perspective correction every few
// pixels, lit by interpolated diffuse and specular terms, blended by opacity.
#pragma once

#include <cstdint>

#include "gfx3d/gfx_objects.h"

// A corner on the screen. The attributes are divided by depth, so that they run linearly
// across the screen: iz = 1 / z, uz = u / z and so on.
struct GfxScreenCorner {
    float x, y, iz, uz, vz, dz, sz;
};

// What stays the same over a polygon.
struct GfxFillStyle {
    uint32_t base = 0xFFFFFF;  // untextured colour 0x00RRGGBB
    const GfxTextureObj* texture = nullptr;
    bool lit = true;  // false: texels are shown as they are
    float opacity = 1;
};

// Where triangles go: the image and its depth buffer, clipped to the viewport.
struct GfxFillTarget {
    GfxImage* image = nullptr;
    float* depth = nullptr;                       // one per image pixel; 1 / distance, 0 empty
    int32_t x = 0, y = 0, width = 0, height = 0;  // the viewport
    const uint32_t* mix = nullptr;                // depth 8: RGB565 -> two palette colours to mix
    const uint32_t* paletteRgb = nullptr;         // depth 8: palette index -> 0x00RRGGBB
};

// Draws the rows y in [ceil(top), ceil(bottom)) and in each the pixels x in
// [ceil(left), ceil(right)), so that an edge shared by two triangles is drawn once.
void GfxFillTriangle(const GfxFillTarget& target, const GfxFillStyle& style, const GfxScreenCorner& a,
                     const GfxScreenCorner& b, const GfxScreenCorner& c);

// Whether spans may be filled several pixels at a time where the processor allows (the
// default); the pixels are the same either way. Returns whether the processor allows it.
bool GfxUseWideSpans(bool on);
