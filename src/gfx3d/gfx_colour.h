// Pixel formats of camera images: RGB565, and palette indices found through a table of the
// nearest palette colour for every RGB565 value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx3d/gfx_types.h"

// RGB565 of a 0x00RRGGBB colour (anything in the top byte is ignored).
inline uint16_t GfxPackRgb(uint32_t rgb) {
    return static_cast<uint16_t>(((rgb >> 8) & 0xF800u) | ((rgb >> 5) & 0x07E0u) | ((rgb >> 3) & 0x001Fu));
}

inline uint32_t GfxUnpack565(uint16_t v) {
    const uint32_t r = v >> 11, g = (v >> 5) & 63, b = v & 31;
    return (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
}

// The places of the rasteriser's ordered pattern; a mix gives its second colour a number of them.
constexpr int32_t GFX_MIX_SHARES = 16;

// A mix of two palette colours, as the colour tables keep it: bits 0-7 the nearest colour, 8-15 a
// second colour, 16-23 the second's share of GFX_MIX_SHARES.
constexpr int32_t GFX_MIX_SECOND_SHIFT = 8;
constexpr int32_t GFX_MIX_SHARE_SHIFT = 16;

constexpr uint32_t GfxPackMix(uint32_t first, uint32_t second, uint32_t share) {
    return first | second << GFX_MIX_SECOND_SHIFT | share << GFX_MIX_SHARE_SHIFT;
}

// The palette index a mix gives the place `order` (0 to GFX_MIX_SHARES - 1) of the pattern: the
// second colour at the first `share` places, the nearest at the rest.
constexpr uint8_t GfxMixedIndex(uint32_t mix, int32_t order) {
    return static_cast<uint8_t>(
        static_cast<int32_t>(mix >> GFX_MIX_SHARE_SHIFT) > order ? mix >> GFX_MIX_SECOND_SHIFT : mix);
}

// Rebuilds the colour tables when the device palette changed since the last build: the nearest
// palette colour of every RGB565 value, and the mix the rasteriser draws it with.
void GfxPrepareNearestColours();
// The palette index nearest to an RGB565 colour (after GfxPrepareNearestColours).
uint8_t GfxNearestIndex(uint16_t rgb565);
// 0x00RRGGBB of a palette entry.
uint32_t GfxPaletteRgb(uint8_t index);

// Writes one 0x00RRGGBB pixel into an image of either depth.
inline void GfxPutPixel(const GfxImage& img, int32_t x, int32_t y, uint32_t rgb) {
    const uint16_t c = GfxPackRgb(rgb);
    uint8_t* row = img.pixels + static_cast<ptrdiff_t>(y) * img.pitch;
    if (img.depth == 16)
        reinterpret_cast<uint16_t*>(row)[x] = c;
    else
        row[x] = GfxNearestIndex(c);
}

inline uint32_t GfxGetPixel(const GfxImage& img, int32_t x, int32_t y) {
    const uint8_t* row = img.pixels + static_cast<ptrdiff_t>(y) * img.pitch;
    if (img.depth == 16) return GfxUnpack565(reinterpret_cast<const uint16_t*>(row)[x]);
    return GfxPaletteRgb(row[x]);
}
